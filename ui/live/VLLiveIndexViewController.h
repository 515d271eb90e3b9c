#pragma once

#include "app/Base/VLBaseTableViewController.h"
#include "app/neighbours/IVLLiveIndexViewController.h"
#include "http/liveroom/VLHTTPLiveRoomModel.h"
#include "platform/ui/UISearchBar.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/live/VLIndexRoomsTableViewCell.h"
#include "ui/live/VLRoomTypeMenuTableViewCell.h"
#include "ui/live/VLSearchRoomViewController.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VLRoomInfo;

// The live tab: under a search bar, the menu of the user's rooms (favourites,
// recently visited, my room) and the grid of popular rooms. A room opens
// once the user may enter rooms (logged in, or holding a guest account) and
// is recorded among the recently visited rooms first. Typing in the bar lays
// the room search over the tab; a search is open exactly while the table
// does not scroll. Main thread.
class VLLiveIndexViewController : public VLBaseTableViewController,
                                  public IVLLiveIndexViewController,
                                  public UISearchBarDelegate,
                                  public VLRoomTypeMenuCellDelegate,
                                  public VLSearchRoomDelegate,
                                  public VLRoomViewDelegate,
                                  public VLTableViewCellHeaderDelegate {
public:
    static constexpr const char* kSearchPlaceholder = "输入房间号或名称搜索";
    static constexpr double kSearchBarTop = 64;
    static constexpr double kSearchBarHeight = 44;
    static constexpr double kSearchingBarTop = 19;
    static constexpr double kSearchAnimationSeconds = 0.3;
    static constexpr size_t kSearchTextLimit = 50;

    ~VLLiveIndexViewController() override;

    // Puts the tab's maker in VLNeighbours and the search history in CacheManagerFactory.
    static void installInNeighbours();

    void viewDidLoad() override;

    virtual void fetchRecommondRoomList();
    // The recommended rooms, then the top rooms, in the grid.
    void showRoomList(const VLHTTPLiveRoomModel::TopRooms& rooms);
    void beginToPullDownRefresh() override;
    // Runs the block once the user may enter rooms; never when the guest account cannot be had.
    void fetchUserInfoSuccess(std::function<void()> success);
    void fetchUserInfo() override;
    void fetchMyRoomInfoShouldPush(bool shouldPush);
    void fetchMyRoomInfo() { fetchMyRoomInfoShouldPush(false); }
    void myRoomBtnClick() { fetchMyRoomInfoShouldPush(true); }
    bool checkLoginState();
    void cancelSearchWithAnimation(bool animated) override;
    void setScrollToTop(bool scrollToTop) override;

    void didSelectTypeButtonIndex(long index) override;
    void roomViewClick(VLRoomView& roomView) override;
    void didSelectSearchText(const std::string&) override {}

    // The search bar.
    void searchBarTextDidBeginEditing(UISearchBar& searchBar) override;
    void textDidChange(UISearchBar& searchBar, const std::string& searchText) override;
    bool shouldChangeTextInRange(UISearchBar& searchBar, NSRange range, const std::string& text) override;
    void searchBarSearchButtonClicked(UISearchBar& searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar& searchBar) override;
    void searchBarTextDidEndEditing(UISearchBar& searchBar) override;

    // The table: the menu row, then the grid under its header.
    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    double heightForFooterInSection(UITableView&, long) override { return 0; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;

    const std::shared_ptr<UISearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<VLSearchRoomViewController>& searchViewController() const {
        return m_searchViewController;
    }
    const std::vector<std::shared_ptr<VLRoomInfo>>& displayRoomList() const { return m_displayRoomList; }
    const std::optional<std::string>& myRid() const { return m_myRid; }
    bool isSearching() const;

private:
    std::shared_ptr<VLLiveIndexViewController> self();
    void initSearchBar();
    void initTableView();
    void animateSearchBar(bool searching, double duration);
    void enterRoom(const std::shared_ptr<VLRoomInfo>& room);
    void push(const std::shared_ptr<UIViewController>& screen);
    // One request for the user's own room, numbered in the order asked.
    struct MyRoomAsk {
        uint64_t number = 0;
        std::string uid;
        bool shouldPush = false;
    };
    void answerMyRoom(const MyRoomAsk& ask, const nlohmann::json& reply);
    void myRoomFailed(const MyRoomAsk& ask, const NSErrorPtr& error);
    void showMyRoom(const nlohmann::json& reply, bool shouldPush);

    std::shared_ptr<UISearchBar> m_searchBar;
    std::shared_ptr<VLSearchRoomViewController> m_searchViewController;
    std::vector<std::shared_ptr<VLRoomInfo>> m_displayRoomList;
    std::optional<std::string> m_myRid;
    uint64_t m_myRoomAsks = 0;
    // The ask whose loading panel shows, and the latest ask whose reply was taken.
    uint64_t m_myRoomPanelAsk = 0;
    uint64_t m_myRoomShownAsk = 0;
    // The panel's ask is out: the room it opens is on its way.
    bool m_myRoomOpening = false;
};
