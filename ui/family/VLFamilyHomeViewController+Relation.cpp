// The family home's bottom bar: the viewer's relation to the family on the
// relation button (joining, withdrawing, leaving, or the offices' pages) and
// the post button of members.

#include "ui/family/VLFamilyHomeViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/PopupMenu.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/family/VLFamilyGroupSendingViewController.h"
#include "ui/family/VLFamilyHomeDividendRecordViewController.h"
#include "ui/family/VLFamilyHomeManageApplyViewController.h"
#include "ui/family/VLFamilyHomePostDynamicViewController.h"
#include "ui/family/VLFamilyPrompts.h"

namespace {

// The bar's buttons are centred 24 points below the top of the bottom bar, so the 30 point high
// relation button covers 9 to 39 and the 48 point high post button 0 to 48.
constexpr double kBarCentreY = 24;
constexpr double kWideButton = 80;
constexpr double kApplyingButton = 66;
constexpr double kDotSide = 10;

enum Relation : int64_t { None = 0, Applying = 1, Member = 2 };

} // namespace

// Makes the relation button without a title; initBottomButton gives it title and width through
// setRightButton. The centre fixes the left edge at screen width minus 85 (50 plus half of 70). On
// a 375 point screen that is 290, so a width of 80 ends at 370 and one of 66 at 356.
void VLFamilyHomeViewController::makeRightButton() {
    m_rightButton = std::make_shared<UIButton>(CGRectMake(0, 0, 70, 30));
    const UIColor red = VLColorConfig::colorWithSystemHotRed();
    m_rightButton->setTitleColor(red, UIControlStateNormal);
    m_rightButton->layer()->setCornerRadius(15);
    m_rightButton->layer()->setBorderWidth(1);
    m_rightButton->layer()->setBorderColor(red);
    m_rightButton->titleLabel()->setFont(UIFont::systemFontOfSize(15));
    m_rightButton->setCenter(CGPointMake(screenWidth() - 50, kBarCentreY));
    // The screen owns the button and the button owns this handler, so a strong pointer here would
    // keep both alive for good.
    std::weak_ptr<VLFamilyHomeViewController> weak = self();
    m_rightButton->addTarget(
        this,
        [weak](UIControl&, UIEvent*) {
            if (auto home = weak.lock())
                home->rightButtonClick();
        },
        UIControlEventTouchUpInside);
    bottomBarView()->addSubview(m_rightButton);
}

// A new width keeps the button's left edge where it was made.
void VLFamilyHomeViewController::setRightButton(const std::string& title, double width) {
    m_rightButton->setTitle(title, UIControlStateNormal);
    CGRect frame = m_rightButton->frame();
    frame.size.width = width;
    m_rightButton->setFrame(frame);
}

// Brings the bar in line with the record just fetched. fetchFamilyInfo hid the relation button,
// the post button and the dot beforehand, so a branch has to show what it wants seen; the two
// early returns leave the post button hidden for viewers who are not members.
void VLFamilyHomeViewController::initBottomButton() {
    if (!m_familyInfo || !bottomBarView())
        return;
    // The button is made once and then reused, so later fetches change its title and width and add
    // no second tap handler.
    if (!m_rightButton)
        makeRightButton();
    switch (m_familyInfo->relationStatus) {
    case None:
        setRightButton("申请加入", kWideButton);
        m_rightButton->setHidden(false);
        return;
    case Applying:
        setRightButton("申请中", kApplyingButton);
        m_rightButton->setHidden(false);
        return;
    case Member:
        break;
    default:
        return;
    }
    // Status and role are separate fields of the record: the status says the viewer is a member,
    // the role which office they hold.
    if (isAdminInThisFamily()) {
        // The title has to match the branch in rightButtonClick. Roles 1 and 2 have more than one
        // page and get the menu, while role 3 has neither extra right and its button opens the
        // applications directly.
        setRightButton(canGroupSending() || canReadDividendRecord() ? "更多" : "管理申请", kWideButton);
        updateApplyTip();
    } else {
        setRightButton("退出家族", kWideButton);
    }
    m_rightButton->setHidden(false);
    // Made the first time the viewer is found to be a member and kept from then on; later fetches
    // hide it and this branch shows it again.
    if (!m_dynamicButton) {
        m_dynamicButton = std::make_shared<UIButton>(CGRectMake(0, 0, 100, 48));
        m_dynamicButton->setTitle("发帖", UIControlStateNormal);
        m_dynamicButton->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
        m_dynamicButton->setCenter(CGPointMake(screenWidth() / 2, kBarCentreY));
        std::weak_ptr<VLFamilyHomeViewController> weak = self();
        m_dynamicButton->addTarget(
            this,
            [weak](UIControl&, UIEvent*) {
                if (auto home = weak.lock())
                    home->editDynamicButton();
            },
            UIControlEventTouchUpInside);
        bottomBarView()->addSubview(m_dynamicButton);
    }
    m_dynamicButton->setHidden(false);
}

