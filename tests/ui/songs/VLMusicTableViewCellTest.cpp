/*
 * Puts one song row in a window and checks its button, its progress bar and the stored records as
 * the status changes. Some tests set the status directly. Others go through a tap, which queues a
 * download, or through a posted notice, which the row takes when it names the row's song. The fill
 * is also measured in rendered frames, so drawing is tested along with state. A row gets its song
 * before its status, because setSongInfo puts the status back to none.
 */
#include "SongDownloadFixture.h"

#include "../Common/PixelProbe.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "ui/songs/VLDownloadTask.h"
#include "ui/songs/VLMusicTableViewCell.h"

namespace {

// Keeps the rids in call order, so a test can tell one play request from two.
class PlayRecorder : public VLMusicTableViewCellDelegate {
public:
    void didSelectPlayButtonWithRid(int64_t rid) override { rids.push_back(rid); }
    std::vector<int64_t> rids;
};

// Sends a download notice by hand, with no download behind it. The tests check the row straight
// after the call without waiting, so they rely on the notice being delivered inside it.
void post(const char* name, int64_t rid, std::optional<float> progress = std::nullopt) {
    NSUserInfo info{{DownloadRequestManager::kRidKey, rid}};
    // The key is left out when there is no value, so start, success and failure notices carry just
    // the rid.
    if (progress)
        info[DownloadRequestManager::kProgressKey] = *progress;
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, info);
}

class VLMusicTableViewCellTest : public SongDownloadFixture {
protected:
    void SetUp() override {
        SongDownloadFixture::SetUp();
        m_row = makeRow(false);
    }

    std::shared_ptr<VLMusicTableViewCell> makeRow(bool liveRoom) {
        // Two rows would otherwise lie over each other at the same frame. This works as long as
        // the caller stores the result in m_row.
        if (m_row)
            m_row->removeFromSuperview();
        auto row = std::make_shared<VLMusicTableViewCell>(UITableViewCellStyle::Default, "music");
        row->setFrame(CGRectMake(0, 80, window->bounds().size.width, 62));
        row->setForLiveRoomMic(liveRoom);
        row->setDelegate(m_player);
        window->addSubview(row);
        return row;
    }
    // The button's rectangle on the screen.
    CGRect buttonRect() const {
        UIButton* button = m_row->doneButton();
        // The bounds are converted because the button's frame is relative to its superview and
        // would miss the row's offset of 80 from the top.
        return button->convertRectToView(button->bounds(), window.get());
    }
    // How much of the button's width the bar's fill covers, 0 to 1, from the pixels.
    double fillShown() {
        auto image = frame();
        CGRect rect = buttonRect();
        // Looks at a thin strip at mid-height: a button 33 high is inset by 15.5 at top and
        // bottom, which leaves 2.
        auto extent = pixel_probe::find(*image, CGRectInset(rect, 0, rect.size.height / 2 - 1), pixel_probe::isProgressFill);
        // Without a fill pixel there is no right edge to measure, so the answer is 0. A fill that
        // ends 40 into a button 80 wide gives 0.5.
        return extent.count == 0 ? 0 : (extent.maxX - rect.origin.x) / rect.size.width;
    }
    void tapButton() {
        frame();
        touch.tap(*m_row->doneButton());
        // Gives what the tap sets off, such as an alert, time to appear before the caller looks.
        touch.wait(0.3);
    }

    std::shared_ptr<PlayRecorder> m_player = std::make_shared<PlayRecorder>();
    std::shared_ptr<VLMusicTableViewCell> m_row;
};

