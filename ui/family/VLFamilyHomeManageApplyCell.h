#pragma once

#include "app/Base/VLBaseTableViewCell.h"
#include "ui/Common/Views/VLImageLabel.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>

class UIButton;
class UILabel;
class VLFamilyHomeManageApplyCell;
class VLWebImageView;

// What an application row tells the screen that lists it.
class VLFamilyHomeManageApplyDelegate {
public:
    virtual ~VLFamilyHomeManageApplyDelegate() = default;
    // The applicant's picture or name.
    virtual void familyHomeCellClickAtUser(VLFamilyHomeManageApplyCell& cell, int64_t uid) = 0;
    // The "管理" button.
    virtual void familyHomeCellManageUser(VLFamilyHomeManageApplyCell& cell, int64_t uid) = 0;
};

// One applicant: the round picture, the name, the wealth and popularity
// badges, and "管理".
class VLFamilyHomeManageApplyCell : public VLBaseTableViewCell, public VLImageLabelDelegate {
public:
    static constexpr double kHeight = 84;

    VLFamilyHomeManageApplyCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    // One application of the reply's "ulist"; anything but an object is ignored.
    void updateCellWithData(const std::any& data) override;
    void layoutSubviewsDidFinished() override;

    void setDelegate(std::weak_ptr<VLFamilyHomeManageApplyDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    const nlohmann::json& dataDic() const { return m_dataDic; }
    // The applicant's id, 0 while the row shows none.
    int64_t uid() const;

    const std::shared_ptr<VLWebImageView>& avatar() const { return m_avatar; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<VLImageLabel>& richLevelImageLabel() const { return m_richLevelImageLabel; }
    const std::shared_ptr<VLImageLabel>& hotLevelImageLabel() const { return m_hotLevelImageLabel; }
    const std::shared_ptr<UIButton>& manageBtn() const { return m_manageBtn; }

private:
    std::shared_ptr<VLImageLabel> makeLevel(double y, const char* title);
    void userClicked();

    std::weak_ptr<VLFamilyHomeManageApplyDelegate> m_delegate;
    nlohmann::json m_dataDic;
    std::shared_ptr<VLWebImageView> m_avatar;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<VLImageLabel> m_richLevelImageLabel;
    std::shared_ptr<VLImageLabel> m_hotLevelImageLabel;
    std::shared_ptr<UIButton> m_manageBtn;
};
