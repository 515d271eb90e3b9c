#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UITableView.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class VLErrorView;

// The users the logged-in user has blocked from private messages, fetched
// once when the view loads, and the way to take one off the list: a row's
// sheet asks the service, and the row goes only once the service agreed.
// Main thread.
class VLBlackViewController : public BaseViewController,
                              public UITableViewDataSource,
                              public UITableViewDelegate,
                              public UIActionSheetDelegate {
public:
    static constexpr const char* kCellIdentifier = "cellIdentify";
    static constexpr double kRowHeight = 70;

    VLBlackViewController();

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }
    const std::vector<nlohmann::json>& dataArray() const { return m_dataArray; }
    // The sheet of the last row tapped, while it is shown.
    std::shared_ptr<UIActionSheet> actionSheet() const { return m_actionSheet.lock(); }

private:
    void initTableView();
    void fetchBlackList();
    void removeEntryAtIndex(long index);
    void removeEntryWithUid(int64_t uid);

    std::shared_ptr<UITableView> m_tableView;
    std::vector<nlohmann::json> m_dataArray;
    std::shared_ptr<VLErrorView> m_errorView;
    std::weak_ptr<UIActionSheet> m_actionSheet;
};
