#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/ui/UIView.h"
#include "ui/Common/Views/VLActionSheet.h"

#include <cstdint>
#include <memory>
#include <string>

class MyOpusInfo;
class RichTextLabel;
class UIButton;
class UIImage;
class UIImageView;
class UILabel;
class UIGestureRecognizerDelegate;
class UITapGestureRecognizer;
class VLShowScoreView;

// The owner of a score card; the card's tuning button reaches it.
class VLShowScoreViewDelegate {
public:
    virtual ~VLShowScoreViewDelegate() = default;
    virtual void toningBtnClick(VLShowScoreView& /*card*/) {}
};

// The score card of the finish screen: over the dimmed screen a card grows
// out of a small rectangle (the share button) with the user's picture and
// name, the song, the score and a line on the share of singers beaten. Its
// share button shares a picture of the card to WeChat, QQ, Qzone or Weibo;
// its tuning button goes to the tuning panel. A tap anywhere shrinks the
// card back and hides the view. Main thread.
class VLShowScoreView : public UIView, public VLActionSheetDelegate, public VLActionSheetItemDelegate {
public:
    static constexpr double kBarHeight = 37;
    static constexpr double kSongCardHeight = 304;
    static constexpr double kFreeSingCardHeight = 224;
    static constexpr double kMoveSeconds = 0.35;
    static constexpr int64_t kShareAction = 5001;
    static constexpr int kWeChatImageKind = 3;
    static constexpr int kQQLinkKind = 2;

    // small: the rectangle the card grows from; the view itself covers the screen.
    explicit VLShowScoreView(CGRect small);

    void setDelegate(std::weak_ptr<VLShowScoreViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void showWithSongInfo(const std::shared_ptr<MyOpusInfo>& work);
    void updateDefeatPercent(int64_t percent);
    void updateUIWithInfo(const std::shared_ptr<MyOpusInfo>& work);
    static std::string detailTextWithDefeatPercent(int64_t percent);
    void tapGestureClick();
    void buttonClick(UIButton& sender);
    // The card as a picture, its button bar and close icon left out.
    std::shared_ptr<UIImage> capture();
    void didSelectItem(VLActionSheet& sheet, long index) override;
    void shareUseWeiXinWithFriends(bool toFriends);
    void shareUseTencentToZone(bool toZone);
    void shareUseSina();
    void adjustSubViewFrame();

    // The card's parts, for the finish screen's tests and scenes.
    const std::shared_ptr<UIView>& shareView() const { return m_shareView; }
    const std::shared_ptr<RichTextLabel>& detailLabel() const { return m_detail; }
    const std::shared_ptr<UILabel>& userNameLabel() const { return m_userName; }
    const std::shared_ptr<UILabel>& workNameLabel() const { return m_workName; }
    const std::shared_ptr<UILabel>& pointLabel() const { return m_pointLabel; }
    const std::shared_ptr<UIButton>& shareButton() const { return m_shareButton; }
    const std::shared_ptr<UIButton>& toningButton() const { return m_toningBtn; }
    const std::shared_ptr<UIImageView>& closeIcon() const { return m_closeButton; }
    const std::shared_ptr<VLActionSheet>& sheetView() const { return m_sheetView; }
    const std::shared_ptr<UIImage>& shareImage() const { return m_shareImage; }
    CGRect openFrame() const { return m_oldFrame; }
    CGRect closedFrame() const { return m_newFrame; }
    bool isFreeSing() const { return m_isFreeSing; }

private:
    void initSubViews();
    std::shared_ptr<UIButton> barButton(const std::string& title);
    std::vector<std::shared_ptr<UIView>> contentViews() const;
    void setContentHidden(bool hidden);
    // The card's sentence without its line breaks, and the song's name.
    std::string sentence() const;
    std::string siteAddress() const;
    void countShare(bool success, int platform) const;

    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIView> m_shareView;
    std::shared_ptr<UIImageView> m_topBackgroundView;
    std::shared_ptr<UIImageView> m_bottomBackgroundView;
    std::shared_ptr<UIImageView> m_closeButton;
    std::shared_ptr<UILabel> m_title;
    std::shared_ptr<RichTextLabel> m_detail;
    std::shared_ptr<UIImageView> m_avatar;
    std::shared_ptr<UILabel> m_userName;
    std::shared_ptr<UILabel> m_workName;
    std::shared_ptr<UILabel> m_pointLabel;
    std::shared_ptr<UIButton> m_shareButton;
    std::shared_ptr<UIButton> m_toningBtn;
    std::shared_ptr<UIView> m_levelSeparatorLine;
    std::shared_ptr<UIView> m_vertialSeparatorLine;
    CGRect m_oldFrame = CGRectZero;
    CGRect m_newFrame = CGRectZero;
    std::shared_ptr<VLActionSheet> m_sheetView;
    std::shared_ptr<UIImage> m_shareImage;
    bool m_isFreeSing = false;
    std::weak_ptr<VLShowScoreViewDelegate> m_delegate;
    // Keeps the card's buttons out of its tap-to-close.
    std::shared_ptr<UIGestureRecognizerDelegate> m_tapFilter;
};