TEST_F(VLMusicTableViewCellTest, eachStatusHasItsLook) {
    const UIColor red = VLColorConfig::colorWithSystemHotRed();
    const UIColor white = UIColor::whiteColor();
    struct Case {
        bool liveRoom;
        int status;
        std::string title;
        UIColor titleColor;
        bool playImage;
        double border;
        std::optional<std::string> caption; // bar shown with this caption
        double fill;
        bool filledButton;
    };
    // Status 7 has the same expected look as status 0. In a live room status 0 changes its title
    // from 演唱 to 点播, and status 2 shows the title 排麦 where the plain row has the play picture.
    const Case cases[] = {
        {false, 0, "演唱", red, false, 1, std::nullopt, 0, false},
        {false, 1, "", red, false, 1, "下载中", 0.5, false},
        {false, 2, "", red, true, 0, std::nullopt, 0, true},
        {false, 3, "", red, false, 1, "暂停", 0, false},
        {false, 4, "", red, false, 1, "等待下载", 0, false},
        {false, 7, "演唱", red, false, 1, std::nullopt, 0, false},
        {true, 0, "点播", red, false, 1, std::nullopt, 0, false},
        {true, 2, "排麦", white, false, 1, std::nullopt, 0, true},
        {true, 4, "", red, false, 1, "等待下载", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.liveRoom ? "live room, " : "") + "status " + std::to_string(c.status));
        // A new row per case keeps the look of the case before from leaking in, and the live room
        // flag is set while the row is made.
        m_row = makeRow(c.liveRoom);
        m_row->setSongInfo(songOf(kLrcSong));
        // Set for each case, though status 1 alone is expected to show it. Statuses 3 and 4 show
        // the bar with a fill of 0, so a stored progress must not come through there.
        m_row->setFixProgress(0.5f);
        m_row->setMusicStatus(c.status);
        EXPECT_EQ(m_row->musicStatus(), c.status);
        UIButton& button = *m_row->doneButton();
        EXPECT_EQ(button.currentTitle(), c.title);
        EXPECT_EQ(button.titleColorForState(UIControlStateNormal), c.titleColor);
        EXPECT_EQ(button.currentImage() != nullptr, c.playImage);
        if (c.playImage) {
            EXPECT_EQ(button.currentImage(), UIImage::imageNamed("ml_play"));
        }
        EXPECT_EQ(button.layer()->borderWidth(), c.border);
        EXPECT_EQ(m_row->progressView()->isHidden(), !c.caption.has_value());
        if (c.caption) {
            EXPECT_EQ(m_row->progressView()->captionLabel()->text(), *c.caption);
            // The tolerance of 0.05 is 4 points on a button 80 wide.
            EXPECT_NEAR(fillShown(), c.fill, 0.05);
        } else {
            // The button's own background, away from its title and picture.
            CGRect rect = buttonRect();
            RGBA8 inside = at(rect.origin.x + 12, rect.origin.y + 6);
            // A filled button has the colour of the bar's fill, so the same probe serves for both.
            EXPECT_EQ(pixel_probe::isProgressFill(inside), c.filledButton);
        }
    }
}

TEST_F(VLMusicTableViewCellTest, theTitleAndArtistShowAndANewSongStartsNotDownloaded) {
    auto song = songOf(kOtherLrcSong);
    m_row->setSongInfo(song);
    // Leaves a status and a visible bar behind, so the next setSongInfo has something to clear.
    m_row->setMusicStatus(MySongInfo::kStatusPaused);
    m_row->setSongInfo(songOf(kLrcSong));
    EXPECT_EQ(m_row->titleLabel()->text(), "Moon Over Harbor");
    EXPECT_EQ(m_row->detailLabel()->text(), "Lin Ya");
    EXPECT_EQ(m_row->musicStatus(), MySongInfo::kStatusNone);
    EXPECT_TRUE(m_row->progressView()->isHidden());
    const double width = window->bounds().size.width;
    // Placed from the right edge: a width of 80 and a margin of 20 give x = width - 100. Moving
    // the top changes y from 15 to 5 and nothing else.
    EXPECT_EQ(m_row->doneButton()->frame(), CGRectMake(width - 100, 15, 80, 33));
    m_row->updateDoneButtonTop(5);
    EXPECT_EQ(m_row->doneButton()->frame(), CGRectMake(width - 100, 5, 80, 33));
}

