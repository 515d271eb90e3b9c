#pragma once

#include "ui/square/VLNearbyTableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class UIButton;
class UIImageView;
class UILabel;
class VLPeopleNearbyInfo;
class VLUserPopularView;

// A person nearby: the round face, the nickname with gender and distance,
// the popularity strip, and a button that follows or unfollows the person at
// once. The row's record is the screen's, so a change of follow state
// outlives the row.
class VLNearbyFriendsTableViewCell : public VLNearbyTableViewCell {
public:
    static constexpr const char* kLoginQuestion = "您还没有登录，现在去登录?";

    VLNearbyFriendsTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void updateCellWithData(const std::shared_ptr<VLPeopleNearbyInfo>& info);
    // The same record as the base class hands it on, for list code that knows rows only as
    // VLBaseTableViewCell; a record of another kind leaves the row as it is.
    void updateCellWithData(const std::any& data) override;
    // Status 1: the user follows the person. The user's own row has no button.
    void setFollowStatus(int32_t status, const std::string& uid);
    // Asks a logged-out user to log in; true when someone is logged in.
    bool checkLoginState();
    void payattBtnClick();
    void layoutSubviews() override;

    const std::shared_ptr<VLUserPopularView>& userPopularview() const { return m_userPopularview; }
    const std::shared_ptr<UIImageView>& genderImageView() const { return m_genderImageView; }
    const std::shared_ptr<UILabel>& distanceLabel() const { return m_distanceLabel; }
    const std::shared_ptr<UIButton>& followBtn() const { return m_followBtn; }
    bool alreadyPayAttention() const { return m_alreadyPayAttention; }
    const std::string& followImageName() const { return m_followImageName; }

private:
    void showFollowing(bool following);

    std::shared_ptr<VLUserPopularView> m_userPopularview;
    std::shared_ptr<UIImageView> m_genderImageView;
    std::shared_ptr<UILabel> m_distanceLabel;
    std::shared_ptr<UIButton> m_followBtn;
    std::string m_tid;
    bool m_alreadyPayAttention = false;
    std::shared_ptr<VLPeopleNearbyInfo> m_peopleInfo;
    std::string m_followImageName;
};
