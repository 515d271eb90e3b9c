/*
 * Answers for one song table in every role it has: data source, table delegate, footer delegate
 * and receiver of the rows' play taps. The loaded songs sit in one vector, and the kind, id and
 * page number beside it record where they came from. A row works on its own until its song is
 * downloaded and tapped; the tap then comes back here as a song id. VLMusicViewController shows
 * the calling order for my songs: load the view, remove the footer, set the kind, then reload at
 * each showing.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IVLMusicResultViewController.h"
#include "app/neighbours/IVLScrollToTop.h"
#include "base/model/SongInfo.h"
#include "platform/ui/PullRefreshFooterView.h"
#include "platform/ui/UITableView.h"
#include "ui/songs/VLMusicTableViewCellDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UILabel;
class VLErrorView;

// One list of songs, each row a song row: a board, a search, a category, a
// language, a singer's or a match's songs fetched page by page from the
// song service; my songs from MySongManager; or recommended songs handed in
// whole. The opener sets the title, calls one entry operation and pushes
// it; the music tab embeds the my-songs kind. Main thread.
class VLMusicResultViewController : public BaseViewController,
                                    public IVLMusicResultViewController,
                                    public IVLScrollToTop,
                                    public UITableViewDataSource,
                                    public UITableViewDelegate,
                                    public PullRefreshViewDelegate,
                                    public VLMusicTableViewCellDelegate {
public:
    // m_rtype holds these as a plain int and rtype() hands that number out, so the values are
    // visible to callers. A new list already reports kRankList, 0, before an entry operation has
    // run.
    enum Kind : int {
        kRankList = 0,
        kSearch = 1,
        kTypeList = 2,
        kLanguage = 3,
        kMySong = 4,
        kArtist = 5,
        kGameList = 6,
        kRecommand = 7,
    };
    static constexpr const char* kNoSongTitle = "没有找到歌曲";
    static constexpr const char* kNoNetworkTitle = "网络连接异常,请检查网络";
    static constexpr const char* kNoMySongTitle = "你还没有点歌哦";
    static constexpr const char* kNoMoreTitle = "没有更多了";
    static constexpr const char* kGameHeaderTitle = "    您可以使用以下曲目参加比赛:";
    static constexpr const char* kDownloadSuccessForLiveRoomMic =
        "vlNotificationDownloadSuccessForLiveRoomMic";
    // Leaves room for the row's lowest view: in VLMusicTableViewCell the artist label ends at 37 +
    // 15 = 52 and the button at 15 + 33 = 48.
    static constexpr double kRowHeight = 60;
    static constexpr double kGameHeaderHeight = 40;

    VLMusicResultViewController();
    ~VLMusicResultViewController() override;

    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // Entry operations; the network kinds load their first page at once.
    void setTypeRankListWithId(int64_t boardId) override;
    void setTypeSearch(const std::string& text);
    void setTypeTypeListWithId(int64_t categoryId);
    void setTypeLanguage();
    void setTypeArtistSongListWithID(int64_t singerId);
    // Declared in a base class like setTypeRankListWithId, so an opener can call it without this
    // header; the other entry operations need the concrete type.
    void setTypeGameListWithId(int64_t matchId) override;
    void setRecommandData(const std::vector<std::shared_ptr<SongInfo>>& songs);
    void setTypeMysong();
    // Has to bear repeated calls: the song tab runs it right after setTypeMysong and again each
    // time it shows the list.
    void reloadMySongTableData();

    void setScrollToTop(bool scrollToTop) override;
    // The song tab calls this once, after the view has been loaded and before the kind is set.
    void removeFooterView();
    // The tap on the no-network view: the kind's first page again.
    void tapClick();

    // Table.
    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    bool canEditRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return kRowHeight; }
    double heightForHeaderInSection(UITableView& table, long section) override;
    // UIKit's grouped tables read a height of 0 as a request for the default, so a value just
    // above 0 is what leaves no visible gap.
    double heightForFooterInSection(UITableView&, long) override { return 0.01; }
    std::shared_ptr<UIView> viewForHeaderInSection(UITableView& table, long section) override;
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;

    // Footer.
    void pullRefreshViewDidTriggerRefresh(PullRefreshView& view) override;
    bool pullRefreshViewIsLoading(PullRefreshView&) override { return m_reloading; }
    std::optional<NSDate> pullRefreshViewLastUpdated(PullRefreshView&) override;

    // Sent by a row only while its status is downloaded. It carries the song's id instead of a row
    // index, so it stays right if rows have moved.
    void didSelectPlayButtonWithRid(int64_t rid) override;

    int rtype() const { return m_rtype; }
    int64_t rid() const { return m_rid; }
    int currentpage() const { return m_currentpage; }
    bool isReloading() const { return m_reloading; }
    bool isGame() const { return m_isGame; }
    // Gives out the live vector, not a copy: a caller that keeps the reference sees later changes,
    // and one that needs a stable list must copy it.
    const std::vector<std::shared_ptr<SongInfo>>& dataSouceArray() const { return m_dataSouceArray; }
    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<PullRefreshFooterView>& refreshFooterView() const { return m_refreshFooterView; }
    const std::shared_ptr<VLErrorView>& tipBackground() const { return m_tipbackground; }
    const std::shared_ptr<UILabel>& noMoreLabel() const { return m_noMoreLabel; }

private:
    using SongsSuccess = std::function<void(const std::vector<std::shared_ptr<SongInfo>>&)>;
    using Failure = std::function<void()>;

    void loadFirstPage(int kind);
    // The failure callback takes no argument, so its receiver learns that the page did not come
    // but not why.
    void fetchPage(int64_t page, SongsSuccess success, Failure failure);
    void didLoadFirstPage(const std::vector<std::shared_ptr<SongInfo>>& songs);
    void didLoadNextPage(const std::vector<std::shared_ptr<SongInfo>>& songs);
    void finishNextPage();
    void reloadTableViewData();
    void addFooterView();
    void addNoMoreView();
    void removeNoMoreView();
    void initTableView();
    void initTipView();
    void showTipBackground();
    void showTipBackgroundWithNoNetwork();
    void deleteSongAt(size_t index);
    // Needs the controller to be owned by a shared_ptr already, as after make_shared in
    // showMySongs, so it can't be used in the constructor.
    std::shared_ptr<VLMusicResultViewController> self();

    std::shared_ptr<UITableView> m_tableView;
    int m_rtype = kRankList;
    int64_t m_rid = 0;
    std::vector<std::shared_ptr<SongInfo>> m_dataSouceArray;
    std::shared_ptr<PullRefreshFooterView> m_refreshFooterView;
    std::shared_ptr<UILabel> m_noMoreLabel;
    bool m_reloading = false;
    int m_currentpage = 0;
    std::shared_ptr<VLErrorView> m_tipbackground;
    bool m_tipAnswersTap = false;
    bool m_isGame = false;
    // Drops the answers of requests sent for an earlier kind or first page.
    uint64_t m_generation = 0;
};
