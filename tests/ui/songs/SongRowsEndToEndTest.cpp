/*
 * Follows song downloads from a tap on a list row to the files and the database row they leave
 * behind. SongList feeds the table from the songs and from what MySongManager holds for them, and
 * the fixture puts that table in the window. The test taps two rows, then lets the main loop run
 * while it samples the drawn progress bar. Afterwards it compares the notification order and reads
 * the database through a connection of its own. The rows change only through the app's code, as
 * the test does not reload the table after the taps.
 */
#include "SongDownloadFixture.h"

#include "../Common/PixelProbe.h"

#include "base/db/DBManager.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/songs/VLMusicTableViewCell.h"

#include <sqlite3.h>

namespace {

// A song list as the library's screens fill it: one row per song, with the
// status and progress my songs holds for it.
class SongList : public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit SongList(std::vector<std::shared_ptr<SongInfo>> songs) : m_songs(std::move(songs)) {}

    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(m_songs.size()); }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return 62; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        // The cast needs the class registered under "song" to be VLMusicTableViewCell, as the
        // result is used without a null check.
        auto row =
            std::dynamic_pointer_cast<VLMusicTableViewCell>(table.dequeueReusableCellWithIdentifier("song"));
        const auto& song = m_songs[static_cast<size_t>(path.row)];
        row->setSongInfo(song);
        const auto& mine = MySongManager::defaultManager()->songDictionary();
        // A song that is not in my songs gets no progress or status here, so its row stays as
        // setSongInfo left it.
        if (auto found = mine.find(song->rid); found != mine.end()) {
            row->setFixProgress(found->second->downProgress);
            row->setMusicStatus(found->second->status);
        }
        return row;
    }

private:
    std::vector<std::shared_ptr<SongInfo>> m_songs;
};

class SongRowsEndToEndTest : public SongDownloadFixture {
protected:
    void SetUp() override {
        SongDownloadFixture::SetUp();
        // The order fixes the row numbers: 0 is 1001, 1 is 1002 and 2 is 1006.
        m_list = std::make_shared<SongList>(std::vector<std::shared_ptr<SongInfo>>{
            songOf(kLrcSong), songOf(kLrcxSong), songOf(kOtherLrcSong)});
        m_table = std::make_shared<UITableView>(window->bounds());
        // The cell class, data source and delegate are all in place before reloadData asks for
        // rows.
        m_table->registerClass("song", [](const std::string& identifier) {
            return std::make_shared<VLMusicTableViewCell>(UITableViewCellStyle::Default, identifier);
        });
        m_table->setDataSource(m_list);
        m_table->setTableDelegate(m_list);
        window->addSubview(m_table);
        m_table->reloadData();
        frame();
    }
    void TearDown() override {
        // The test minimises the application, so that state is reset before the rest is torn down.
        UIApplication::sharedApplication().resetForTesting();
        SongDownloadFixture::TearDown();
    }

    // Callers use the result unchecked, so the index must be a row the table can supply.
    std::shared_ptr<VLMusicTableViewCell> row(long index) {
        return std::dynamic_pointer_cast<VLMusicTableViewCell>(
            m_table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(index, 0)));
    }
    // An empty string stands for a hidden bar, so a test can tell "no bar" from any caption.
    std::string caption(long index) {
        auto bar = row(index)->progressView();
        return bar->isHidden() ? "" : bar->captionLabel()->text();
    }
    void tapRow(long index) {
        frame();
        touch.tap(*row(index)->doneButton());
        touch.wait(0.3);
    }
    // The width of the fill drawn over a row's button, in points.
    double fillWidth(long index) {
        UIButton* button = row(index)->doneButton();
        // The button's bounds are converted to window coordinates, because the search runs over
        // the picture of the whole window.
        CGRect rect = button->convertRectToView(button->bounds(), window.get());
        // The inset leaves a band two points high through the middle of the button: at a height of
        // 30, 14 points go from the top and 14 from the bottom. The width is measured from the
        // button's left edge to the last fill pixel, so a button at 230 with fill up to 270 gives
        // 40.
        auto extent = pixel_probe::find(*frame(), CGRectInset(rect, 0, rect.size.height / 2 - 1), pixel_probe::isProgressFill);
        return extent.count == 0 ? 0 : extent.maxX - rect.origin.x;
    }

    std::shared_ptr<SongList> m_list;
    std::shared_ptr<UITableView> m_table;
};

