#pragma once

#include "app/Base/VLBaseTableViewCell.h"

#include <cstdint>
#include <memory>

class OpusInfo;
class UIButton;
class UIImageView;
class UILabel;
class VLFamilyHomeOpusTableViewCell;
class VLWebImageView;

// What a works row asks and tells its holder; every call is optional.
class VLFamilyHomeOpusTableViewCellDelegate {
public:
    virtual ~VLFamilyHomeOpusTableViewCellDelegate() = default;
    // Whether the viewer may recommend works (the leader and deputies).
    virtual bool canRecHomeOpus() { return false; }
    // The singer's picture or name, with the singer's id.
    virtual void userHeadClick(int64_t /*uid*/) {}
    // The work summary, with the work's id.
    virtual void opusViewClick(int64_t /*kid*/) {}
    // The recommend button.
    virtual void manageButtonClickCell(VLFamilyHomeOpusTableViewCell&, int64_t /*workId*/) {}
};

// One work of the family home's works list: the singer with how long ago the
// work came out, the work summary, its introduction in a speech bubble and,
// for those who may, the button that recommends it ("管理", or the greyed
// "已推荐" once it is). The row's height comes from the introduction alone.
class VLFamilyHomeOpusTableViewCell : public VLBaseTableViewCell {
public:
    static constexpr const char* kLazyIntro = "该用户很懒，什么都没有留下";

    VLFamilyHomeOpusTableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<VLFamilyHomeOpusTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // Takes a std::shared_ptr<OpusInfo>; anything else leaves the row as it is.
    void updateCellWithData(const std::any& data) override;
    // The row's height without the recommend line, from the text it will show
    // at the screen's width.
    static double heightForHomeOpusWithOpusData(const OpusInfo& work);
    // The introduction as the row shows it.
    static std::string introText(const OpusInfo& work);

    void layoutSubviews() override;

    const std::shared_ptr<VLWebImageView>& userHeadImageView() const { return m_userHeadImageView; }
    const std::shared_ptr<UILabel>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<UILabel>& timeLabel() const { return m_timeLabel; }
    const std::shared_ptr<UIView>& opusView() const { return m_opusView; }
    const std::shared_ptr<UILabel>& introLabel() const { return m_introLabel; }
    const std::shared_ptr<UIImageView>& introLabelBgView() const { return m_introLabelBgView; }
    const std::shared_ptr<UIButton>& manageButton() const { return m_manageButton; }

private:
    static double introHeight(const std::string& text, double width);
    bool canRecommend() const;
    void headClicked();

    std::shared_ptr<OpusInfo> m_opusInfo;
    std::weak_ptr<VLFamilyHomeOpusTableViewCellDelegate> m_delegate;
    std::shared_ptr<VLWebImageView> m_userHeadImageView;
    std::shared_ptr<UILabel> m_nameLabel;
    std::shared_ptr<UILabel> m_timeLabel;
    std::shared_ptr<UIView> m_opusView;
    std::shared_ptr<UILabel> m_introLabel;
    std::shared_ptr<UIImageView> m_introLabelBgView;
    std::shared_ptr<UIButton> m_manageButton;
};
