/*
 * Stages the song library by filling shared caches and managers with fixed rows, pushing a real
 * screen and then driving it to the state the picture needs. A builder that shows songs or takes
 * fills them first and then calls songStack, which sets the home folder, installs the neighbours,
 * fills the caches and pushes the screen. Steps after the push, such as picking a segment or
 * typing a search, act on a screen already in the window. Caches and managers outlive a scene, so
 * the fillers clear them before writing. The song rows scene stands apart and draws cells from
 * constant tables.
 */
#include "AccountScenes.h"
#include "SceneRenderer.h"
#include "SongsScenes.h"

#include <cstdlib>
#include <filesystem>

#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/account/LoginManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MyListDBManager.h"
#include "base/db/MySongDBManager.h"
#include "base/db/VLSongInfoDBManager.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UISearchBar.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/Common/Views/VLErrorView.h"
#include "ui/songs/MySearchListManager.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/SongsNeighbours.h"
#include "ui/songs/VLLanguagesViewController.h"
#include "ui/songs/VLMusicInfoViewController.h"
#include "ui/songs/VLMusicLibraryViewController.h"
#include "ui/songs/VLMusicResultViewController.h"
#include "ui/songs/VLMusicTableViewCell.h"
#include "ui/songs/VLMusicViewController.h"
#include "ui/songs/VLSearchViewController.h"
#include "ui/songs/VLSingerLibraryViewController.h"
#include "ui/songs/VLSingerViewController.h"
#include "ui/songs/VLTypeViewController.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/WorksNeighbours.h"

namespace {

// One row's look. Status and progress reach the cell unchanged, so a pair stands for one download
// state, such as 1 with 0.45 for a download under way.
struct RowLook {
    const char* name;
    const char* artist;
    int status;
    float progress;
};

// Two lists of song rows: every status of the library's rows, then the rows
// of a live room's song picker.
class SongRowsSource : public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfSectionsInTableView(UITableView&) override { return 2; }
    long numberOfRowsInSection(UITableView&, long section) override {
        return static_cast<long>(rows(section).size());
    }
    std::string titleForHeaderInSection(UITableView&, long section) override {
        return section == 0 ? "歌曲下载" : "直播间点歌";
    }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return 62; }
    // The section picks the kind of cell: 0 asks for "song", 1 for "live". Both identifiers must
    // be registered with VLMusicTableViewCell before the table loads, as buildSongRows does,
    // because the cell is used as that type right away.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        auto row = std::dynamic_pointer_cast<VLMusicTableViewCell>(
            table.dequeueReusableCellWithIdentifier(path.section == 0 ? "song" : "live"));
        // The row number stays in range because numberOfRowsInSection counts the same vector.
        const RowLook& look = rows(path.section)[static_cast<size_t>(path.row)];
        // A new SongInfo with just a name and an artist is enough: the download state comes from
        // the table below, not from MySongManager.
        auto song = std::make_shared<SongInfo>();
        song->name = look.name;
        song->artist = look.artist;
        row->setSongInfo(song);
        row->setFixProgress(look.progress);
        row->setMusicStatus(look.status);
        return row;
    }

private:
    // The vectors are built on first use and kept for the rest of the run, so the references
    // handed out here stay valid. Section 0 gets the library, any other section the live room.
    static const std::vector<RowLook>& rows(long section) {
        // The five rows run through statuses 0 to 4 in order, so here the row number equals the
        // status.
        static const std::vector<RowLook> library = {
            {"晚风 轻唱", "星河", 0, 0},         {"Moon Over Harbor", "Lin Ya", 1, 0.45f},
            {"Paper Boats", "Aster Vale", 2, 1}, {"River Light", "星河", 3, 0},
            {"纸船与灯塔的夜晚", "林雅", 4, 0},
        };
        static const std::vector<RowLook> liveRoom = {
            {"晚风 轻唱", "星河", 0, 0},
            {"Paper Boats", "Aster Vale", 2, 1},
            {"Moon Over Harbor", "Lin Ya", 1, 0.7f},
        };
        return section == 0 ? library : liveRoom;
    }
};

void buildSongRows(UIWindow& window) {
    // Static, so that the source outlives this function: the table stays in the window and goes on
    // asking it for rows after the builder has returned.
    static auto source = std::make_shared<SongRowsSource>();
    auto table = std::make_shared<UITableView>(window.bounds());
    // The pointer is captured by value and points to a literal, so the factory can still compare
    // it when the table makes a cell later.
    for (const char* identifier : {"song", "live"})
        table->registerClass(identifier, [identifier](const std::string& id) {
            auto row = std::make_shared<VLMusicTableViewCell>(UITableViewCellStyle::Default, id);
            // The live room look is set when the cell is made and not per row. A reused cell keeps
            // it, which is why the two looks need separate identifiers.
            row->setForLiveRoomMic(std::string(identifier) == "live");
            return row;
        });
    table->setDataSource(source);
    table->setTableDelegate(source);
    window.addSubview(table);
    // Comes last, when the cell factories, the source and the delegate are in place.
    table->reloadData();
}