// The red dot sits on the relation button's top right corner while
// applications wait.
void VLFamilyHomeViewController::updateApplyTip() {
    // Reads the record and the relation button without checking either, so it must run after
    // initBottomButton has made sure of both.
    if (m_familyInfo->applycnt < 1) {
        if (m_applyTipLabel)
            m_applyTipLabel->setHidden(true);
        return;
    }
    if (!m_applyTipLabel) {
        // The place is worked out once, from the frame setRightButton has just set. With the
        // button's left edge at 290 and width 80, the dot starts at 365 across and 6.5 down. Both
        // office titles use the same width, so the dot need not move when the title changes.
        const CGRect button = m_rightButton->frame();
        m_applyTipLabel = std::make_shared<UILabel>(
            CGRectMake(CGRectGetMaxX(button) - 5, button.origin.y - 2.5, kDotSide, kDotSide));
        m_applyTipLabel->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
        m_applyTipLabel->layer()->setCornerRadius(kDotSide / 2);
        m_applyTipLabel->layer()->setMasksToBounds(true);
        bottomBarView()->addSubview(m_applyTipLabel);
    }
    m_applyTipLabel->setHidden(false);
}

// The relation as the record holds it at the tap: it changes at once after
// an answer, so a second tap acts on the new one.
void VLFamilyHomeViewController::rightButtonClick() {
    if (!m_familyInfo)
        return;
    // Login is tested before the relation, so a viewer who is logged out gets the login prompt
    // whatever the record says.
    const bool loggedIn = LoginManager::defaultManager().isLogin();
    const int64_t relation = m_familyInfo->relationStatus;
    if (!loggedIn) {
        showLoginView();
    } else if (relation == None) {
        applyToJoin();
    } else if (relation == Applying) {
        cancelApplication();
    } else if (isAdminInThisFamily()) {
        // The same test as for the title in initBottomButton; change the two together, or the
        // button will promise a menu and open a page.
        if (canReadDividendRecord() || canGroupSending())
            showMenuView();
        else
            gotoManageApplyPage();
    } else {
        leaveFamily();
    }
}

void VLFamilyHomeViewController::applyToJoin() {
    VLAlertView::showLoadingHUD("处理中");
    // The reply handler holds the screen strongly, so it can still write to the button and the
    // record if the viewer has left the page meanwhile.
    auto home = self();
    VLHTTPFamilyModel::defaultModel().applyFamilyWithfid(
        m_familyInfo->fid,
        [home](const std::optional<nlohmann::json>& reply) {
            // An empty reply takes the progress display down and leaves title and status as they
            // were, so the next tap applies again.
            if (!reply) {
                VLAlertView::dismiss();
                return;
            }
            VLAlertView::shareAlertView().showTipAlert("申请成功，请等待家族管理员审批");
            VLAlertView::dismiss();
            // observeNotifications does not register for this name, so no new fetch follows here
            // and the button and the record are changed by hand below.
            NSNotificationCenter::defaultCenter().postNotificationName(
                "vlNotificationUserApplyFamilyStatusChanged");
            home->setRightButton("申请中", kApplyingButton);
            home->m_familyInfo->relationStatus = Applying;
        },
        nullptr);
}

