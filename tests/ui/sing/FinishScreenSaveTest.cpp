/*
 * Runs the finish screen from its buttons to what they leave behind: the works list, the database
 * table, the encoded file, the overlay, the alerts and the reported results. A test sings a take,
 * reaches the finish screen, taps a button and checks each of these in turn. Two kinds of time are
 * kept apart: runUntil waits for the saver while the test's clock stands, and passTime then moves
 * that clock to fire the screen's timers. The result must therefore be awaited before time is
 * passed, or the later delays would not count from it.
 */
#include "FinishScreenFixture.h"

#include "base/Tools/TimeDigits.h"
#include "base/db/MySongDBManager.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UITextField.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <chrono>
#include <regex>
#include <thread>

namespace {

class FinishScreenSaveTest : public FinishScreenFixture {
protected:
    void tapSave() { tap(*finish->saveButton()); }
    // Waits (the clock standing) until the saver has answered.
    bool waitForSaveResult(size_t tipsBefore = 0) {
        // Either a listed work or a further tip ends the wait, so true says that an answer came,
        // not which one. The list must be empty beforehand. After one failure pass 1, or the old
        // tip would end the wait at once.
        return runUntil([&] { return !works().opusArray().empty() || tips().size() > tipsBefore; }, 120);
    }
    // Asks the database rather than works(), so a record that reached the table can be told from
    // one held in memory.
    static std::vector<std::shared_ptr<MyOpusInfo>> storedWorks() {
        return DBManagerFactory::getMySongDBManager()->getMyOpusList();
    }
    // Gathers from the whole alert log, so a test that compares the full list resets the log
    // first.
    static std::vector<std::string> errorHUDs() {
        std::vector<std::string> out;
        for (const auto& shown : VLAlertView::shownForTesting())
            if (shown.kind == VLAlertView::Shown::Kind::ErrorHUD)
                out.push_back(shown.text);
        return out;
    }
    // The bottom bar's back button, its first button.
    std::shared_ptr<UIButton> backButton() const {
        // Goes by subview order: a button placed ahead of this one in the bar would be tapped in
        // its stead.
        for (const auto& view : finish->bottomBarView()->subviews())
            if (auto button = std::dynamic_pointer_cast<UIButton>(view))
                return button;
        return nullptr;
    }
    // Types a name into the name dialog and confirms it.
    void nameTheWork(const std::string& name) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->message(), VLFinishSingViewController::kNamePrompt);
        auto field = alert->textFieldAtIndex(0);
        ASSERT_TRUE(field);
        // The dialog opens with a proposed name in the field. Without clearing it, the typed text
        // would be added to the proposal, and the empty case could not be entered.
        field->setText("");
        frame();
        touch.tap(*field);
        touch.type(name);
        tapAlertButton("确定");
    }
};

TEST_F(FinishScreenSaveTest, aSongTakeIsSavedBehindTheOverlayListedAndTheFlowClosesOnTheWorks) {
    singAndFinish(downloaded(kLrcSong), 2.0);
    finish->setTotalPoint(0);
    tapSave();
    ASSERT_TRUE(finish->popView());
    EXPECT_FALSE(finish->popView()->isHidden());
    EXPECT_EQ(finish->progressLabel()->text(), "正在合成录音...");
    std::vector<double> progress;
    // The condition doubles as a sampler: at each poll it notes the bar's fraction if that has
    // changed. More than one entry thus proves movement, and a sorted list proves that the bar
    // never went back.
    ASSERT_TRUE(runUntil(
        [&] {
            if (progress.empty() || progress.back() != finish->progressView()->fraction())
                progress.push_back(finish->progressView()->fraction());
            return !works().opusArray().empty();
        },
        120));
    EXPECT_GT(progress.size(), 1u) << "the bar follows the saver";
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // The record, in memory and in the table.
    auto record = finish->recordInfo();
    ASSERT_EQ(works().opusArray().size(), 1u);
    // Compares pointers: the list holds the very record the screen filled, not a copy.
    EXPECT_EQ(works().opusArray()[0], record);
    const std::string folder = VLFileManager::getPathWithType(kOpusFolder);
    const std::string path = record->strLocalPath.value_or("");
    // The folder goes into the pattern with its special characters escaped, so "a.b" becomes
    // "a\.b" and its dot matches only a dot. After it come a slash, exactly 14 digits and the
    // extension.
    EXPECT_TRUE(std::regex_match(
        path, std::regex(std::regex_replace(folder, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                         R"(/\d{14}\.m4a)")))
        << path;
    const auto stored = storedWorks();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->recodeID, record->recodeID);
    EXPECT_EQ(stored[0]->eumFormat, MyOpusInfo::kFormatAudioM4A);
    EXPECT_EQ(stored[0]->strLocalPath, path);
    EXPECT_EQ(stored[0]->uiPoints, 0);
    EXPECT_FALSE(stored[0]->is_video);
    EXPECT_EQ(stored[0]->eumLocalState, MyOpusInfo::kLocalStateSaved);
    // The clock has not moved since the save, so the review still exists and can give its length.
    EXPECT_FLOAT_EQ(stored[0]->uiDuration, float(replay() ? replay()->GetDuration() : 0));

    // The file: AAC-LC stereo at 44.1 kHz, as long as the review.
    const auto encoded = audio_test::probeEncodedAudio(path);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->codecId, AV_CODEC_ID_AAC);
    EXPECT_EQ(encoded->profile, FF_PROFILE_AAC_LOW);
    EXPECT_EQ(encoded->channels, 2);
    EXPECT_EQ(encoded->sampleRate, 44100);
    // The duration is in milliseconds, hence 44.1 frames for each: 2000 ms make 88200. The
    // tolerance of 1024 is one AAC-LC frame, the unit in which the encoder works.
    EXPECT_NEAR(double(encoded->frames), stored[0]->uiDuration * 44.1, 1024);

    // 0.7 s after the result the bar fills; at 1.3 s the flow closes.
    passTime(0.6);
    EXPECT_EQ(finish->progressLabel()->text(), "正在合成录音...");
    passTime(0.15);
    EXPECT_EQ(finish->progressLabel()->text(), "保存成功");
    EXPECT_DOUBLE_EQ(finish->progressView()->fraction(), 1.0);
    EXPECT_TRUE(isPresented());
    passTime(0.6);
    EXPECT_TRUE(finish->popView()->isHidden());
    EXPECT_FALSE(finish->saveButton()->isEnabled());
    EXPECT_FALSE(replay()) << "the review ended";
    // Gives the dismissal time to finish; until then the flow may still count as presented.
    passTime(1.0);
    EXPECT_FALSE(isPresented());
    EXPECT_EQ(results("VL_SAVE_MUSIC"), std::vector<std::string>{"0"});
    EXPECT_TRUE(runUntil([&] { return countsOf(1012) == 1; }, 10));
    EXPECT_TRUE(tips().empty());
}

