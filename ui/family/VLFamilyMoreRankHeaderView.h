#pragma once

#include "platform/ui/UIView.h"

#include <cstdint>
#include <memory>

class UIImageView;
class UILabel;
class VLFamilyInfo;
class VLWebImageView;

// The user's own family above a full rank list: its picture, whether the
// user is in it or applying to it, its name, its place and its level emblem.
class VLFamilyMoreRankHeaderView : public UIView {
public:
    static constexpr double kHeight = 84;

    explicit VLFamilyMoreRankHeaderView(CGRect frame);

    // status 1 member, 3 applying; any other status leaves the relation line as it is.
    void updateWithFamilyInfo(const std::shared_ptr<VLFamilyInfo>& info, int32_t status);

    const std::shared_ptr<VLWebImageView>& userHeadImageView() const { return m_userHeadImageView; }
    const std::shared_ptr<UILabel>& myFamilyLabel() const { return m_myFamilyLabel; }
    const std::shared_ptr<UILabel>& myFamilyNameLabel() const { return m_myFamilyNameLabel; }
    const std::shared_ptr<UILabel>& myFamilyRankLabel() const { return m_myFamilyRankLabel; }
    const std::shared_ptr<UIImageView>& myFamilyGradeImageView() const { return m_myFamilyGradeImageView; }

private:
    void setupSubViews();
    std::shared_ptr<UILabel> addLabel(CGRect frame, double fontSize, uint32_t color);

    std::shared_ptr<VLWebImageView> m_userHeadImageView;
    std::shared_ptr<UILabel> m_myFamilyLabel;
    std::shared_ptr<UILabel> m_myFamilyNameLabel;
    std::shared_ptr<UILabel> m_myFamilyRankLabel;
    std::shared_ptr<UIImageView> m_myFamilyGradeImageView;
};