TEST_F(VLMusicTableViewCellTest, aTapDoesWhatTheStatusOffers) {
    // Another song keeps the queue busy, so a queued song is seen waiting.
    stallAccompaniment(kLrcxSong);
    downloads().createOneDownloadTask(songOf(kLrcxSong));
    for (int status : {MySongInfo::kStatusNone, MySongInfo::kStatusPaused}) {
        SCOPED_TRACE(status);
        m_row->setSongInfo(songOf(kLrcSong));
        m_row->setMusicStatus(status);
        tapButton();
        EXPECT_EQ(m_row->musicStatus(), MySongInfo::kStatusWaiting);
        EXPECT_FALSE(m_row->progressView()->isHidden());
        EXPECT_EQ(m_row->progressView()->captionLabel()->text(), "等待下载");
        EXPECT_FALSE(shownAlert()) << "one tap, one action";
        // The stalled song holds index 0, so the tapped one stands at index 1.
        ASSERT_EQ(downloads().downloadTaskQueue().size(), 2u);
        EXPECT_EQ(downloads().downloadTaskQueue()[1]->mySongInfo()->rid, kLrcSong);
        EXPECT_EQ(downloads().downloadTaskQueue()[1]->state(), VLDownloadTask::kStateWaiting);
        EXPECT_EQ(mySongs().getMySongInfoWithRid(kLrcSong)->status, MySongInfo::kStatusWaiting);
        // Takes the song out again, so the paused pass also starts with the stalled task alone in
        // the queue.
        downloads().cancelDownloadTask(*songOf(kLrcSong));
    }

    m_row->setSongInfo(songOf(kLrcSong));
    m_row->setMusicStatus(MySongInfo::kStatusDownloaded);
    tapButton();
    // The whole list is compared, so a second call fails here, and so does a play request from one
    // of the two download taps above.
    EXPECT_EQ(m_player->rids, std::vector<int64_t>{kLrcSong});
    EXPECT_TRUE(runUntil([&] { return countsOf(VLMusicTableViewCell::kSingCount) == 1; }));
}