TEST_F(FinishScreenSaveTest, aFailedSaveListsNothingAndARetryASecondLaterMakesANewSaverAndName) {
    singAndFinish(downloaded(kLrcSong), 2.0);
    const std::string voice =
        VLRecordTempPath::voiceFilePath(CRecordTask::GetInstance().m_accompanyPath, false);
    const std::string kept = m_files.path() + "/voice-kept.wav";
    // The voice recording is an input of the save. Taking it away makes the save fail, and the
    // copy lets the same take succeed later.
    std::filesystem::copy_file(voice, kept);
    std::filesystem::remove(voice);
    tapSave();
    ASSERT_TRUE(waitForSaveResult());
    EXPECT_EQ(tips(), std::vector<std::string>{"保存失败"});
    EXPECT_TRUE(finish->popView()->isHidden());
    EXPECT_TRUE(works().opusArray().empty());
    EXPECT_TRUE(storedWorks().empty());
    EXPECT_TRUE(finish->saveButton()->isEnabled());
    // Copied out now, because the retry writes its own path into the same record.
    const std::string firstPath = finish->recordInfo()->strLocalPath.value_or("");
    // A weak pointer does not keep the saver alive, so its expiry later proves that the retry let
    // go of it.
    std::weak_ptr<CMediaSaveInterface> firstSaver = CMediaModelFactory::GetInstance().GetSave();

    passTime(1.0);
    // A take is named by the second of the wall clock, which the test's clock does not move.
    while (CurrentTimeDigits() + ".m4a" == std::filesystem::path(firstPath).filename().string())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::filesystem::copy_file(kept, voice);
    // The failure's alert and the score card, which came up during the second that passed, are
    // both cleared away before the save button is tapped again.
    tapAlertButton("确定");
    closeScoreCard();
    tapSave();
    EXPECT_TRUE(firstSaver.expired());
    ASSERT_TRUE(waitForSaveResult(1));
    ASSERT_EQ(works().opusArray().size(), 1u);
    const std::string secondPath = finish->recordInfo()->strLocalPath.value_or("");
    EXPECT_NE(secondPath, firstPath);
    EXPECT_TRUE(VLFileManager::fileIsExit(secondPath));
    EXPECT_EQ(storedWorks().size(), 1u);
    // Still the one tip of the first attempt: the retry added none.
    EXPECT_EQ(tips().size(), 1u);
}

