// The family home's member management: the sheet of a member row with the
// offices' acts, the leader's hand-over entry, and the dividend panel through
// which the leader shares out the family's pool.

#include "ui/family/VLFamilyHomeViewController.h"

#include "app/neighbours/IPersonHomePageViewController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/UserInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "ui/family/VLFamilyHomeLeaderHandOverViewController.h"
#include "ui/family/VLFamilyPrompts.h"

#include <map>

namespace {

// These titles are also keys: manageSheetClicked decides what to do by comparing the tapped title
// with them, so the wording shown and the comparison have to come from the same constant.
constexpr const char* kHandOver = "家族长移交";
// Matches no branch in manageSheetClicked, so tapping it starts nothing; it only tells the leader
// that a hand-over is under way.
constexpr const char* kHandOverPending = "正在移交中...";
constexpr const char* kDividend = "分红";
constexpr const char* kKick = "踢出家族";
constexpr double kPanelSeconds = 0.3;

// A role outside these values matches no pair in manageSheetTitles and so gets no sheet.
enum Role : int64_t { Leader = 1, Deputy = 2, Elder = 3, Plain = 10 };

// The act each sheet title sends.
const std::map<std::string, std::string>& actionsDic() {
    // Both titles that remove an office send the same act, as the member's uid is enough to go
    // with it. A new member act needs its title here as well as in manageSheetTitles, otherwise
    // tapping it does nothing.
    static const std::map<std::string, std::string> acts = {{"任命副族长", "deputy"},
                                                            {"任命长老", "elder"},
                                                            {"解除副族长头衔", "cancel"},
                                                            {"解除长老头衔", "cancel"},
                                                            {kKick, "kick"}};
    return acts;
}

} // namespace

// Picks the sheet by viewer and member role together. Apart from the leader's own row, a viewer
// gets acts only on members of lower rank: a deputy (2) can manage an elder (3) but not another
// deputy. Dividends appear only for the leader. The pairs are all different, so the order of the
// tests doesn't matter.
std::vector<std::string> VLFamilyHomeViewController::manageSheetTitles(int64_t viewerRole, int64_t memberRole,
                                                                       bool transfer) {
    const std::pair<int64_t, int64_t> pair{viewerRole, memberRole};
    if (pair == std::pair<int64_t, int64_t>{Leader, Leader})
        return {transfer ? kHandOver : kHandOverPending, kDividend};
    if (pair == std::pair<int64_t, int64_t>{Leader, Deputy})
        return {"解除副族长头衔", kKick, kDividend};
    if (pair == std::pair<int64_t, int64_t>{Leader, Elder})
        return {"解除长老头衔", kKick, kDividend};
    if (pair == std::pair<int64_t, int64_t>{Leader, Plain})
        return {"任命副族长", "任命长老", kKick, kDividend};
    if (pair == std::pair<int64_t, int64_t>{Deputy, Elder})
        return {"解除长老头衔", kKick};
    if (pair == std::pair<int64_t, int64_t>{Deputy, Plain})
        return {"任命长老", kKick};
    if (pair == std::pair<int64_t, int64_t>{Elder, Plain})
        return {kKick};
    // Pairs such as elder and elder end here, and the empty list tells the caller to show no
    // sheet.
    return {};
}

void VLFamilyHomeViewController::familyHomeMemberCellClickManageUser(VLFamilyHomeMemberTableViewCell&,
                                                                     const std::shared_ptr<UserInfo>& user,
                                                                     int64_t familyRole) {
    // Remembers the member for what follows: the sheet's acts, the dividend panel and the payment
    // all read m_userInfo, because the sheet hands back only a title. It is replaced even when no
    // sheet opens.
    m_userInfo = user;
    // While the family info is not loaded this is false, so the leader sees the pending title and
    // cannot start a hand-over.
    const bool transfer = m_familyInfo && m_familyInfo->transfer;
    const auto titles = manageSheetTitles(role(), familyRole, transfer);
    if (titles.empty())
        return;
    m_sheet = std::make_shared<UIActionSheet>(
        "成员管理", std::static_pointer_cast<UIActionSheetDelegate>(self()), "取消", "", titles);
    m_sheet->setTag(kManageSheetTag);
    m_sheet->showInView(view());
}

