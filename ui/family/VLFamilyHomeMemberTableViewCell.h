#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>

class UIButton;
class UILabel;
class UserInfo;
class VLFamilyHomeMemberTableViewCell;
class VLImageLabel;
class VLWebImageView;

// What a member row tells its holder; every call is optional.
class VLFamilyHomeMemberTableViewCellDelegate {
public:
    virtual ~VLFamilyHomeMemberTableViewCellDelegate() = default;
    // The "管理" button, with the member's role in the family.
    virtual void familyHomeMemberCellClickManageUser(VLFamilyHomeMemberTableViewCell&,
                                                     const std::shared_ptr<UserInfo>&,
                                                     int64_t /*familyRole*/) {}
    // The member's picture or name.
    virtual void familyHomeMemberCellClickUserHead(VLFamilyHomeMemberTableViewCell&,
                                                   const std::shared_ptr<UserInfo>&) {}
};

// One member of the family home's member list: the round picture, the name
// with the role mark, the popularity and wealth badges with the wealth title,
// and "管理" where the viewer's role may manage this member.
class VLFamilyHomeMemberTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr double kHeight = 60;

    VLFamilyHomeMemberTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<VLFamilyHomeMemberTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // The viewer's role: 1 leader, 2 deputy, 3 elder, 10 member, 0 none. A
    // record that is no std::shared_ptr<UserInfo> leaves the row as it was.
    void updateCellWithMember(const std::any& data, int32_t familyRole);
    // Whether a viewer of one role may manage a member of another: an
    // outranking office, and the leader on the own row.
    static bool canManage(int64_t viewerRole, int64_t memberRole);
    // The mark after the name for a member role; empty for none.
    static std::string roleMarkImageName(int64_t memberRole);

    void layoutSubviews() override;

    const std::shared_ptr<VLWebImageView>& headImageView() const { return m_headImageView; }
    const std::shared_ptr<VLImageLabel>& imageLabel() const { return m_imageLabel; }
    const std::shared_ptr<VLImageLabel>& hotLevelImageView() const { return m_hotLevelImageView; }
    const std::shared_ptr<VLImageLabel>& richLevelImageView() const { return m_richLevelImageView; }
    const std::shared_ptr<UILabel>& richLevelNameLable() const { return m_richLevelNameLable; }
    const std::shared_ptr<UIButton>& manageBtn() const { return m_manageBtn; }
    const std::shared_ptr<UserInfo>& userInfo() const { return m_userInfo; }

private:
    void buildLevels();
    void headClicked();

    std::weak_ptr<VLFamilyHomeMemberTableViewCellDelegate> m_delegate;
    std::shared_ptr<VLWebImageView> m_headImageView;
    std::shared_ptr<VLImageLabel> m_imageLabel;
    std::shared_ptr<VLImageLabel> m_hotLevelImageView;
    std::shared_ptr<VLImageLabel> m_richLevelImageView;
    std::shared_ptr<UILabel> m_richLevelNameLable;
    std::shared_ptr<UIButton> m_manageBtn;
    std::shared_ptr<UserInfo> m_userInfo;
};
