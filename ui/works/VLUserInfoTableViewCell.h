#pragma once

#include "platform/ui/UITableViewCell.h"
#include "ui/works/VLUserInfoTableViewCellDelegate.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

class OpusInfo;
class UIButton;
class UIImageView;
class UILabel;
class VLImageLabel;
class VLWorkPopularView;

// The play centre's singer card: the singer's picture, name, family badge and
// popularity level, the sing, follow and message buttons, the work's four
// counters and its introduction. The counters count up on the screen as the
// user plays, gives, forwards and comments, except a counter that once stood
// above 9999 on this card.
class VLUserInfoTableViewCell : public UITableViewCell {
public:
    static constexpr double kIntroFontSize = 14;
    // The card without its introduction; the row is the introduction's height plus this.
    static constexpr double kHeightWithoutIntro = 131;
    static constexpr double kMaxIntroHeight = 999;
    static constexpr int64_t kLiveCountLimit = 9999;

    enum CounterType : int32_t { kListen = 1, kGift = 2, kForward = 3, kComment = 4 };

    explicit VLUserInfoTableViewCell(const std::string& reuseIdentifier);

    // The row's height for an introduction: its height at 14 points within
    // the screen's width less 20 (at most 999), plus the card.
    static double heightForIntro(const std::string& intro);

    void updateUIWithOpusInfo(const std::shared_ptr<OpusInfo>& opus);
    void updateUIWithOpusDetailInfo(const nlohmann::json& detail);
    void increaseLabelCountWithType(int32_t type, int64_t count = 1);
    void setFollowState(bool followed);
    bool alreadyPayattion() const { return m_alreadyPayattion; }
    void setAlreadyPayattion(bool followed) { m_alreadyPayattion = followed; }
    void setDelegate(std::weak_ptr<VLUserInfoTableViewCellDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    void adjustsIntroLabelSize();

    const std::shared_ptr<UIButton>& userPhotoBtn() const { return m_userPhotoBtn; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userNameLabel; }
    const std::shared_ptr<UIView>& familyBadgeView() const { return m_familyBadgeView; }
    const std::shared_ptr<VLImageLabel>& userHotLevelView() const { return m_userHotLevelView; }
    const std::shared_ptr<UIButton>& singBtn() const { return m_singBtn; }
    const std::shared_ptr<UIButton>& followBtn() const { return m_followBtn; }
    const std::shared_ptr<UIButton>& sendMsgBtn() const { return m_sendMsgBtn; }
    const std::shared_ptr<VLWorkPopularView>& popularView() const { return m_popularView; }
    const std::shared_ptr<UIImageView>& lineImageView() const { return m_lineImageView; }
    const std::shared_ptr<UILabel>& introInfoLabel() const { return m_introInfoLabel; }

private:
    void initViews();
    std::shared_ptr<UIButton> makeRoundButton(CGRect frame, const std::string& title, const char* icon);
    void showFamilyBadge(const std::string& badge, int64_t familyId);
    void btnClickEvent(const UIButton& button);

    std::shared_ptr<OpusInfo> m_opuseInfo;
    bool m_alreadyPayattion = false;
    bool m_enableListenIncrease = true;
    bool m_enableGiftIncrease = true;
    bool m_enableForwardIncrease = true;
    bool m_enableCommentIncrease = true;
    std::weak_ptr<VLUserInfoTableViewCellDelegate> m_delegate;

    std::shared_ptr<UIButton> m_userPhotoBtn;
    std::shared_ptr<UILabel> m_userNameLabel;
    std::shared_ptr<UIView> m_familyBadgeView;
    std::shared_ptr<VLImageLabel> m_userHotLevelView;
    std::shared_ptr<UIButton> m_singBtn;
    std::shared_ptr<UIButton> m_followBtn;
    std::shared_ptr<UIButton> m_sendMsgBtn;
    std::shared_ptr<VLWorkPopularView> m_popularView;
    std::shared_ptr<UIImageView> m_lineImageView;
    std::shared_ptr<UILabel> m_introInfoLabel;
};
