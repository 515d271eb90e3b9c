#pragma once

#include "app/neighbours/IVLWorkPopularView.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>

class VLImageLabel;

// The four counters of a work (plays, gifts, forwards, comments), each an
// icon before its number, in four equal quarters of the view. Numbers of ten
// thousand and more are shown in units of 万.
class VLWorkPopularView : public UIView, public IVLWorkPopularView {
public:
    static constexpr double kDefaultFontSize = 8;

    explicit VLWorkPopularView(CGRect frame = CGRectZero);

    void setListenCount(int64_t count) override;
    void setGiftCount(int64_t count) override;
    void setForwardCount(int64_t count) override;
    void setCommentCount(int64_t count) override;
    int64_t listenCount() const { return m_listenCount; }
    int64_t giftCount() const { return m_giftCount; }
    int64_t forwardCount() const { return m_forwardCount; }
    int64_t commentCount() const { return m_commentCount; }
    // The font of all four numbers.
    void setFont(const UIFont& font);

    const std::shared_ptr<VLImageLabel>& listenImageLabel() const { return m_listenImageLabel; }
    const std::shared_ptr<VLImageLabel>& giftImageLabel() const { return m_giftImageLabel; }
    const std::shared_ptr<VLImageLabel>& forwardImageLabel() const { return m_forwardImageLabel; }
    const std::shared_ptr<VLImageLabel>& commentImageLabel() const { return m_commentImageLabel; }

    void layoutSubviews() override;

private:
    std::shared_ptr<VLImageLabel> makeCounter(const char* icon);
    static void show(VLImageLabel& label, int64_t count);

    int64_t m_listenCount = 0;
    int64_t m_giftCount = 0;
    int64_t m_forwardCount = 0;
    int64_t m_commentCount = 0;
    std::shared_ptr<VLImageLabel> m_listenImageLabel;
    std::shared_ptr<VLImageLabel> m_giftImageLabel;
    std::shared_ptr<VLImageLabel> m_forwardImageLabel;
    std::shared_ptr<VLImageLabel> m_commentImageLabel;
};
