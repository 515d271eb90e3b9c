#pragma once

#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>

class UILabel;
class VLImageLabel;

// A user's popularity and wealth in one line: "人气:" and "财富:", each with
// its level's badge after it, then the wealth title.
class VLUserPopularView : public UIView {
public:
    static constexpr double kBadgeSide = 20;

    explicit VLUserPopularView(CGRect frame = CGRectZero);

    // A level below the badge sheets shows the first badge, one beyond them
    // the last row's, so every level the service sends has one.
    void updateHotLevel(int64_t hotLevel, int64_t wealthLevel);

    const std::shared_ptr<VLImageLabel>& hotImageLabel() const { return m_hotImageLabel; }
    const std::shared_ptr<VLImageLabel>& wealthImageLabel() const { return m_wealthImageLabel; }
    const std::shared_ptr<UILabel>& wealthNameLabel() const { return m_wealthNameLabel; }

private:
    void initSubViews();
    std::shared_ptr<VLImageLabel> makeLevelLabel(double left, const char* title);

    std::shared_ptr<VLImageLabel> m_hotImageLabel;
    std::shared_ptr<VLImageLabel> m_wealthImageLabel;
    std::shared_ptr<UILabel> m_wealthNameLabel;
};
