#pragma once

#include "ui/live/VLLiveRoomBaseTableViewCell.h"

#include <cstdint>
#include <memory>
#include <string>

class RichTextLabel;
class UIButton;
class UILabel;
class VLImageLabel;
class VLWebImageView;

// A member of the room (photo, role mark and name, popularity and wealth
// badges, and a manage button where the list offers one), or the last row
// of the audience: the number of guests.
class VLLiveRoomAudienceCell : public VLLiveRoomBaseTableViewCell {
public:
    static constexpr int64_t kRoleOwner = 80;
    static constexpr int64_t kRoleAdmin = 40;
    static constexpr int64_t kRoleAudience = 0;

    VLLiveRoomAudienceCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    static double cellHeight() { return 80; }
    static double lastCellHeight() { return 30; }
    // The role mark and the name, in mark-up.
    static std::string buildRoleTitleWithData(const VLChatMsgInfo& member);

    // A std::shared_ptr<VLChatMsgInfo> member, or an int64_t guest count.
    void updateCellWithData(const std::any& data) override;
    void setManageBtnHidden(bool hidden);
    bool manageBtnHidden() const { return m_manageBtnHidden; }
    void layoutSubviews() override;

    const std::shared_ptr<VLWebImageView>& userImageView() const { return m_userImageView; }
    const std::shared_ptr<RichTextLabel>& userRoleLabel() const { return m_userRoleLabel; }
    const std::shared_ptr<VLImageLabel>& hotLevelImageLabel() const { return m_hotLevelImageLabel; }
    const std::shared_ptr<VLImageLabel>& richLevelImageLabel() const { return m_richLevelImageLabel; }
    const std::shared_ptr<UIButton>& manageBtn() const { return m_manageBtn; }
    const std::shared_ptr<UILabel>& anonyUserCountLabel() const { return m_anonyUserCountLabel; }

private:
    void initViews();
    std::shared_ptr<VLImageLabel> makeBadgeLabel(const std::string& title);
    void hideAll();
    void showMember(const std::shared_ptr<VLChatMsgInfo>& member);

    std::shared_ptr<VLWebImageView> m_userImageView;
    std::shared_ptr<RichTextLabel> m_userRoleLabel;
    std::shared_ptr<VLImageLabel> m_hotLevelImageLabel;
    std::shared_ptr<VLImageLabel> m_richLevelImageLabel;
    std::shared_ptr<UIButton> m_manageBtn;
    std::shared_ptr<UILabel> m_anonyUserCountLabel;
    bool m_manageBtnHidden = true;
    bool m_showsMember = false;
};