void VLFamilyHomeViewController::familyHomeMemberCellClickUserHead(VLFamilyHomeMemberTableViewCell&,
                                                                   const std::shared_ptr<UserInfo>& user) {
    if (user)
        userHeadClick(user->uid);
}

void VLFamilyHomeViewController::manageSheetClicked(const std::string& title) {
    // Dividend and hand-over open their own views and are tested first; the remaining titles are
    // looked up as member acts. An unknown title falls through without effect, as does a member
    // act with no remembered member.
    if (title == kDividend) {
        fetchDividendRemainInfoShowDividendView(true);
    } else if (title == kHandOver) {
        pushOnOwn(std::make_shared<VLFamilyHomeLeaderHandOverViewController>(
            platform::FormatString("%ld", m_familyId)));
    } else if (auto act = actionsDic().find(title); act != actionsDic().end() && m_userInfo) {
        manageMembersAction(act->second, m_userInfo->uid);
    }
}

void VLFamilyHomeViewController::manageMembersAction(const std::string& act, int64_t manageUid) {
    if (!LoginManager::defaultManager().isLogin()) {
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime");
        return;
    }
    VLAlertView::showLoadingModelHUD("正在处理...");
    // Keeps the home screen alive until the reply has been handled.
    auto home = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyManageMemberWithAction(
        act, m_familyId, manageUid,
        [home, act](const std::optional<nlohmann::json>& reply) {
            // An empty reply skips the reloads and the message, and only the loading notice is
            // closed.
            if (reply) {
                // A removed member changes the count on the card.
                if (act == "kick")
                    home->fetchFamilyInfo();
                // Runs for each act, since appointments and removals change what the member rows
                // show.
                home->refreshData();
                VLAlertView::shareAlertView().showTipAlert(VLFamilyPrompts::replyMessage(*reply));
            }
            VLAlertView::dismiss();
        },
        nullptr);
}

// Dividends.

void VLFamilyHomeViewController::fetchDividendRemainInfoShowDividendView(bool show) {
    // Negative means not known yet, while zero is a valid, used-up remainder. Both amounts must be
    // known to skip the request; with 0 and 300 the panel opens straight away, with -1 and 300 the
    // pool is fetched again.
    if (m_dividendRemainQc >= 0 && m_dividendRemainShell >= 0) {
        if (show)
            showDividendView();
        return;
    }
    VLAlertView::showLoadingHUD("正在拉取分红信息");
    auto home = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyDividendRemainingWithFid(
        platform::FormatString("%ld", m_familyId),
        [home, show](const std::optional<nlohmann::json>& reply) {
            // The amounts are expected in an object under "msg". With anything else the remainders
            // keep their values and no panel opens.
            const nlohmann::json* pool = reply ? platform::Json::find(*reply, "msg") : nullptr;
            if (!pool || !pool->is_object()) {
                VLAlertView::dismiss();
                return;
            }
            // A missing amount is stored as -1, which makes the test at the top fail, so the next
            // call asks the server again.
            home->m_dividendRemainShell = platform::Json::getInt64(*pool, "cubk", -1);
            home->m_dividendRemainQc = platform::Json::getInt64(*pool, "cuse", -1);
            VLAlertView::dismiss();
            home->showAndReloadTableView();
            if (show)
                home->showDividendView();
        },
        nullptr);
}