void VLFamilyHomeViewController::cancelApplication() {
    auto home = self();
    VLAlertView::shareAlertView().showChoiceAlert("是否确定取消对该家族的申请请求？", [home](long index) {
        // Index 1 is the confirming button; any other answer ends here with nothing sent.
        if (index != 1 || !home->m_familyInfo)
            return;
        VLAlertView::showLoadingHUD("处理中");
        // The same request withdraws an application here and ends a membership in leaveFamily; the
        // two differ in their prompts and in the notification they post.
        VLHTTPFamilyModel::defaultModel().cancelApplyFamilyWithfid(
            home->m_familyInfo->fid,
            [home](const std::optional<nlohmann::json>& reply) {
                if (!reply) {
                    VLAlertView::dismiss();
                    return;
                }
                VLAlertView::showSuccessHUD("取消申请成功");
                NSNotificationCenter::defaultCenter().postNotificationName(
                    "vlNotificationUserApplyFamilyStatusChanged");
                home->setRightButton("申请加入", kWideButton);
                home->m_familyInfo->relationStatus = None;
            },
            nullptr);
    });
}

// The home hears its own notification and fetches the record again, which
// takes the post button away.
void VLFamilyHomeViewController::leaveFamily() {
    auto home = self();
    VLAlertView::shareAlertView().showChoiceAlert(
        "退出该家族将失去在在这里的一切荣誉，你确定这样做吗？", [home](long index) {
            if (index != 1 || !home->m_familyInfo)
                return;
            VLAlertView::showLoadingHUD("处理中");
            VLHTTPFamilyModel::defaultModel().cancelApplyFamilyWithfid(
                home->m_familyInfo->fid,
                [home](const std::optional<nlohmann::json>& reply) {
                    if (!reply) {
                        VLAlertView::dismiss();
                        return;
                    }
                    VLAlertView::showSuccessHUD("退出家族成功");
                    // Title and status change before the notification goes out, so whatever it
                    // sets off already finds the viewer outside the family.
                    home->setRightButton("申请加入", kWideButton);
                    home->m_familyInfo->relationStatus = None;
                    NSNotificationCenter::defaultCenter().postNotificationName(
                        "vlNotificationFamilyUserRelationChanged");
                },
                nullptr);
        });
}

void VLFamilyHomeViewController::showMenuView() {
    std::weak_ptr<VLFamilyHomeViewController> weak = self();
    // Turns a page method into a menu action that holds the screen weakly: the screen keeps the
    // menu in m_menuView, and the menu keeps its actions.
    const auto run = [weak](void (VLFamilyHomeViewController::*page)()) {
        return [weak, page] {
            if (auto home = weak.lock())
                ((*home).*page)();
        };
    };
    // Role 1 sees three entries and role 2 the first two. Role 3 does not come here, because
    // rightButtonClick sends it straight to the applications.
    std::vector<PopupMenuItem> items{{"管理申请", run(&VLFamilyHomeViewController::gotoManageApplyPage)}};
    if (canGroupSending())
        items.push_back({"群发消息", run(&VLFamilyHomeViewController::gotoGroupSendingPage)});
    if (canReadDividendRecord())
        items.push_back({"分红记录", run(&VLFamilyHomeViewController::gotoDividendRecordPage)});
    m_menuView = std::make_shared<PopupMenu>(std::move(items));
    // The button's bounds are in its own coordinates, so they are converted to those of the view
    // the menu is shown in.
    m_menuView->showInView(view(), m_rightButton->convertRectToView(m_rightButton->bounds(), view().get()));
}

void VLFamilyHomeViewController::pushOnOwn(const std::shared_ptr<UIViewController>& screen) {
    // Without a navigation controller the page is dropped silently.
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void VLFamilyHomeViewController::gotoManageApplyPage() {
    auto page = std::make_shared<VLFamilyHomeManageApplyViewController>();
    // The id comes from the screen and not from the fetched record, so the page does not depend on
    // m_familyInfo.
    page->setFamilyId(m_familyId);
    pushOnOwn(page);
}

void VLFamilyHomeViewController::gotoGroupSendingPage() {
    pushOnOwn(std::make_shared<VLFamilyGroupSendingViewController>(m_familyId));
}

void VLFamilyHomeViewController::gotoDividendRecordPage() {
    pushOnOwn(std::make_shared<VLFamilyHomeDividendRecordViewController>(m_familyId));
}

void VLFamilyHomeViewController::showLoginView() {
    // Nothing is resumed after the login; the login notification makes userFamilyRelationChanged
    // fetch everything again, and the viewer taps once more.
    VLFamilyPrompts::showLoginPrompt();
}
