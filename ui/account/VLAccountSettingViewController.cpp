/*
 * Builds a two-section grouped table and turns taps on its rows into pushed screens, binding
 * requests or alerts. The two platform rows share one code path: an entry of function pointers per
 * platform supplies the state test, nickname, clear and bind calls, so drawing and tapping differ
 * only in the entry picked by row. The phone number arrives after the first draw, and the table is
 * reloaded to show it. When a binding is made or cleared, the login data is saved first and the
 * table reloaded after that.
 */
#include "ui/account/VLAccountSettingViewController.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/user/VLHTTPUserModel.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableViewCell.h"
#include "ui/account/VLAlreadyBingPhoneViewController.h"
#include "ui/account/VLBindPhoneViewController.h"
#include "ui/account/VLPasswordViewController.h"

namespace {

constexpr double kRowHeight = 50;
constexpr int64_t kQQAccount = 1;
constexpr int64_t kWeiboAccount = 2;
constexpr int64_t kOwnAccount = 3;
// Section and row numbers as the table passes them. kPhoneRow counts within the binding section,
// after the platforms at rows 0 and 1. Another row there also needs a title, a higher row count
// and a higher clamp limit in cellForRowAtIndexPath.
constexpr long kAccountSection = 0;
constexpr long kBindingSection = 1;
constexpr long kPhoneRow = 2;

LoginManager& login() {
    return LoginManager::defaultManager();
}

int64_t accountType() {
    return login().loginDataInfo().accountType;
}

} // namespace

VLAccountSettingViewController::VLAccountSettingViewController() = default;

// Row 0 gives QQ and every other row gives Weibo, so callers have to deal with kPhoneRow first, as
// detailForRow and didSelectRowAtIndexPath do.
const VLAccountSettingViewController::Platform& VLAccountSettingViewController::platformOfRow(long row) {
    // These lambdas must stay without captures, because only such lambdas convert to the plain
    // function pointers of Platform. They reach the login data through login() instead.
    static const Platform qq{kQQAccount,
                             "QQ",
                             [] { return login().isBindQQ(); },
                             [] { return login().getQQNickName(); },
                             [] { login().clearBindQQ(); },
                             [](std::function<void(bool, const std::optional<std::string>&)> done) {
                                 login().bindQQWithCompletion(std::move(done));
                             }};
    static const Platform weibo{kWeiboAccount,
                                "微博",
                                [] { return login().isBindWeiBo(); },
                                [] { return login().getWeiBoNickName(); },
                                [] { login().clearBindWeiBo(); },
                                [](std::function<void(bool, const std::optional<std::string>&)> done) {
                                    login().bindWeiBoWithCompletion(std::move(done));
                                }};
    return row == 0 ? qq : weibo;
}

void VLAccountSettingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle("账号设置");
    // Comes before the request below, because bindingArrived reloads this table.
    initTableView();
    addBackBottomBtn();
    fetchUserBindPhoneNum();
}

void VLAccountSettingViewController::initTableView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight - kBottomBarHeight),
        UITableViewStyle::Grouped);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
    m_tableView->registerClass(kCellIdentifier, [](const std::string& identifier) {
        return std::make_shared<UITableViewCell>(UITableViewCellStyle::Value1, identifier);
    });
    auto self = std::static_pointer_cast<VLAccountSettingViewController>(shared_from_this());
    // Weak pointers, since the screen already owns the table through m_tableView and strong ones
    // back would keep both alive.
    m_tableView->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::weak_ptr<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
    m_tableView->reloadData();
}

// The callback holds the screen weakly, so a reply that comes after the screen has gone is
// dropped. A failure shows nothing and leaves m_bindPhone as it was.
void VLAccountSettingViewController::fetchUserBindPhoneNum() {
    std::weak_ptr<VLAccountSettingViewController> weak =
        std::static_pointer_cast<VLAccountSettingViewController>(shared_from_this());
    VLHTTPUserModel::defaultModel().fetchCheckUserBind(
        [weak](const std::optional<nlohmann::json>& reply) {
            if (auto screen = weak.lock())
                screen->bindingArrived(reply);
        },
        [](const NSErrorPtr&) {});
}

// A missing reply keeps the number already held, while a reply with an empty "phone" replaces it
// with none. The empty text must become nullopt, because detailForRow and phoneRowSelected only
// test whether a value is present.
void VLAccountSettingViewController::bindingArrived(const std::optional<nlohmann::json>& reply) {
    if (!reply)
        return;
    // A number may come as text or as a number; an empty one is no binding.
    std::string phone = platform::Json::getString(*reply, "phone");
    m_bindPhone = phone.empty() ? std::nullopt : std::optional<std::string>(phone);
    m_tableView->reloadData();
}

