/*
 * Fetches the task list once when the view loads, turns the answer into records and serves them to
 * the table as rows. The records and the set of claims under way are shared with the cells, so a
 * claim answered in a row changes the very record this screen holds, and the callback set in
 * initTableView() then reloads the table. Both answers to the fetch end by hiding the loading
 * page, with either the rows or the empty view left showing. Network callbacks hold the screen
 * weakly and do nothing once it is gone.
 */
#include "ui/square/TaskListViewController.h"

#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/ListInfo.h"
#include "base/model/ModelReader.h"
#include "http/task/VLHTTPMatchAndTaskModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/graphics/UIScreen.h"
#include "ui/Common/Views/VLErrorView.h"

namespace {

// A grouped table draws no header of its own for a height this small.
constexpr double kHiddenHeaderHeight = 0.01;

// Fits a task into the general ListInfo record: imageUrl carries the reward as text and digest the
// claim state. A coin value of 50 becomes "50", which the cell shows as it is and turns back into
// 50 when the claim succeeds.
std::shared_ptr<ListInfo> taskWithDic(const nlohmann::json& dic) {
    auto task = std::make_shared<ListInfo>();
    task->rid = ModelReader::integer(dic, "tid");
    task->name = ModelReader::text(dic, "title");
    task->detail = ModelReader::text(dic, "context");
    task->imageUrl = platform::FormatString("%ld", static_cast<long>(ModelReader::integer(dic, "coin")));
    task->digest = ModelReader::integer(dic, "status");
    return task;
}

} // namespace

TaskListViewController::TaskListViewController() = default;

void TaskListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    addBackBottomBtn();
    setNavBarTitle("任务");
    initTableView();
    // Needs the table's frame, so it follows initTableView(); added later, it also lies above the
    // table. It must exist before the fetch, whose answer may reveal it.
    m_errorView = std::make_shared<VLErrorView>(m_tableView->frame(), kEmptyTitle);
    view()->addSubview(m_errorView);
    m_errorView->setHidden(true);
    VLAlertView::shareAlertView().showLoadingPageInView(m_tableView);
    fetchTaskList();
    LoginManager::defaultManager().fetchRemainQCValue();
}

void TaskListViewController::viewDidDisappear(bool animated) {
    BaseViewController::viewDidDisappear(animated);
    // Takes down a claiming message still on display; the claim itself goes on, and its answer is
    // still handled.
    VLAlertView::dismiss();
}

void TaskListViewController::initTableView() {
    const double width = UIScreen::mainScreen().bounds().size.width;
    m_tableView = std::make_shared<UITableView>(
        CGRectMake(0, kNavBarHeight, width, view()->bounds().size.height - kNavBarHeight - kBottomBarHeight),
        UITableViewStyle::Grouped);
    m_tableView->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    m_tableView->registerClass(kReuseIdentifier, [](const std::string& identifier) {
        return std::make_shared<TaskListTableViewCell>(identifier);
    });
    // shared_from_this() needs the screen to be owned by a shared_ptr already, so this cannot be
    // moved into the constructor.
    auto self = std::dynamic_pointer_cast<TaskListViewController>(shared_from_this());
    m_tableView->setDataSource(std::weak_ptr<UITableViewDataSource>(self));
    m_tableView->setTableDelegate(std::weak_ptr<UITableViewDelegate>(self));
    view()->addSubview(m_tableView);
    // A pending claim can keep the set, and with it this callback, alive after the screen; the
    // weak pointer keeps the table from being held or used too long. The reload reaches a task
    // that has moved to another cell since the tap.
    std::weak_ptr<UITableView> table = m_tableView;
    m_claimsUnderWay->answered = [table] {
        if (auto shown = table.lock())
            shown->reloadData();
    };
}

void TaskListViewController::fetchTaskList() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLHTTPMatchAndTaskModel::defaultModel().fetchTaskList(
        [weakSelf](const std::optional<nlohmann::json>& list) {
            if (auto self = std::dynamic_pointer_cast<TaskListViewController>(weakSelf.lock()))
                self->showTasks(list);
        },
        [weakSelf](const NSErrorPtr&) {
            if (auto self = std::dynamic_pointer_cast<TaskListViewController>(weakSelf.lock()))
                self->showEmpty();
        });
}

// No list at all is treated like an empty one. Tasks are appended to the array without clearing
// it, so a second fetch would double the rows.
void TaskListViewController::showTasks(const std::optional<nlohmann::json>& list) {
    for (auto& task : ModelReader::mapObjects(list ? *list : ModelReader::emptyArray(), taskWithDic))
        m_taskListArray.push_back(std::move(task));
    if (m_taskListArray.empty()) {
        showEmpty();
        return;
    }
    m_tableView->reloadData();
    VLAlertView::shareAlertView().hideLoadingPage();
}

void TaskListViewController::showEmpty() {
    m_errorView->setHidden(false);
    VLAlertView::shareAlertView().hideLoadingPage();
}

long TaskListViewController::numberOfRowsInSection(UITableView&, long) {
    return static_cast<long>(m_taskListArray.size());
}

std::shared_ptr<UITableViewCell> TaskListViewController::cellForRowAtIndexPath(UITableView& table,
                                                                               NSIndexPath path) {
    auto cell = std::static_pointer_cast<TaskListTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    // Comes before setContent(), which looks in this set to decide whether the button is on; a
    // reused or new cell would otherwise consult the wrong one.
    cell->setClaimsUnderWay(m_claimsUnderWay);
    if (path.row >= 0 && static_cast<size_t>(path.row) < m_taskListArray.size())
        cell->setContent(m_taskListArray[static_cast<size_t>(path.row)]);
    return cell;
}

double TaskListViewController::heightForRowAtIndexPath(UITableView&, NSIndexPath path) {
    // Answers 0 for a row outside the array, matching the bounds check made before a cell is
    // filled.
    if (path.row < 0 || static_cast<size_t>(path.row) >= m_taskListArray.size())
        return 0;
    return TaskListTableViewCell::heightForCellWithData(*m_taskListArray[static_cast<size_t>(path.row)]);
}

double TaskListViewController::heightForHeaderInSection(UITableView&, long) {
    return kHiddenHeaderHeight;
}

void TaskListViewController::didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) {
    table.deselectRowAtIndexPath(path, true);
}