TEST_F(SongRowsEndToEndTest, tappedRowsDownloadOneAfterAnotherIntoMySongs) {
    // A mobile link makes the first tap raise the warning, and the slow accompaniment leaves time
    // to catch the bar at several widths.
    setNetwork("cellular");
    trickleAccompaniment(kLrcSong, 60);
    // Created before the first tap, so the first start notice is not missed.
    NoticeLog log;

    tapRow(0);
    // The song waits until the warning is answered, and the tap on "继续" sets it going.
    EXPECT_EQ(caption(0), "等待下载");
    ASSERT_TRUE(shownAlert());
    tapAlertButton("继续");
    EXPECT_EQ(caption(0), "下载中");

    tapRow(1);
    // The first song is still loading, so the second one has to queue.
    EXPECT_EQ(caption(1), "等待下载");

    std::vector<double> widths;
    // The condition doubles as the sampler: each check draws a frame and notes the width until the
    // song is done.
    ASSERT_TRUE(runUntil([&] {
        if (row(0)->musicStatus() == MySongInfo::kStatusDownloading)
            widths.push_back(fillWidth(0));
        return row(0)->musicStatus() == MySongInfo::kStatusDownloaded;
    }));
    // Stops here with too few samples, since front() and back() below need some and a sorted check
    // on one value proves nothing. Equal neighbours count as sorted.
    ASSERT_GE(widths.size(), 3u);
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    EXPECT_GT(widths.back(), widths.front() + 20) << "the fill grows over the 80-point button";
    EXPECT_TRUE(row(0)->doneButton()->currentImage());
    EXPECT_TRUE(row(0)->progressView()->isHidden());
    // The second song started as soon as the first one's accompaniment was in.
    std::vector<std::string> order;
    for (const auto& notice : log.notices) {
        const bool start = notice.name == DownloadRequestManager::kAccompanySongStart;
        if (start || notice.name == DownloadRequestManager::kAccompanySongSuccess)
            order.push_back((start ? "start " : "success ") + std::to_string(notice.rid));
    }
    // Guards the begin() + 3 below. Later notices are not compared.
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 3),
              (std::vector<std::string>{"start 1001", "success 1001", "start 1002"}));

    // The queue is awaited, not the row, so that all files of both songs are in before the
    // database is read.
    ASSERT_TRUE(runUntil([&] { return downloads().downloadTaskQueue().empty(); }));
    EXPECT_TRUE(row(1)->doneButton()->currentImage());
    // Row 2 was not tapped and shows that downloads leave other rows alone.
    EXPECT_EQ(row(2)->musicStatus(), MySongInfo::kStatusNone);

    // The application is minimised first, so the check covers what is on disk once it is in the
    // background.
    UIApplication::sharedApplication().windowMinimized();
    sqlite3* db = nullptr;
    // A separate read-only connection sees just what has been committed, not what the app's own
    // connection may still hold.
    ASSERT_EQ(sqlite3_open_v2(DBManager::defaultMgr()->path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    // If preparing fails, the statement stays null, the loop is skipped and the comparison at the
    // end fails on an empty list. Finalizing null does nothing.
    sqlite3_prepare_v2(
        db,
        "SELECT rid, status, acsongFileName, orsongFileName, aclyricFileName FROM MySongList ORDER BY rid",
        -1, &statement, nullptr);
    std::vector<std::string> rows;
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        std::string line = std::to_string(sqlite3_column_int64(statement, 0)) + " " +
                           std::to_string(sqlite3_column_int(statement, 1));
        for (int column = 2; column < 5; ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            // SQLite returns null for a NULL column, which becomes an empty path and fails the
            // exists check. The text is copied because the next step invalidates the pointer.
            std::string path = text ? text : "";
            EXPECT_TRUE(std::filesystem::exists(path)) << path;
            // Only the file name is compared, as the directory differs between machines.
            line += " " + VLFileManager::getFileName(path);
        }
        rows.push_back(line);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    // ORDER BY makes the sequence fixed. Song 1006 must have no row, as it was not tapped.
    EXPECT_EQ(rows, (std::vector<std::string>{"1001 2 ac_1001.mp3 or_1001.mp3 ac_1001.lrc",
                                              "1002 2 ac_1002.mp3 or_1002.mp3 ac_1002.lrc"}));
}

} // namespace