TEST_F(FinishScreenSaveTest, aFreeSingingTakeIsNamedFirstAndOnlyTheProposedNameCountsOn) {
    // Each case starts with the counter at 3 and so with the proposal "清唱3"; only accepting that
    // name moves it to 4. The limit counts characters, not bytes: nine Chinese characters pass
    // although they take 27 bytes in UTF-8, and ten are refused.
    const struct {
        const char* name;
        std::string typed;
        const char* refusal;
        int nextNumber;
    } cases[] = {
        {"the proposed name", "清唱3", nullptr, 4},
        {"another name", "我的歌", nullptr, 3},
        {"nine characters", "一二三四五六七八九", nullptr, 3},
        {"spaces", "   ", nullptr, 3},
        {"ten characters", "一二三四五六七八九十", VLFinishSingViewController::kNameTooLong, 3},
        {"empty", "", VLFinishSingViewController::kNameEmpty, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each round, since the first case leaves the counter at 4.
        DBManagerFactory::getConfigDBManager()->setSimpleSongName("3");
        VLAlertView::resetForTesting();
        singAndFinish(nullptr, 1.0);
        EXPECT_EQ(finish->simpleName(), 3);
        tapSave();
        ASSERT_TRUE(shownAlert());
        EXPECT_EQ(shownAlert()->textFieldAtIndex(0)->text(), "清唱3");
        nameTheWork(c.typed);
        EXPECT_EQ(finish->simpleName(), c.nextNumber);
        EXPECT_EQ(DBManagerFactory::getConfigDBManager()->simpleSongName(), c.nextNumber == 4 ? "4" : "3");
        if (c.refusal) {
            EXPECT_EQ(errorHUDs(), std::vector<std::string>{c.refusal});
            // A refused name stops the save before the overlay is even made, and the record stays
            // unnamed.
            EXPECT_FALSE(finish->popView());
            EXPECT_FALSE(finish->recordInfo()->name);
            // The next tap asks again.
            tapSave();
            ASSERT_TRUE(shownAlert());
            tapAlertButton("取消");
        } else {
            EXPECT_TRUE(errorHUDs().empty());
            // The name is kept as typed; three spaces are not trimmed.
            EXPECT_EQ(finish->recordInfo()->name, c.typed);
            ASSERT_TRUE(finish->popView());
            EXPECT_FALSE(finish->popView()->isHidden());
            ASSERT_TRUE(waitForSaveResult());
            EXPECT_EQ(works().opusArray().back()->name, c.typed);
        }
        leaveFlow();
        // The table is emptied before the reload, which refills the list from it. A work left over
        // from this round would end the next round's wait before its save had answered.
        DBManagerFactory::getMySongDBManager()->clearMyOpusTable();
        works().reloadForTesting();
    }
}

TEST_F(FinishScreenSaveTest, loggedOutASaveInTheFirstSecondKeepsTheLoginQuestionAwayAndIsListed) {
    LoginManager::defaultManager().resetForTesting();
    open(downloaded(kLrcSong));
    ASSERT_TRUE(waitForStatus(1));
    sing(2.0);
    tapFinish();
    passTime(1.02);
    platform::RunLoop::main().runPending();
    finish = std::dynamic_pointer_cast<VLFinishSingViewController>(navigation->topViewController());
    ASSERT_TRUE(finish);
    tapSave();
    // Passes the moment at which the question would otherwise have come up, with the save still
    // unanswered because nothing has waited for it yet.
    passTime(1.0);
    EXPECT_FALSE(shownAlert()) << "no login question over the running save";
    EXPECT_EQ(navigation->topViewController(), finish);
    ASSERT_TRUE(waitForSaveResult());
    EXPECT_EQ(works().opusArray().size(), 1u);
    passTime(1.4);
    EXPECT_TRUE(finish->popView()->isHidden());
    EXPECT_FALSE(shownAlert());
}

TEST_F(FinishScreenSaveTest, leavingAsksOnlyForAnUnsavedTakeAndReSingingGoesBackToTheSingScreen) {
    singAndFinish(downloaded(kLrcSong), 2.0);
    // Back, then "取消": the review goes on.
    tap(*backButton());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), VLFinishSingViewController::kLeaveQuestion);
    tapAlertButton("取消");
    EXPECT_TRUE(replay());
    // Re-sing, confirmed: back on the sing screen, which starts a new take.
    tap(*finish->resingButton());
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), VLFinishSingViewController::kResingQuestion);
    tapAlertButton("重录");
    passTime(0.6);
    platform::RunLoop::main().runPending();
    EXPECT_FALSE(replay());
    // The same sing screen as before, not a new one.
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(waitForStatus(1));
    // Neither entry is the "0" that a completed save reports.
    EXPECT_EQ(results("VL_SAVE_MUSIC"), (std::vector<std::string>{"-11", "-12"}));

    // A saved take leaves at once.
    sing(2.0);
    tapFinish();
    passTime(1.1);
    platform::RunLoop::main().runPending();
    finish = std::dynamic_pointer_cast<VLFinishSingViewController>(navigation->topViewController());
    ASSERT_TRUE(finish);
    // Sets the state by hand instead of running the saver: the state alone must be enough to let
    // the back button leave without asking.
    finish->recordInfo()->eumLocalState = MyOpusInfo::kLocalStateSaved;
    VLAlertView::resetForTesting();
    tap(*backButton());
    EXPECT_FALSE(shownAlert());
    passTime(1.0);
    EXPECT_FALSE(isPresented());
}

} // namespace
