#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITableView.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>

// The logged-in account and what is attached to it: the password (own
// accounts only), the QQ and Weibo bindings and the bound phone number, which
// the service is asked for when the screen loads. Everything else is read
// from LoginManager each time a row is drawn. Main thread.
class VLAccountSettingViewController : public BaseViewController,
                                       public UITableViewDataSource,
                                       public UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "AccountSettingCell";
    static constexpr const char* kBind = "绑定";

    VLAccountSettingViewController();

    void viewDidLoad() override;

    void fetchUserBindPhoneNum();
    // The binding's reply: its "phone" is the bound number, none when empty.
    void bindingArrived(const std::optional<nlohmann::json>& reply);
    const std::optional<std::string>& bindPhone() const { return m_bindPhone; }
    // The detail text of a row as drawn.
    std::string detailForRow(NSIndexPath path) const;

    long numberOfSectionsInTableView(UITableView& table) override;
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }

private:
    // One platform binding row: QQ or Weibo.
    struct Platform {
        int64_t accountType;
        const char* name;
        bool (*isBound)();
        std::string (*platformNickName)();
        void (*clear)();
        void (*bind)(std::function<void(bool, const std::optional<std::string>&)>);
    };
    static const Platform& platformOfRow(long row);
    static std::string platformDetail(const Platform& platform);

    void initTableView();
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    void passwordRowSelected();
    void platformRowSelected(const Platform& platform);
    void phoneRowSelected();

    std::shared_ptr<UITableView> m_tableView;
    std::optional<std::string> m_bindPhone;
};