// The song library's screens draw what the caches hold; the service is not
// running for the scenes, so every request fails and the caches stay.
std::shared_ptr<ListInfo> entry(int64_t rid, const std::string& name) {
    auto info = std::make_shared<ListInfo>();
    info->rid = rid;
    info->name = name;
    // A made-up song count between 12 and 41 that depends on the rid alone, so it is the same in
    // each run: rid 1 gives 13, rid 41 gives 12 + 11 = 23.
    info->num = 12 + rid % 30;
    return info;
}

// Carries no download state. That is added to the MySongInfo which fillMySongs makes from it.
std::shared_ptr<SongInfo> song(int64_t rid, const std::string& name, const std::string& artist) {
    auto info = std::make_shared<SongInfo>();
    info->rid = rid;
    info->name = name;
    info->artist = artist;
    return info;
}

// The scenes fill the caches and my songs; a person's own stay untouched
// when no home was chosen for the run.
void useSceneHome() {
    // A home chosen for the run wins, even an empty one, as only an unset variable gives null.
    // After the first call has set the variable, later calls return here too, so calling this from
    // several builders costs nothing.
    if (std::getenv("LYRANO_HOME"))
        return;
    // The folder name is fixed, so rows of an earlier run can still be in it. The fillers
    // therefore clear their tables before they write.
    const auto folder = std::filesystem::temp_directory_path() / "lyrano-song-scenes";
    std::filesystem::create_directories(folder);
    setenv("LYRANO_HOME", folder.c_str(), 1);
}

// Needs useSceneHome to have run, since clearing the tables would otherwise reach the person's own
// caches. songStack calls the two in that order.
void fillCaches() {
    const auto& lists = DBManagerFactory::getMyListDBManager();
    lists->clearTables();
    lists->setRankList({entry(1, "新歌榜"), entry(2, "热歌榜"), entry(3, "经典老歌"), entry(4, "网络热曲"),
                        entry(5, "影视金曲")});
    auto banner = entry(1, "夏日清唱季");
    banner->detail = "act=board&para=1";
    lists->setMusicImageList({banner, entry(2, "新歌首发")});
    lists->setCategoryList({entry(41, "抒情"), entry(42, "夜晚"), entry(43, "校园"), entry(44, "摇滚")});
    lists->setSingerTypeList({entry(30, "全部"), entry(31, "华语男歌手"), entry(32, "华语女歌手"),
                              entry(33, "华语组合"), entry(34, "欧美男歌手"), entry(35, "欧美女歌手"),
                              entry(36, "欧美组合"), entry(37, "日韩歌手"), entry(38, "其他")});
    lists->setHotSingerList({entry(901, "林雅"), entry(902, "Aster"), entry(903, "星河"), entry(904, "周舟"),
                             entry(905, "Beyond"), entry(906, "陈奕")});
    // The names mix Chinese, capitals, small letters and digits, to give the index different kinds
    // of first character to sort. The list is stored under 31, the rid of "华语男歌手" in the singer
    // types above and the one buildSingerIndex asks for.
    lists->setSingerList({entry(911, "张学友"), entry(912, "Beyond"), entry(913, "5566"), entry(914, "阿杜"),
                          entry(915, "abc"), entry(916, "王菲")},
                         31);
    auto songs = DBManagerFactory::getSongInfoDBManager();
    songs->clearSongInfoList();
    // Songs 1001, 1002 and 1006 carry the same rids as the records of fillMySongs, so one song is
    // known by one rid in the caches and in my songs.
    songs->setSongInfoList({song(1001, "Moon Over Harbor", "Lin Ya"), song(1002, "Paper Boats", "Aster Vale"),
                            song(1004, "River Light", "星河"), song(1006, "晚风 轻唱", "星河"),
                            song(1005, "纸船与灯塔的夜晚", "林雅")});
}

// My songs: one downloaded, one running, one waiting.
void fillMySongs() {
    // Comes before the first table is touched, because the next line deletes the songs of
    // whichever home is in force.
    useSceneHome();
    DBManagerFactory::getMySongDBManager()->clearMySongTable();
    auto& mine = *MySongManager::defaultManager();
    // The manager is shared and lives on between scenes. Reloading after the table is cleared lets
    // it start from the empty table; the other way round it would read the old rows first.
    mine.reloadForTesting();
    struct Row {
        int64_t rid;
        const char* name;
        const char* artist;
        int status;
        float progress;
    } rows[] = {{1002, "Paper Boats", "Aster Vale", 2, 1},
                {1001, "Moon Over Harbor", "Lin Ya", 1, 0.45f},
                {1006, "晚风 轻唱", "星河", 4, 0}};
    // The rows get falling dates, one less for each, so the first row is the newest and the order
    // in the table above is also the order from new to old.
    double date = NSDate::now();
    for (const auto& row : rows) {
        auto record = MySongInfo::initWithSonginfo(*song(row.rid, row.name, row.artist));
        record->status = row.status;
        record->downProgress = row.progress;
        record->createDate = date--;
        mine.addMySong(record);
    }
}

