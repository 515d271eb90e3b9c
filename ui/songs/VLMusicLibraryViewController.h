#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLScrollToTop.h"
#include "base/model/ListInfo.h"
#include "base/model/MySongInfo.h"
#include "base/model/SongInfo.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLCycleImageTableViewCell.h"
#include "ui/Common/Views/VLTableViewCellHeader.h"
#include "ui/songs/VLMusicTableViewCellDelegate.h"
#include "ui/songs/VLSearchViewController.h"
#include "ui/songs/VLTypeMenuTableViewCell.h"
#include "ui/songs/VLWListTableViewCell.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The song library, the first segment of the music tab: under a search bar,
// one table with the banner, the four type buttons (categories, languages,
// singers, free singing), five recommended songs and the boards two by two.
// What it shows is cached and refreshed from the service when it loads and
// each time the music tab is chosen. In live-room mode it picks a song for
// the room's microphone: no banner, no free singing, and every screen it
// opens carries the flag. Main thread.
class VLMusicLibraryViewController : public BaseViewController,
                                     public IVLScrollToTop,
                                     public UITableViewDataSource,
                                     public UITableViewDelegate,
                                     public TypeMenuDelegate,
                                     public WListDelegate,
                                     public VLMusicTableViewCellDelegate,
                                     public VLCycleImageTableViewCellDelegate,
                                     public VLTableViewCellHeaderDelegate,
                                     public UISearchBarDelegate,
                                     public VLSearchMusicDelegate {
public:
    enum Section : long { kBannerSection = 0, kTypeMenuSection = 1, kHotSongSection = 2, kRankSection = 3 };
    static constexpr long kShownHotSongs = 5;
    static constexpr const char* kHotSongLoading = "正在加载推荐歌曲...";
    static constexpr const char* kSearchPlaceholder = "歌曲名/歌手名/简拼";
    static constexpr double kSearchBarTop = 63;
    static constexpr double kSearchBarHeight = 45;
    static constexpr double kTableTop = 108;
    static constexpr double kSearchingBarTop = 19;
    static constexpr double kSearchAnimationSeconds = 0.3;
    static constexpr int kSearchTextLimit = 50;

    VLMusicLibraryViewController();
    ~VLMusicLibraryViewController() override;

    void viewDidLoad() override;

    void checkDataArray();
    void reloadTableView();
    void setScrollToTop(bool scrollToTop) override;
    // Free singing: the sing screen without a song.
    void clearSingButtonClick();

    // A banner's action text as key and value pairs: pieces split at "&",
    // the first "=" of a piece between key and value, kept as sent.
    static std::map<std::string, std::string> parseUrlToDictionary(const std::string& text);

    // Table.
    long numberOfSectionsInTableView(UITableView&) override { return 4; }
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForHeaderInSection(UITableView& table, long section) override;
    double heightForFooterInSection(UITableView&, long) override { return 0.01; }
    void willDisplayCell(UITableView& table, UITableViewCell& cell, NSIndexPath path) override;
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;

    // Cells and headers.
    void didSelectTypeButtonIndex(long index) override;
    void didSelectLeftInfo(VLWListTableViewCell& cell, bool isLeftItem) override;
    void didSelectPlayButtonWithRid(int64_t rid) override;
    void cycleImageTableViewCellDelegate(VLCycleImageTableViewCell& cell,
                                         const std::shared_ptr<ListInfo>& info) override;
    void moreBtnClicked(VLTableViewCellHeader& header) override;

    // Search.
    void searchBarTextDidBeginEditing(UISearchBar& searchBar) override;
    void textDidChange(UISearchBar& searchBar, const std::string& searchText) override;
    bool shouldChangeTextInRange(UISearchBar& searchBar, NSRange range, const std::string& text) override;
    void searchBarSearchButtonClicked(UISearchBar& searchBar) override;
    void searchBarCancelButtonClicked(UISearchBar& searchBar) override;
    void searchBarTextDidEndEditing(UISearchBar& searchBar) override;
    void didSelectSearchText(const std::string& text) override;
    void cancelSearchButtonClick();

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<UISearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<VLSearchViewController>& searchViewController() const {
        return m_searchViewController;
    }
    const std::vector<std::shared_ptr<ListInfo>>& rankListArray() const { return m_rankListArray; }
    const std::vector<std::shared_ptr<SongInfo>>& hotSongArray() const { return m_hotSongArray; }
    bool isSearching() const { return !m_tableView->isScrollEnabled(); }

private:
    void initTableView();
    void initSearchBar();
    void fetchRankList();
    void fetchHotSongWithLoading(bool loading);
    void pushScreen(const std::shared_ptr<UIViewController>& screen);
    void presentSing(const std::shared_ptr<MySongInfo>& song);
    void searchText(const std::string& text);
    void animateSearchMode(bool searching);
    std::shared_ptr<VLMusicLibraryViewController> self();

    std::vector<std::shared_ptr<ListInfo>> m_rankListArray;
    std::vector<std::shared_ptr<SongInfo>> m_hotSongArray;
    std::shared_ptr<VLSearchViewController> m_searchViewController;
    std::shared_ptr<UISearchBar> m_searchBar;
    double m_startLoadTime = 0;
    std::shared_ptr<UITableView> m_tableView;
};
