#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextInput.h"

#include <memory>
#include <optional>
#include <string>

class UILabel;
class UITextField;

// Changes the password of an own account: the old password and the new one
// twice, checked here before the service is asked; every message of the
// screen is written under the table. Main thread.
class VLPasswordViewController : public BaseViewController,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "sCellIdentifier";
    static constexpr const char* kChangeFailed = "修改失败";

    VLPasswordViewController();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    void rightBtnClick(UIButton& sender) override;
    // The return keys: the first two move on, the third sends.
    void textField1Click();
    void textField2Click();
    void textField3Click();
    // The first rule the typed passwords break, as the footer shows it; none when they pass.
    std::optional<std::string> checkInput() const;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    double heightForFooterInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    std::shared_ptr<UIView> viewForFooterInSection(UITableView& table, long section) override;

    // The views as made (tests, scenes).
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UITextField>& textField1() const { return m_textField1; }
    const std::shared_ptr<UITextField>& textField2() const { return m_textField2; }
    const std::shared_ptr<UITextField>& textField3() const { return m_textField3; }
    const std::shared_ptr<UILabel>& tipHeadLabel() const { return m_tipHeadLabel; }
    const std::shared_ptr<UILabel>& tipMessageLabel() const { return m_tipMessageLabel; }

private:
    void initTableView();
    void initTextFileds();
    std::shared_ptr<UITextField> makeField(UIReturnKeyType returnKey,
                                           void (VLPasswordViewController::*onReturn)());
    // What "确认" and the third field's return key both do.
    void submit();
    void changePassword(const std::string& newPassword, const std::string& oldPassword);
    void changeFailed();

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<UITextField> m_textField1;
    std::shared_ptr<UITextField> m_textField2;
    std::shared_ptr<UITextField> m_textField3;
    std::shared_ptr<UILabel> m_tipHeadLabel;
    std::shared_ptr<UILabel> m_tipMessageLabel;
};