void fillWorks() {
    useSceneHome();
    // Drops a login that an earlier scene may have left, so the takes are listed from the same
    // state in whatever order the scenes run.
    LoginManager::defaultManager().resetForTesting();
    DBManagerFactory::getMySongDBManager()->clearMyOpusTable();
    auto& works = *MyOpusManager::defaultManager();
    // As in fillMySongs, the table is cleared before the manager reloads, so takes of an earlier
    // scene do not come back.
    works.reloadForTesting();
    const char* names[] = {"Paper Boats", "晚风 轻唱"};
    for (int i = 0; i < 2; ++i) {
        auto take = std::make_shared<MyOpusInfo>();
        take->rid = 1002 + i;
        take->name = names[i];
        // A distinct id for each take, "scene-0" and "scene-1", keeps the second update from being
        // taken for a change to the first.
        take->recodeID = "scene-" + std::to_string(i);
        // Fixed dates, the second take 86400 seconds or one day after the first, keep the dates in
        // the picture the same from run to run.
        take->recordDate = 1765800000.0 + i * 86400;
        take->eumLocalState = MyOpusInfo::kLocalStateSaved;
        works.updateMyOpus(take);
    }
}

// Puts the screen on a navigation stack as the second controller, over a plain root, without
// animation. What the screen must know when its view loads, such as a title or a rid, is set
// before this call; calls that need the loaded view come after it.
std::shared_ptr<VLBaseNavigationController> songStack(UIWindow& window,
                                                      const std::shared_ptr<UIViewController>& screen) {
    useSceneHome();
    VLAlertViewPresenter::install();
    installNavigationBarCustomImage();
    // The reset comes before the installs, as it would wipe them if it came later. It also clears
    // what another group of scenes has installed.
    VLNeighbours::shared().resetForTesting();
    SongsNeighbours::install();
    WorksNeighbours::install();
    // The caches are filled before the push, so that the screen finds their rows when it first
    // reads them.
    fillCaches();
    auto nav = std::make_shared<VLBaseNavigationController>(std::make_shared<BaseViewController>());
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(screen, false);
    return nav;
}

// Lets the failing requests come back, so what they leave behind shows.
void letRequestsEnd() {
    // The condition is never true, so the loop runs for the whole second instead of stopping
    // early.
    platform::RunLoop::main().runUntil([] { return false; }, 1.0);
}

// Segment 0 is the library, 1 my songs and 2 the saved takes. My songs and the takes are filled
// for each segment, before the tab exists, so no segment shows rows left by another scene.
std::shared_ptr<VLMusicViewController> buildMusicTab(UIWindow& window, long segment) {
    fillMySongs();
    fillWorks();
    auto tab = std::make_shared<VLMusicViewController>();
    songStack(window, tab);
    // Picked after the push, when the tab's view is in the window.
    tab->setSegmentIndex(segment);
    letRequestsEnd();
    return tab;
}

// A take uploaded: the tab screen went to the saved takes and the share bar
// has dropped in at its top, over the list.
void buildShareBarOverWorks(UIWindow& window) {
    auto tab = buildMusicTab(window, 2);
    dropShareBar(*tab->view(), "Moon Over Harbor");
}

void buildLibrarySearch(UIWindow& window, bool suggestions) {
    auto library = std::make_shared<VLMusicLibraryViewController>();
    songStack(window, library);
    auto& history = *MySearchListManager::defaultManager();
    // Set before the search bar gets the focus, since the history is what the search shows while
    // the text is empty.
    history.searchArray() = {"晚风", "Paper Boats", "星河", "Moon"};
    // The window is shown first, so that the search bar is on screen when it takes the keyboard
    // focus.
    SceneRenderer::showWindow(window);
    library->searchBar()->becomeFirstResponder();
    if (suggestions) {
        library->searchBar()->setText("river");
        // No service answers here, so the suggestions are handed to the panel directly, in the
        // form of a reply: a list of maps, each with its text under "RELWORD". The word passed
        // with them is the one in the search bar.
        auto panel = library->searchViewController();
        panel->updateSearchTipBar("river");
        panel->showSearchTips(
            "river",
            {{{"RELWORD", "River Light"}}, {{"RELWORD", "River Light 星河"}}, {{"RELWORD", "Riverside"}}});
    }
    letRequestsEnd();
    SceneRenderer::drawAndRunFor(0.6);
}

