#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/audio/SystemSoundService.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/works/VLShakeOpusViewDelegate.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class UIActivityIndicatorView;
class UIImageView;
class UILabel;
class VLButtonTouchFilter;
class VLShakeOpusView;

// Shake the device, or tap the screen, for one random published work: the
// picture's two halves part and close with a sound, the service is asked
// for a work, and a card with the work and a 30-second excerpt slides in
// with a second sound. A tap on the card opens the work in the play centre;
// the bar's "分享" button shares the find. One shake at a time. Main thread.
class VLShakeViewController : public BaseViewController,
                              public VLActionSheetDelegate,
                              public VLActionSheetItemDelegate,
                              public VLShakeOpusViewDelegate {
public:
    static constexpr double kAnimationSeconds = 0.3;
    static constexpr double kCloseDelaySeconds = 0.4;
    static constexpr double kHalvesTravel = 100;
    static constexpr double kCardLeft = 33;
    static constexpr double kCardHeight = 80;
    static constexpr double kCardAboveBottom = 140;
    static constexpr int64_t kPlaySourceShake = 13;
    static constexpr const char* kTitle = "摇一摇";
    static constexpr const char* kFailedText = "加载失败";
    static constexpr const char* kLoadingText = "作品加载中.....";
    static constexpr const char* kTipText =
        "摇一摇听歌只能听30秒呢，您还可以继续摇或者去Ta的主页听更多的歌曲";

    VLShakeViewController();
    ~VLShakeViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool canBecomeFirstResponder() const override { return true; }
    void motionBegan(UIEventSubtype motion, UIEvent* event) override;

    void shake();
    void opusViewClick();
    void rightBtnClick(UIButton& sender) override;
    void didSelectItem(VLActionSheet& sheet, long index) override;
    void finishPlayShakeOpus() override;

    void shareUseWeiXinWithFriends(bool toFriends);
    void shareUseTencentToZone(bool toZone);
    void shareUseSina();

    bool isShaking() const { return m_isShaking; }
    const std::optional<nlohmann::json>& opusDict() const { return m_opusDict; }
    const std::shared_ptr<VLShakeOpusView>& opusView() const { return m_opusView; }
    const std::shared_ptr<VLActionSheet>& shareSheet() const { return m_shareSheet; }
    const std::shared_ptr<UIImageView>& upImageView() const { return m_upImageView; }
    const std::shared_ptr<UIImageView>& downImageView() const { return m_downImageView; }
    const std::shared_ptr<UIImageView>& upLineView() const { return m_upLineView; }
    const std::shared_ptr<UIImageView>& downLineView() const { return m_downLineView; }
    const std::shared_ptr<UIActivityIndicatorView>& activityView() const { return m_activityView; }
    const std::shared_ptr<UILabel>& activityLabel() const { return m_activityLabel; }
    const std::shared_ptr<UILabel>& shakeTipLabel() const { return m_shakeTipLabel; }
    platform::SystemSoundService::SoundID shakeSoundID() const { return m_shakeSoundID; }
    platform::SystemSoundService::SoundID finishSoundID() const { return m_finishSoundID; }

protected:
    // Asks the service for a random work; its answer goes to randomWorkArrived.
    virtual void fetchRadomWork();
    void randomWorkArrived(const nlohmann::json& reply);
    void randomWorkFailed();

private:
    void makeSounds();
    void makeViews();
    void showAnimations();
    // Moves the halves apart points from their places and the lines to
    // lineAlpha, after delay, then calls then.
    void moveHalves(double apart, double lineAlpha, double delay,
                    std::function<void(VLShakeViewController&)> then);
    void showActivity();
    void hideActivity();
    void slideCardOut();
    std::string shareText(bool withLink, const std::string& link) const;
    std::string shareLink(int64_t platformCode) const;
    std::shared_ptr<UIImage> sharePicture() const;

    bool m_isShaking = false;
    std::optional<nlohmann::json> m_opusDict;
    std::shared_ptr<VLShakeOpusView> m_opusView;
    std::shared_ptr<VLActionSheet> m_shareSheet;
    platform::SystemSoundService::SoundID m_shakeSoundID = 0;
    platform::SystemSoundService::SoundID m_finishSoundID = 0;
    std::shared_ptr<UIImageView> m_upImageView;
    std::shared_ptr<UIImageView> m_downImageView;
    std::shared_ptr<UIImageView> m_birdImageView;
    std::shared_ptr<UIImageView> m_upLineView;
    std::shared_ptr<UIImageView> m_downLineView;
    std::shared_ptr<UIActivityIndicatorView> m_activityView;
    std::shared_ptr<UILabel> m_activityLabel;
    std::shared_ptr<UILabel> m_shakeTipLabel;
    std::shared_ptr<VLButtonTouchFilter> m_buttonFilter;
    CGRect m_upRest = CGRectZero;
    CGRect m_downRest = CGRectZero;
};
