#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/UITableView.h"
#include "ui/square/TaskListTableViewCell.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <vector>

class ListInfo;
class VLErrorView;

// The logged-in user's tasks, the first 50 the service lists, each with its
// reward and the button that claims it once the task is done. Opening the
// screen also refreshes the coin balance, which a claim raises. Fetched once
// per opening; an empty or failed list shows "暂时没有任务". Main thread.
class TaskListViewController : public BaseViewController,
                               public UITableViewDataSource,
                               public UITableViewDelegate {
public:
    static constexpr const char* kEmptyTitle = "暂时没有任务";
    static constexpr const char* kReuseIdentifier = "cellIdentify";

    TaskListViewController();

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::vector<std::shared_ptr<ListInfo>>& taskListArray() const { return m_taskListArray; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }

private:
    void initTableView();
    void fetchTaskList();
    void showTasks(const std::optional<nlohmann::json>& list);
    void showEmpty();

    std::shared_ptr<UITableView> m_tableView;
    std::vector<std::shared_ptr<ListInfo>> m_taskListArray;
    std::shared_ptr<VLErrorView> m_errorView;
    std::shared_ptr<TaskListTableViewCell::ClaimsUnderWay> m_claimsUnderWay =
        std::make_shared<TaskListTableViewCell::ClaimsUnderWay>();
};