TEST_F(VLMusicTableViewCellTest, givingUpAsksFirstAndKeepsTheFiles) {
    stallAccompaniment(kLrcxSong);
    downloads().createOneDownloadTask(songOf(kLrcxSong));
    const std::string file = VLFileManager::getPathWithType(6) + "/ac_1001.mp3";
    for (int status : {MySongInfo::kStatusWaiting, MySongInfo::kStatusDownloading}) {
        SCOPED_TRACE(status);
        m_row->setSongInfo(songOf(kLrcSong));
        m_row->setMusicStatus(MySongInfo::kStatusNone);
        tapButton();
        ASSERT_EQ(downloads().downloadTaskQueue().size(), 2u);
        // The test writes the file itself, since a song still waiting need not have one. It has to
        // outlast the confirmed cancel below.
        std::ofstream(file) << "kept";
        // The task really waits behind the stalled song. Forcing the row's status lets both
        // statuses be tried with the same queue.
        m_row->setMusicStatus(status);

        tapButton();
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->message(), "是否放弃下载");
        // Declining keeps the status, the task and the record. Confirming, further down, drops all
        // three but leaves the file.
        tapAlertButton("取消");
        EXPECT_EQ(m_row->musicStatus(), status);
        EXPECT_EQ(downloads().downloadTaskQueue().size(), 2u);
        EXPECT_TRUE(mySongs().getMySongInfoWithRid(kLrcSong));

        tapButton();
        tapAlertButton("确定");
        EXPECT_EQ(m_row->musicStatus(), MySongInfo::kStatusNone);
        EXPECT_EQ(m_row->doneButton()->currentTitle(), "演唱");
        EXPECT_EQ(downloads().downloadTaskQueue().size(), 1u);
        EXPECT_FALSE(mySongs().getMySongInfoWithRid(kLrcSong));
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

TEST_F(VLMusicTableViewCellTest, onlyTheNoticesOfItsOwnSongChangeTheRow) {
    m_row->setSongInfo(songOf(kLrcSong));
    auto record = MySongInfo::initWithSonginfo(*songOf(kLrcSong));
    // The success notice needs this record to be a real trial: without one a success changes
    // nothing anyway, and the check would pass for the wrong reason.
    mySongs().addMySong(record);
    for (const char* name :
         {DownloadRequestManager::kAccompanySongStart, DownloadRequestManager::kAccompanySongSuccess,
          DownloadRequestManager::kAccompanySongFailed})
        post(name, kLrcxSong);
    post(DownloadRequestManager::kAccompanySongProgress, kLrcxSong, 0.5f);
    EXPECT_EQ(m_row->musicStatus(), MySongInfo::kStatusNone);

    // Reused for another song, the row no longer follows the first one.
    m_row->setSongInfo(songOf(kLrcxSong));
    post(DownloadRequestManager::kAccompanySongStart, kLrcSong);
    post(DownloadRequestManager::kAccompanySongFailed, kLrcSong);
    EXPECT_EQ(m_row->musicStatus(), MySongInfo::kStatusNone);
    // Shows that the row does listen, so the silence before came from the rid and not from a row
    // that hears nothing.
    post(DownloadRequestManager::kAccompanySongFailed, kLrcxSong);
    EXPECT_EQ(m_row->musicStatus(), MySongInfo::kStatusPaused);
}

TEST_F(VLMusicTableViewCellTest, aFullProgressShowsAlmostFullUntilTheSongIsIn) {
    m_row->setSongInfo(songOf(kLrcSong));
    mySongs().addMySong(MySongInfo::initWithSonginfo(*songOf(kLrcSong)));
    post(DownloadRequestManager::kAccompanySongStart, kLrcSong);
    EXPECT_EQ(m_row->progressView()->captionLabel()->text(), "下载中");
    struct Step {
        float progress;
        double shown;
    };
    // The order matters, as each step starts from the one before. After 0.4, both 0 and 1.5 leave
    // the bar at 0.4, and exactly 1 is shown as 0.99.
    for (const Step step : {Step{0.4f, 0.4}, Step{0.0f, 0.4}, Step{1.5f, 0.4}, Step{1.0f, 0.99}}) {
        SCOPED_TRACE(step.progress);
        post(DownloadRequestManager::kAccompanySongProgress, kLrcSong, step.progress);
        EXPECT_EQ(m_row->musicStatus(), MySongInfo::kStatusDownloading);
        EXPECT_NEAR(m_row->progressView()->fraction(), step.shown, 1e-6);
        // Allows 0.03, about 2.4 points of 80, because this value comes from pixels while the
        // fraction above is exact state.
        EXPECT_NEAR(fillShown(), step.shown, 0.03);
    }
    post(DownloadRequestManager::kAccompanySongSuccess, kLrcSong);
    EXPECT_EQ(m_row->musicStatus(), MySongInfo::kStatusDownloaded);
    EXPECT_TRUE(m_row->doneButton()->currentImage());
    // The success also marks the stored record, which is why the song was added before the
    // notices.
    EXPECT_EQ(mySongs().getMySongInfoWithRid(kLrcSong)->status, MySongInfo::kStatusDownloaded);
}

// The song is never added, so the success finds no record to mark and the row stays where the
// start notice put it.
TEST_F(VLMusicTableViewCellTest, aSuccessForASongNoLongerInMySongsChangesNothing) {
    m_row->setSongInfo(songOf(kLrcSong));
    post(DownloadRequestManager::kAccompanySongStart, kLrcSong);
    post(DownloadRequestManager::kAccompanySongSuccess, kLrcSong);
    EXPECT_EQ(m_row->musicStatus(), MySongInfo::kStatusDownloading);
}

} // namespace
