/*
 * Puts up a two-line explanation and one button, and lets the button through to the registration
 * form only when a level is high enough. Both levels start at zero and are read at the tap, not
 * while the view loads, so whoever shows the screen may set them before or after it appears.
 */
#include "ui/live/VLNotRegisterRoomViewController.h"

#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/live/VLRegisterRoomViewController.h"

void VLNotRegisterRoomViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("开通房间");
    addBackBottomBtn();
    const CGSize screen = UIScreen::mainScreen().bounds().size;

    auto title = std::make_shared<UILabel>(CGRectMake(0, 109, screen.width, 30));
    title->setText("您还没有开通自己的直播间");
    title->setFont(UIFont::systemFontOfSize(18));
    title->setTextColor(VLColorConfig::colorWithFont());
    title->setTextAlignment(NSTextAlignment::Center);
    view()->addSubview(title);

    // Starts at 152, 13 points under the title's bottom edge at 139. The text carries its own line
    // break, and a label shows one line unless told otherwise.
    auto note = std::make_shared<UILabel>(CGRectMake(0, 109 + 30 + 13, screen.width, 50));
    note->setText("只有财富或人气等级达到5级就\n可以开通直播间哦");
    note->setNumberOfLines(2);
    note->setFont(UIFont::systemFontOfSize(15));
    note->setTextColor(UIColor::grayColor());
    note->setTextAlignment(NSTextAlignment::Center);
    view()->addSubview(note);

    m_registerButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_registerButton->setFrame(CGRectMake(20, (screen.height - 40) / 2, screen.width - 40, 40));
    m_registerButton->setTitle("立即开通", UIControlStateNormal);
    if (auto picture = UIImage::imageNamed("loginBtn"))
        m_registerButton->setBackgroundImage(picture->stretchableImageWithLeftCapWidth(2, 20),
                                             UIControlStateNormal);
    m_registerButton->layer()->setCornerRadius(5);
    // Clipping makes the background picture follow the rounded corners.
    m_registerButton->setClipsToBounds(true);
    // The screen owns the button, so a shared pointer to the screen in this handler would keep
    // both alive forever.
    m_registerButton->addTarget(
        this, [this](UIControl&, UIEvent*) { registerBtnClick(); }, UIControlEventTouchUpInside);
    view()->addSubview(m_registerButton);
}

void VLNotRegisterRoomViewController::registerBtnClick() {
    // Either level is enough: 5 and 0 pass, 4 and 4 are refused.
    if (m_richLevel < kOpeningLevel && m_hotLevel < kOpeningLevel) {
        VLAlertView::shareAlertView().showTipAlert(kLevelTooLow);
        return;
    }
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<VLRegisterRoomViewController>(), true);
}