// An unbound platform shows kBind, and the one used for this login shows the account's own
// nickname. Logged in through QQ with Weibo bound as well, the QQ row shows getNickName() and the
// Weibo row getWeiBoNickName(), or "注销" if that is empty.
std::string VLAccountSettingViewController::platformDetail(const Platform& platform) {
    if (!platform.isBound())
        return kBind;
    if (accountType() == platform.accountType)
        return login().getNickName();
    std::string nickName = platform.platformNickName();
    return nickName.empty() ? "注销" : nickName;
}

std::string VLAccountSettingViewController::detailForRow(NSIndexPath path) const {
    if (path.section == kAccountSection)
        return path.row == 0 ? login().getUserName() : std::string();
    if (path.row == kPhoneRow)
        return m_bindPhone.value_or(kBind);
    return platformDetail(platformOfRow(path.row));
}

long VLAccountSettingViewController::numberOfSectionsInTableView(UITableView&) {
    return 2;
}

long VLAccountSettingViewController::numberOfRowsInSection(UITableView&, long section) {
    return section == kAccountSection ? 2 : 3;
}

std::shared_ptr<UITableViewCell> VLAccountSettingViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                       NSIndexPath path) {
    static const char* const accountTitles[] = {"账号", "密码修改"};
    static const char* const bindingTitles[] = {"QQ绑定", "新浪微博", "手机号"};
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    bool accountRow = path.section == kAccountSection;
    // Keeps the index inside the title arrays, whose last entries are 1 and 2: row 5 of the
    // binding section would read title 2.
    long row = std::clamp<long>(path.row, 0, accountRow ? 1 : 2);
    cell->textLabel()->setText(accountRow ? accountTitles[row] : bindingTitles[row]);
    // Texts and accessory are set on every call, since a recycled cell may still carry those of
    // another row. The password row gets an empty detail for that reason.
    cell->detailTextLabel()->setText(detailForRow(path));
    bool plain = accountRow && row == 0;
    cell->setAccessoryType(plain ? UITableViewCellAccessoryType::None
                                 : UITableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

double VLAccountSettingViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath) {
    return kRowHeight;
}

double VLAccountSettingViewController::heightForHeaderInSection(UITableView&, long section) {
    return section == kAccountSection ? 20 : 40;
}

void VLAccountSettingViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section == kAccountSection) {
        if (path.row == 1)
            passwordRowSelected();
        return;
    }
    if (path.row == kPhoneRow)
        phoneRowSelected();
    else
        platformRowSelected(platformOfRow(path.row));
}

void VLAccountSettingViewController::pushScreen(const std::shared_ptr<UIViewController>& screen) {
    if (auto navigation = navigationController())
        navigation->pushViewController(screen, true);
}

// Only accountType 3 gets the password screen; a QQ or Weibo login, 1 or 2, gets the tip instead.
void VLAccountSettingViewController::passwordRowSelected() {
    if (accountType() != kOwnAccount) {
        VLAlertView::shareAlertView().showTipAlert("只有祖沃账号登录才能修改密码");
        return;
    }
    pushScreen(std::make_shared<VLPasswordViewController>());
}

void VLAccountSettingViewController::platformRowSelected(const Platform& platform) {
    std::weak_ptr<VLAccountSettingViewController> weak =
        std::static_pointer_cast<VLAccountSettingViewController>(shared_from_this());
    std::string name = platform.name;
    if (!platform.isBound()) {
        platform.bind([weak](bool success, const std::optional<std::string>&) {
            if (!success)
                return;
            // Kept at once: a kill before the next background save would lose it.
            login().saveLoginInfoToDB();
            // The save above does not depend on the screen: a binding that completes after the
            // user has left is still stored, and only the notice and the reload are skipped.
            auto screen = weak.lock();
            if (!screen)
                return;
            VLAlertView::showSuccessHUD("绑定成功");
            screen->m_tableView->reloadData();
        });
        return;
    }
    // The binding used for the current login cannot be removed. With accountType 1 a tap on the QQ
    // row stops here, while a tap on a bound Weibo row goes on to the question.
    if (accountType() == platform.accountType) {
        VLAlertView::shareAlertView().showTipAlert("您是以" + name + "方式登录的 无法注销" + name + "的绑定");
        return;
    }
    auto clear = platform.clear;
    VLAlertView::shareAlertView().showChoiceAlert("是否确定注销" + name + "的绑定",
                                                  [weak, clear](long index) {
                                                      auto screen = weak.lock();
                                                      // Only index 1 confirms. Unlike a new binding,
                                                      // clearing also needs the screen to be alive; if it
                                                      // has gone, nothing is cleared or saved.
                                                      if (index != 1 || !screen)
                                                          return;
                                                      clear();
                                                      login().saveLoginInfoToDB();
                                                      screen->m_tableView->reloadData();
                                                  });
}

// Until the reply to fetchUserBindPhoneNum arrives, the account counts as having no number and the
// entry screen opens.
void VLAccountSettingViewController::phoneRowSelected() {
    if (m_bindPhone) {
        pushScreen(std::make_shared<VLAlreadyBingPhoneViewController>(*m_bindPhone));
        return;
    }
    pushScreen(std::make_shared<VLBindPhoneViewController>());
}
