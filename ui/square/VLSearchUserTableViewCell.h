#pragma once

#include "platform/ui/UITableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class UIButton;
class UILabel;
class UserInfo;
class VLImageLabel;
class VLWebImageView;

// A found or recommended user: avatar, nickname, fans, the popularity and
// wealth badges with the wealth title, and a follow button that follows or
// unfollows at once (none on the logged-in user's own row). The follow state
// is written back into the row's user record, so it survives scrolling.
class VLSearchUserTableViewCell : public UITableViewCell {
public:
    static constexpr double kRowHeight = 90;
    static constexpr const char* kFollowTitle = "关注";
    static constexpr const char* kFollowedTitle = "已关注";
    static constexpr const char* kLoginText = "您还没有登录，现在去登录?";
    // The follow and unfollow requests' kinds.
    static constexpr int kPayattKind = 71;
    static constexpr int kCancelPayattKind = 72;

    VLSearchUserTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void updateUIWithUserInfo(const std::shared_ptr<UserInfo>& user);
    void sethotLevel(int32_t hotLevel, int32_t richLevel);
    void setFollowStatus(int32_t status, const std::string& uid);
    bool checkLoginState();
    void payattBtnClick();

    const std::shared_ptr<VLWebImageView>& iconImageView() const { return m_iconImageView; }
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& contentLabel() const { return m_contentLabel; }
    const std::shared_ptr<UIButton>& followBtn() const { return m_followBtn; }
    const std::shared_ptr<VLImageLabel>& pointLevelLabel() const { return m_pointLevelLabel; }
    const std::shared_ptr<VLImageLabel>& richLevelLabel() const { return m_richLevelLabel; }
    const std::shared_ptr<UILabel>& richLevelNameLabel() const { return m_richLevelNameLabel; }
    int64_t followStatus() const { return m_followStatus; }

private:
    void initViews();
    std::shared_ptr<VLImageLabel> makeLevelLabel(CGRect frame, const std::string& title);
    void showFollowState(int64_t status);
    void sendFollow(bool follow);

    std::string m_tid;
    int64_t m_followStatus = 0;
    std::shared_ptr<VLImageLabel> m_pointLevelLabel;
    std::shared_ptr<VLImageLabel> m_richLevelLabel;
    std::shared_ptr<UILabel> m_richLevelNameLabel;
    std::shared_ptr<UserInfo> m_userInfo;
    std::shared_ptr<VLWebImageView> m_iconImageView;
    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_contentLabel;
    std::shared_ptr<UIButton> m_followBtn;
};
