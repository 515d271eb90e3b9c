/*
 * Shows a grouped table with three password rows and sends a password change once the typed values
 * pass the local rules. The right bar button and the last return key both lead to submit, which
 * runs checkInput and then changePassword; the reply either pops the screen or writes a failure
 * text. Header and footer are two labels kept as members, so a new message appears by changing the
 * label's text, without a table reload. The three fields are members too and are only lent to
 * cells, so typed text does not depend on cell reuse.
 */
#include "ui/account/VLPasswordViewController.h"

#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/user/VLHTTPUserModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"

#include <algorithm>

namespace {

constexpr double kHeaderHeight = 35;
constexpr double kFooterHeight = 40;
constexpr double kPasswordRowHeight = 50;
// Compared with Utf16::length for the old and the new password alike: "abc12" has 5 units and is
// refused, "abc123" passes.
constexpr unsigned long kMinimumLength = 6;
constexpr int64_t kOwnAccountType = 3;
const CGRect kFieldFrame = CGRectMake(100, 10, 200, 30);

} // namespace

VLPasswordViewController::VLPasswordViewController() = default;

void VLPasswordViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackUpBtn();
    setNavBarTitle("密码修改");
    addRightBtn("确认", "");
    // The order matters: cellForRowAtIndexPath dereferences the three fields, so the reload has to
    // wait until initTextFileds has made them. The focus comes last because a field joins the view
    // tree only when its row's cell is built.
    initTableView();
    initTextFileds();
    m_tableView->reloadData();
    m_textField1->becomeFirstResponder();
}

// The keyboard of a field left behind would stay over the screen below and
// cover its bottom bar.
void VLPasswordViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    view()->endEditing(true);
}

void VLPasswordViewController::initTableView() {
    CGSize screen = UIScreen::mainScreen().bounds().size;
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight), UITableViewStyle::Grouped);
    m_tableView->setSeparatorStyle(UITableViewCellSeparatorStyle::SingleLine);
    m_tableView->registerClass(kCellIdentifier, [](const std::string& identifier) {
        auto cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(UITableViewCellSelectionStyle::None);
        return cell;
    });
    // shared_from_this needs a shared_ptr that already owns the screen, so this cannot move into
    // the constructor. The table gets weak pointers because the screen owns the table, and strong
    // ones back would form a cycle.
    auto self = std::static_pointer_cast<VLPasswordViewController>(shared_from_this());
    m_tableView->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::weak_ptr<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);

    // Both labels are as high as the header and footer heights reported to the table, through the
    // same constants; change them together.
    m_tipHeadLabel = std::make_shared<UILabel>(CGRectMake(0, 0, screen.width, kHeaderHeight));
    m_tipHeadLabel->setFont(UIFont::systemFontOfSize(13));
    m_tipHeadLabel->setTextColor(VLColorConfig::colorWithFont());
    m_tipMessageLabel = std::make_shared<UILabel>(CGRectMake(0, 0, screen.width, kFooterHeight));
    m_tipMessageLabel->setFont(UIFont::systemFontOfSize(15));
    m_tipMessageLabel->setTextColor(UIColor::redColor());
}

// Makes one hidden-text field whose return key calls the given member function on this screen. All
// fields can share one frame because each is placed in the content view of a different cell.
std::shared_ptr<UITextField>
VLPasswordViewController::makeField(UIReturnKeyType returnKey, void (VLPasswordViewController::*onReturn)()) {
    auto field = std::make_shared<UITextField>(kFieldFrame);
    field->setSecureTextEntry(true);
    field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    field->setReturnKeyType(returnKey);
    field->setFont(UIFont::systemFontOfSize(15));
    field->addTarget(
        this, [this, onReturn](UIControl&, UIEvent*) { (this->*onReturn)(); },
        UIControlEventEditingDidEndOnExit);
    return field;
}

void VLPasswordViewController::initTextFileds() {
    m_textField1 = makeField(UIReturnKeyType::Next, &VLPasswordViewController::textField1Click);
    m_textField2 = makeField(UIReturnKeyType::Next, &VLPasswordViewController::textField2Click);
    m_textField3 = makeField(UIReturnKeyType::Done, &VLPasswordViewController::textField3Click);
}

void VLPasswordViewController::textField1Click() {
    m_textField2->becomeFirstResponder();
}

void VLPasswordViewController::textField2Click() {
    m_textField3->becomeFirstResponder();
}

void VLPasswordViewController::textField3Click() {
    submit();
}

