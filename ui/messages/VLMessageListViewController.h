#pragma once

#include "app/Base/BaseViewController.h"
#include "platform/ui/PullRefreshView.h"
#include "platform/ui/UITableView.h"

#include <cstdint>
#include <memory>
#include <vector>

class MessageInfo;
class PullRefreshHeaderView;
class SessionInfo;
class VLErrorView;

// The private-chat sessions (kind 0) or the notices of one kind. A session
// row opens the chat; a notice row opens what it is about. Notices stored
// earlier show read; a counter above 0 fetches the kind's new notices at
// once, which go on top unread. "一键清空" empties the list and its store.
class VLMessageListViewController : public BaseViewController,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate,
                                    public PullRefreshViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "cellIdentify";
    static constexpr const char* kEmptyTitle = "暂无消息";
    static constexpr const char* kClearTitle = "一键清空";
    // The session list ends its pull this long after asking for new messages.
    static constexpr double kChatRefreshSeconds = 1;

    VLMessageListViewController() = default;
    ~VLMessageListViewController() override;

    int32_t messageType() const { return m_messageType; }
    // Before the view loads.
    void setMessageType(int32_t kind) { m_messageType = kind; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void fetchOtherMsg();
    void finishFetch();
    // In a family list, drops the first pending-applications notice.
    void removeFamilyTypeOne();
    void rightBtnClick(UIButton& sender) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    bool canEditRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool decelerate) override;

    void pullRefreshViewDidTriggerRefresh(PullRefreshView& view) override;
    bool pullRefreshViewIsLoading(PullRefreshView& view) override;
    std::optional<NSDate> pullRefreshViewLastUpdated(PullRefreshView& view) override;

    bool reloading() const { return m_reloading; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<PullRefreshHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }
    // The rows of a notice list; empty for the session list.
    const std::vector<std::shared_ptr<MessageInfo>>& notices() const { return m_notices; }
    // The rows of the session list: the session manager's own list.
    const std::shared_ptr<std::vector<std::shared_ptr<SessionInfo>>>& sessions() const { return m_sessions; }

private:
    void initTableView();
    void addHeaderView();
    long rowCount() const;
    void takeFetchedNotices(const std::vector<std::shared_ptr<MessageInfo>>& fetched);
    std::shared_ptr<UITableViewCell> giftCell(UITableView& table, const MessageInfo& notice);
    std::shared_ptr<UITableViewCell> messageCell(UITableView& table, NSIndexPath path);
    void openSession(const SessionInfo& session);
    void openNotice(const std::shared_ptr<MessageInfo>& notice);
    void openFamilyNotice(const std::shared_ptr<MessageInfo>& notice);
    void openSystemNotice(const MessageInfo& notice);
    void askToPlayWork(const std::string& wid);
    void push(const std::shared_ptr<UIViewController>& screen);
    void clearAll();

    int32_t m_messageType = 0;
    bool m_reloading = false;
    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<PullRefreshHeaderView> m_refreshHeaderView;
    std::shared_ptr<VLErrorView> m_errorView;
    std::shared_ptr<std::vector<std::shared_ptr<SessionInfo>>> m_sessions;
    std::vector<std::shared_ptr<MessageInfo>> m_notices;
};