// With the records of fillMySongs, the four rows cover four states: 1001 is running at 0.45, 1002
// is downloaded, 1006 is waiting and 1004 is not among my songs.
void buildSongListDownloading(UIWindow& window) {
    fillMySongs();
    auto list = std::make_shared<VLMusicResultViewController>();
    list->setTitle("推荐");
    songStack(window, list);
    list->setRecommandData({song(1001, "Moon Over Harbor", "Lin Ya"), song(1002, "Paper Boats", "Aster Vale"),
                            song(1004, "River Light", "星河"), song(1006, "晚风 轻唱", "星河")});
}

void buildSongListNoNetwork(UIWindow& window) {
    auto list = std::make_shared<VLMusicResultViewController>();
    list->setTitle("新歌榜");
    songStack(window, list);
    list->setTypeRankListWithId(1);
    // Ends as soon as the failed request brings up the tip, or after 10 seconds if it does not
    // come.
    platform::RunLoop::main().runUntil([&] { return !list->tipBackground()->isHidden(); }, 10);
}

void buildMySongsEmpty(UIWindow& window) {
    // songStack sets the home as well, but only after the table has been cleared. Without this
    // call the person's own songs could be deleted.
    useSceneHome();
    DBManagerFactory::getMySongDBManager()->clearMySongTable();
    MySongManager::defaultManager()->reloadForTesting();
    auto list = std::make_shared<VLMusicResultViewController>();
    songStack(window, list);
    list->setTypeMysong();
}

void buildSingerIndex(UIWindow& window) {
    auto index = std::make_shared<VLSingerLibraryViewController>();
    index->setTitle("华语男歌手");
    // Must match the number that fillCaches stores the singer list under, or the index would find
    // no cached singers.
    index->setRid(31);
    songStack(window, index);
}

void buildSongInfo(UIWindow& window) {
    fillMySongs();
    // Found only because fillMySongs has just added 1002, as the downloaded one with progress 1.
    auto record = MySongManager::defaultManager()->getMySongInfoWithRid(1002);
    songStack(window, std::make_shared<VLMusicInfoViewController>(record));
    letRequestsEnd();
}

// "Moon" searched and its song opened: a song not yet downloaded, its row
// offering "演唱" on the header picture.
void buildSongInfoFromSearch(UIWindow& window) {
    // Made straight from the song and not added to MySongManager, so it keeps the state of a new
    // record.
    auto record = MySongInfo::initWithSonginfo(*song(1001, "Moon Over Harbor", "Lin Ya"));
    songStack(window, std::make_shared<VLMusicInfoViewController>(record));
    letRequestsEnd();
}

} // namespace

// Listing the scenes builds nothing; a builder runs when its scene is asked for. The lambdas fix
// an argument, such as the segment, or drop a returned controller, so that each builder takes a
// window and returns nothing.
std::vector<ScreenshotScenes::Scene> songsScenes() {
    return {
        {"song-rows", "song rows in every download status, then in a live room's song picker", buildSongRows},
        {"music-tab", "the song tab on its library: banner, type buttons, recommended songs and boards",
         [](UIWindow& window) { buildMusicTab(window, 0); }},
        {"music-tab-mysongs", "the song tab on my songs: downloaded, downloading and waiting",
         [](UIWindow& window) { buildMusicTab(window, 1); }},
        {"music-tab-works", "the song tab on the saved takes",
         [](UIWindow& window) { buildMusicTab(window, 2); }},
        {"share-bar-works", "the share bar dropped in after an upload over the saved takes",
         buildShareBarOverWorks},
        {"music-search-history", "the library searching, its history under the bar",
         [](UIWindow& window) { buildLibrarySearch(window, false); }},
        {"music-search-tips", "the library searching, the suggestions for a typed text",
         [](UIWindow& window) { buildLibrarySearch(window, true); }},
        {"song-list-downloading", "a song list with a download running", buildSongListDownloading},
        {"song-list-no-network", "a board that could not be loaded", buildSongListNoNetwork},
        {"song-list-empty", "my songs without any song", buildMySongsEmpty},
        {"music-categories", "the song categories",
         [](UIWindow& window) { songStack(window, std::make_shared<VLTypeViewController>()); }},
        {"music-languages", "the seven languages",
         [](UIWindow& window) { songStack(window, std::make_shared<VLLanguagesViewController>()); }},
        {"music-singers", "the hot singers and the singer groups",
         [](UIWindow& window) { songStack(window, std::make_shared<VLSingerViewController>()); }},
        {"music-singer-index", "a singer group under its index letters", buildSingerIndex},
        {"music-song-info", "a downloaded song's information without top works", buildSongInfo},
        {"music-song-info-moon", "the information of a searched song not yet downloaded, its top work listed",
         buildSongInfoFromSearch},
    };
}
