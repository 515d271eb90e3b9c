#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class FriendsDynamicInfo;
class RichTextLabel;
class UIImageView;
class UILabel;
class UIView;
class VLWebImageView;

// Told that the avatar or the name of a feed row was tapped.
class VLFriendsTableViewCellDelegate {
public:
    virtual ~VLFriendsTableViewCellDelegate() = default;
    virtual void didSelectUser(const std::string& uid, const std::optional<std::string>& nickname) = 0;
};

// One item of the friends' feed: the friend's avatar, name and action, the
// time, the work with its counters and the friend's text. A share (type 2)
// puts the text first and names the work's author ("by：") and the platform
// it went to ("to："). Names go into the labels' mark-up escaped, so a name
// shows as typed and never restyles the row.
class VLFriendsTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr int64_t kTypePublished = 1;
    static constexpr int64_t kTypeShared = 2;
    static constexpr double kAvatarSide = 30;
    static constexpr double kOpusHeight = 54;
    static constexpr double kLabelHeight = 20;
    static constexpr double kBaseHeight = 110;
    static constexpr double kShareExtraHeight = 20;
    static constexpr unsigned kTextColor = 0x6B675B;

    VLFriendsTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<VLFriendsTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    void setContentsWithFriendDynamicInfo(const std::shared_ptr<FriendsDynamicInfo>& info);

    // The row's height: the text's height + 110, cut to whole points, and 20
    // more for a share.
    static double heightForCellWithFriendDynamicInfo(const std::shared_ptr<FriendsDynamicInfo>& info);
    // The height of the friend's text (the introduction of a publication, the
    // comment of a share) at the row's text width; 0 for no item.
    static double heightForIntroWithFriendDynamicInfo(const std::shared_ptr<FriendsDynamicInfo>& info);
    // The platform a share went to, by its number.
    static std::string shareToStringWithType(int64_t type);

    // The mark-up of the name label and the "by" and "to" labels for an item.
    static std::string nameMarkup(const FriendsDynamicInfo& info);
    static std::string fromMarkup(const FriendsDynamicInfo& info);
    static std::string shareToMarkup(const FriendsDynamicInfo& info);

    void userClick();
    void layoutSubviews() override;

    const std::shared_ptr<VLWebImageView>& friendsHeaderImgView() const { return m_friendsHeaderImgView; }
    const std::shared_ptr<RichTextLabel>& friendsNameLabel() const { return m_friendsNameLabel; }
    const std::shared_ptr<UIView>& opusView() const { return m_opusView; }
    const std::shared_ptr<UILabel>& introLabel() const { return m_introLabel; }
    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<UIImageView>& introBGImgView() const { return m_introBGImgView; }
    const std::shared_ptr<RichTextLabel>& fromLabel() const { return m_fromLabel; }
    const std::shared_ptr<RichTextLabel>& shareToLabel() const { return m_shareToLabel; }
    const std::shared_ptr<FriendsDynamicInfo>& dataInfo() const { return m_dataInfo; }

private:
    void addUserTap(UIView& view);
    void changeLayoutSubviews(double textHeight);

    std::shared_ptr<VLWebImageView> m_friendsHeaderImgView;
    std::shared_ptr<RichTextLabel> m_friendsNameLabel;
    std::shared_ptr<UIView> m_opusView;
    std::shared_ptr<UILabel> m_introLabel;
    std::shared_ptr<UILabel> m_timeLabel;
    std::shared_ptr<UIImageView> m_introBGImgView;
    int64_t m_type = 0;
    std::shared_ptr<RichTextLabel> m_fromLabel;
    std::shared_ptr<RichTextLabel> m_shareToLabel;
    std::shared_ptr<FriendsDynamicInfo> m_dataInfo;
    std::weak_ptr<VLFriendsTableViewCellDelegate> m_delegate;
};
