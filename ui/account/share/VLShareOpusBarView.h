#pragma once

#include "app/neighbours/IVLLocationManager.h"
#include "platform/ui/UIView.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MyOpusInfo;
class UIButton;
class UILabel;

// The bar that drops in at the top of the tab screen once a work is uploaded:
// it says so (and, once a day, that sharing earns a reward), offers the work
// to a WeChat chat, the WeChat timeline, QQ, Qzone and Weibo, and reports
// the work's position to the service. It closes 30 seconds after a showing,
// by its close tab, or when the login state changes. Main thread.
class VLShareOpusBarView : public UIView, public VLLocationFinishedDelegate {
public:
    // Posted with the uploaded MyOpusInfo as object.
    static constexpr const char* kUploadOpusSuccess = "vlNotificationUploadOpusSuccess";
    static constexpr const char* kLoginStateChanged = "vlNotificationLoginStateChanged";
    static constexpr double kBarTop = 64;
    static constexpr double kBarHeight = 110;
    static constexpr double kPanelHeight = 80;
    static constexpr double kCloseDelay = 30;
    static constexpr int kShareAct = 5002;
    // The buttons' tags; the platform numbers are 0 chat, 1 timeline, 2 Weibo, 3 Qzone, 4 QQ.
    static constexpr long kWeiXinTag = 1038;
    static constexpr long kWeiXinFriendsTag = 1039;
    static constexpr long kQQTag = 1040;
    static constexpr long kQZoneTag = 1041;
    static constexpr long kSinaTag = 1042;

    // Made hidden at the top of the screen, listening for uploads and logins.
    static std::shared_ptr<VLShareOpusBarView> make();
    VLShareOpusBarView();
    ~VLShareOpusBarView() override;

    void showWithOpusInfo(const std::shared_ptr<MyOpusInfo>& opusInfo);
    void closeView();
    void didUploadSuccessNoti(const std::shared_ptr<MyOpusInfo>& opusInfo);
    void didSelectItemWithindex(UIButton& sender);
    void shareUseWeiXinWithFriends(bool friends);
    void shareUseTencentToZone(bool zone);
    void shareUseSina();
    void shareSuccess();

    void didUpdateLocationCoordinate2D(double latitude, double longitude) override;

    const std::shared_ptr<MyOpusInfo>& curOpusInfo() const { return m_curOpusInfo; }
    // The views as made (tests, scenes).
    const std::shared_ptr<UILabel>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<UILabel>& titleLabel2() const { return m_titleLabel2; }
    const std::shared_ptr<UIView>& backgroundView() const { return m_backgroundView; }
    const std::shared_ptr<UIButton>& cancelButton() const { return m_cancelButton; }
    std::shared_ptr<UIButton> shareButton(long tag) const;

private:
    void initViews();
    void addShareButton(long tag, const char* picture, const char* title, double x, double gap);
    void observe();
    std::string opusTitle() const;
    std::string shareUrl(int target) const;
    // The completion of a share to a platform: a success rewards and reports it.
    std::function<void(bool)> shareCompletion(int target);

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UILabel> m_titleLabel2;
    std::shared_ptr<UIView> m_backgroundView;
    std::shared_ptr<UIButton> m_cancelButton;
    std::vector<std::shared_ptr<UIButton>> m_shareButtons;
    std::shared_ptr<MyOpusInfo> m_curOpusInfo;
};