// Tests old password, new password and repetition in that order and reports only the first
// failure. The repetition needs no length test of its own, since it must equal a new password that
// has already passed. The leading spaces in the texts indent them in the footer label, which
// starts at x 0.
std::optional<std::string> VLPasswordViewController::checkInput() const {
    if (platform::Utf16::length(m_textField1->text()) < kMinimumLength)
        return "   旧密码不能少于6个";
    if (platform::Utf16::length(m_textField2->text()) < kMinimumLength)
        return "   新密码不能少于6个";
    if (m_textField3->text() != m_textField2->text())
        return "   两次输入的新密码不相同";
    return std::nullopt;
}

void VLPasswordViewController::rightBtnClick(UIButton&) {
    submit();
}

void VLPasswordViewController::submit() {
    if (auto broken = checkInput()) {
        m_tipMessageLabel->setText(*broken);
        return;
    }
    // Clears the message of an earlier attempt, so that it does not stand in the footer while the
    // new request runs.
    m_tipMessageLabel->setText("");
    // The new password goes first, the reverse of the order on screen. Both are strings, so the
    // compiler would not notice a swap.
    changePassword(m_textField2->text(), m_textField1->text());
}

void VLPasswordViewController::changePassword(const std::string& newPassword,
                                              const std::string& oldPassword) {
    auto& login = LoginManager::defaultManager();
    // The request needs both identifiers; without them nothing could answer
    // and a loading notice would spin for ever.
    if (login.getUID().empty() || login.getSID().empty()) {
        changeFailed();
        return;
    }
    VLAlertView::showLoadingHUD(std::string("修改中"));
    // Both reply handlers hold this pointer, so the screen and its labels still exist when the
    // answer comes, even if the user has left by then.
    auto screen = std::static_pointer_cast<VLPasswordViewController>(shared_from_this());
    VLHTTPUserModel::defaultModel().changePasswordWithNewPsw(
        newPassword, oldPassword,
        [screen, newPassword](const std::optional<nlohmann::json>&) {
            // The daily re-login uses the stored password: it follows the change.
            auto& manager = LoginManager::defaultManager();
            // For other account types the stored login record is left as it is.
            if (manager.loginDataInfo().accountType == kOwnAccountType) {
                manager.loginDataInfo().password = newPassword;
                manager.saveLoginInfoToDB();
            }
            if (auto navigation = screen->navigationController())
                navigation->popViewControllerAnimated(true);
            VLAlertView::dismiss();
        },
        [screen](const NSErrorPtr& error) {
            // The general fetch error is shown only when the error carries no server status; the
            // footer text is written in both cases.
            if (!VLHTTPBaseModel::carriesServerStatus(error))
                VLAlertView::showFetchError();
            screen->changeFailed();
        });
}

// Reached from a failed request and also directly from changePassword when an identifier is empty,
// so it must not rely on a request having been sent.
void VLPasswordViewController::changeFailed() {
    m_tipMessageLabel->setText(kChangeFailed);
}

long VLPasswordViewController::numberOfRowsInSection(UITableView&, long) {
    return 3;
}

std::shared_ptr<UITableViewCell> VLPasswordViewController::cellForRowAtIndexPath(UITableView& table,
                                                                                 NSIndexPath path) {
    static const char* const titles[] = {"旧密码:", "新密码:", "重复密码:"};
    // Parallel to titles: the same index picks the caption and its field, so both arrays must keep
    // the same order.
    const std::shared_ptr<UITextField> fields[] = {m_textField1, m_textField2, m_textField3};
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // Keeps the index inside both arrays: a row of 5 becomes 2 and a row of -1 becomes 0.
    long row = std::clamp<long>(path.row, 0, 2);
    cell->textLabel()->setText(titles[row]);
    // A reused cell may hold another row's field: each row gets its own back.
    for (const auto& field : fields)
        if (field->superview().get() == cell->contentView() && field != fields[row])
            field->removeFromSuperview();
    if (fields[row]->superview().get() != cell->contentView())
        cell->contentView()->addSubview(fields[row]);
    return cell;
}

double VLPasswordViewController::heightForHeaderInSection(UITableView&, long) {
    return kHeaderHeight;
}

double VLPasswordViewController::heightForFooterInSection(UITableView&, long) {
    return kFooterHeight;
}

std::shared_ptr<UIView> VLPasswordViewController::viewForHeaderInSection(UITableView&, long) {
    // The name is read again each time the table asks for the header, so a reload picks up a
    // changed user name.
    m_tipHeadLabel->setText(
        platform::FormatString("    账号:%s", LoginManager::defaultManager().getUserName().c_str()));
    return m_tipHeadLabel;
}

std::shared_ptr<UIView> VLPasswordViewController::viewForFooterInSection(UITableView&, long) {
    return m_tipMessageLabel;
}