void VLFamilyHomeViewController::showDividendView() {
    // The panel is titled with the remembered member's name and the payment goes to that member,
    // so there is nothing to show without one.
    if (!m_userInfo)
        return;
    const CGRect bounds = view()->bounds();
    m_dividendModelessView = std::make_shared<UIView>(bounds);
    m_dividendModelessView->setBackgroundColor(UIColor::blackColor());
    m_dividendModelessView->setAlpha(0);
    // The view tree holds this closure and the screen holds the view, so a strong pointer would
    // keep the screen from being freed.
    std::weak_ptr<VLFamilyHomeViewController> weak = self();
    m_dividendModelessView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
            if (auto home = weak.lock())
                home->modelessViewClick();
        }));
    // Added before the panel so that it lies beneath it and catches only the taps outside. The
    // panel is a sibling rather than a child because a child would be dimmed by the backdrop's
    // alpha.
    view()->addSubview(m_dividendModelessView);

    const double width = UIScreen::mainScreen().bounds().size.width;
    m_dividendView =
        std::make_shared<VLDividendView>(CGRectMake(0, 0, width - 30, 0), m_userInfo->name.value_or(""),
                                         m_dividendRemainQc, m_dividendRemainShell);
    m_dividendView->setCenter(CGPointMake(CGRectGetMidX(bounds), CGRectGetMidY(bounds)));
    m_dividendView->setDividendViewDelegate(std::static_pointer_cast<VLDividendViewDelegate>(self()));
    m_dividendView->setAlpha(0);
    view()->addSubview(m_dividendView);
    auto panel = m_dividendView;
    auto backdrop = m_dividendModelessView;
    UIView::animateWithDuration(kPanelSeconds, [panel, backdrop] {
        panel->setAlpha(1);
        // Stops at 0.3 so the list stays visible behind the panel.
        backdrop->setAlpha(0.3);
    });
}

void VLFamilyHomeViewController::hideDividendView() {
    if (!m_dividendView)
        return;
    // The animation works on its own copies, so it finishes on this pair even if showDividendView
    // puts new views into the members meanwhile.
    auto panel = m_dividendView;
    auto backdrop = m_dividendModelessView;
    panel->endEditing(true);
    UIView::animateWithDuration(
        kPanelSeconds,
        [panel, backdrop] {
            panel->setAlpha(0);
            if (backdrop)
                backdrop->setAlpha(0);
        },
        [panel, backdrop](bool) {
            // Removed only after the fade, or the views would vanish at once.
            panel->removeFromSuperview();
            if (backdrop)
                backdrop->removeFromSuperview();
        });
}

void VLFamilyHomeViewController::modelessViewClick() {
    hideDividendView();
    // Closes any notice along with the panel, for example an error about the amounts.
    VLAlertView::dismiss();
}

// The amounts are checked against the remainders as last known: fetched once,
// then lowered here after each dividend.
void VLFamilyHomeViewController::confirmBtnClick(VLDividendView&, int64_t qc, int64_t shell) {
    // One amount is enough: 0 qc with 5 shell passes this test. Asking for exactly the remainder
    // is allowed too, since only a larger amount is refused; with 50 qc left, 50 goes through and
    // 51 does not.
    if (qc <= 0 && shell <= 0)
        VLAlertView::showErrorHUD("请输入要分配的祖币和比贝壳");
    else if (m_dividendRemainShell < shell)
        VLAlertView::showErrorHUD("贝壳余额不足！！");
    else if (m_dividendRemainQc < qc)
        VLAlertView::showErrorHUD("祖币余额不足！！");
    else if (m_userInfo)
        dividendToUid(platform::FormatString("%ld", m_userInfo->uid), qc, shell);
}

void VLFamilyHomeViewController::dividendToUid(const std::string& uid, int64_t qc, int64_t shell) {
    // Repeats the balance check so that the rule also holds for a caller that doesn't come through
    // confirmBtnClick.
    if (m_dividendRemainQc - qc < 0 || m_dividendRemainShell - shell < 0) {
        VLAlertView::showErrorHUD("余额不足");
        return;
    }
    VLAlertView::showLoadingHUD("正在操作...");
    auto home = self();
    VLHTTPFamilyModel::defaultModel().fetchFamilyDividendWithFid(
        platform::FormatString("%ld", m_familyId), uid, platform::FormatString("%ld", qc),
        platform::FormatString("%ld", shell),
        [home, qc, shell](const std::optional<nlohmann::json>& reply) {
            // Without a reply the remainders are left alone and the panel stays open with the
            // amounts as entered.
            if (!reply) {
                VLAlertView::dismiss();
                return;
            }
            // Lowered only once the reply is in, by the amounts that were sent: 500 less a
            // dividend of 200 leaves 300, and the next panel opens with 300 without a new request.
            home->m_dividendRemainQc -= qc;
            home->m_dividendRemainShell -= shell;
            home->hideDividendView();
            VLAlertView::showSuccessHUD("分红成功");
        },
        nullptr);
}
