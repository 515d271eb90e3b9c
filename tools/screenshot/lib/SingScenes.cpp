/*
 * Plays singing takes on a stepped clock and stops them at the moment to be drawn. Most scenes
 * take a song and an audio device from SingStage, present the sing screen and let a number of
 * seconds pass; finishAfter carries that on to the finish screen, and finishWithCard on to the
 * score card. The device goes in before the screen is presented, because the screen starts its
 * recorder then. The seconds are measured against delays in the screens, so a changed number can
 * end a scene before or after the thing it shows. The tuning panel scenes skip all this and fill
 * CRecordTask directly.
 */
#include "SingScenes.h"

#include "SingStage.h"

#include "base/account/LoginManager.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/MySongInfo.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/SyntheticCameraSource.h"
#include "platform/media/VideoCamera.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIWindow.h"
#include "ui/sing/VLFinishSingViewController.h"
#include "ui/sing/VLShowScoreView.h"
#include "ui/sing/VLSingViewController.h"
#include "ui/sing/VLTurningAideView.h"
#include "ui/songs/DownloadRequestManager.h"

namespace {

// The 20 seconds pass in audio periods, not in real time, so the lyric and the pitch band stand at
// the same place on each run.
void buildRoadSongAt20(UIWindow& window) {
    auto song = SingStage::roadSong(true);
    auto device = SingStage::steppedDevice();
    SingStage::present(window, song, false);
    SingStage::sing(*device, 20);
}

// A null song means singing freely, which is why no song is prepared.
void buildFreeSinging(UIWindow& window) {
    auto device = SingStage::steppedDevice();
    SingStage::present(window, nullptr, false);
    SingStage::sing(*device, 3.5);
}

// Sings, finishes with the button's flip, and lets the review run a little:
// less than the second after which the score card or the login question comes.
std::shared_ptr<VLFinishSingViewController> finishAfter(std::shared_ptr<MySongInfo> song, double seconds,
                                                        platform::VirtualAudioDevice& device,
                                                        UIWindow& window) {
    // The song is moved into the screen, so this function must not use it after this line.
    auto screen = SingStage::present(window, std::move(song), false);
    SingStage::sing(device, seconds);
    screen->finishRecordClick();
    // Long enough for the flip to end and the finish screen to come up. Work queued on the main
    // loop is then run before time moves on, and the last 0.7 s are the review. The result can be
    // null, which the callers that use it check.
    SingStage::sing(device, 1.1);
    platform::RunLoop::main().runPending();
    SingStage::sing(device, 0.7);
    return screen->finishViewController();
}

// The returned screen is not needed: it stays in the window's tree.
void buildFinishSong(UIWindow& window) {
    auto device = SingStage::steppedDevice();
    finishAfter(SingStage::roadSong(true), 20, *device, window);
}

void buildFinishFree(UIWindow& window) {
    auto device = SingStage::steppedDevice();
    finishAfter(nullptr, 12, *device, window);
}

void buildSaveOverlay(UIWindow& window) {
    auto device = SingStage::steppedDevice();
    auto finish = finishAfter(SingStage::roadSong(true), 12, *device, window);
    if (!finish)
        return;
    // The wait after this ends when the record's local state is no longer 0, or at its limit of
    // 60, and the scene goes on in both cases. Stepping the clock would not help the saver along,
    // but the overlay's last animation needs it, hence the sing call at the end.
    finish->saveRecord();
    // The saver works in real time; the overlay then says it is done.
    platform::RunLoop::main().runUntil([&] { return finish->recordInfo()->eumLocalState != 0; }, 60);
    SingStage::sing(*device, 0.8);
}

// The finish screen with the card as it opens it for a logged-in user: the
// score handed over, three in four singers beaten.
std::shared_ptr<VLFinishSingViewController> finishWithCard(std::shared_ptr<MySongInfo> song, double seconds,
                                                           platform::VirtualAudioDevice& device,
                                                           UIWindow& window) {
    // Set before the take, because the finish screen looks at the login when it chooses between
    // the score card and the login question. The values stay in memory after the scene.
    auto& user = LoginManager::defaultManager().loginDataInfo();
    user.uid = "10001";
    user.sid = "scene";
    user.nickName = "lyra";
    auto finish = finishAfter(std::move(song), seconds, device, window);
    if (!finish)
        return nullptr;
    // These go in between the review's 0.7 s and the full second at which the card opens. The 0.8
    // s that follow bring the total to 1.5 s, past that point, so the card opens with both
    // numbers. 75 stands for the three in four beaten.
    finish->setTotalPoint(426);
    finish->recordInfo()->uiDefeat = 75;
    // The share button's own call, a second after the screen appeared, opens the card.
    SingStage::sing(device, 0.8);
    return finish;
}

// Null when there was no finish screen, so a caller has one thing to check.
std::shared_ptr<VLShowScoreView> showCard(std::shared_ptr<MySongInfo> song, double seconds,
                                          platform::VirtualAudioDevice& device, UIWindow& window) {
    auto finish = finishWithCard(std::move(song), seconds, device, window);
    return finish ? finish->showScoreView() : nullptr;
}

// The score card that came up by itself closed with a tap, then the tuning
// button tapped on the finish screen of a song take: the sheet has slid up
// over the score, the lyric and the review bar, then dimmed them.
void buildFinishTuning(UIWindow& window) {
    auto device = SingStage::steppedDevice();
    auto finish = finishWithCard(SingStage::roadSong(true), 20, *device, window);
    if (!finish)
        return;
    // The card has to be gone before the button is tapped. kMoveSeconds is its slide, and 0.2 s
    // more make sure the slide has ended.
    finish->showScoreView()->tapGestureClick();
    SingStage::sing(*device, VLShowScoreView::kMoveSeconds + 0.2);
    // Sent as the control's own event, so the handler attached to the button runs as it would
    // under a finger.
    finish->turnButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    SingStage::sing(*device, 0.9);
}

void buildScoreCardSheet(UIWindow& window) {
    auto device = SingStage::steppedDevice();
    auto card = showCard(SingStage::roadSong(true), 12, *device, window);
    if (!card)
        return;
    card->shareButton()->sendActionsForControlEvents(UIControlEventTouchUpInside);
    SingStage::sing(*device, 0.8);
}

void buildVideoWaiting(UIWindow& window) {
    auto song = SingStage::roadSong(true);
    auto device = SingStage::steppedDevice();
    // Static, so the lambda below can return it without a capture, and so it lives as long as the
    // source maker, which stays installed after the scene. The recorder and the sing call must
    // share this one camera, or the frames stepped here would not reach the picture.
    static auto camera = std::make_shared<platform::SyntheticCameraSource>(
        platform::SyntheticCameraSource::Options{true, std::nullopt});
    platform::VideoCamera::setSourceMaker([] { return camera; });
    // The source maker is in place by now, as a video screen asks for its camera once it is
    // presented. The camera is passed to sing as well, which steps its frames along with the
    // audio.
    SingStage::present(window, song, true);
    SingStage::sing(*device, 1.2, camera.get());
}

void buildDownloadOverlay(UIWindow& window) {
    // The accompaniment is not on disk yet: the screen asks for it at once.
    auto song = SingStage::roadSong(true);
    // Path and status both change: roadSong marks the song as downloaded and gives it a real file,
    // and either one left alone would contradict the other.
    song->acSongPath = SingStage::scratchFolder() + "/ac_not_yet.wav";
    song->status = MySongInfo::kStatusNone;
    SingStage::present(window, song, false);
    // Posted after the screen is up, so it is listening, and with the rid of its own song, so it
    // can tell the progress is meant for it. Progress is a fraction: 0.45 is 45 %.
    NSNotificationCenter::defaultCenter().postNotificationName(
        DownloadRequestManager::kAccompanySongProgress, nullptr,
        {{DownloadRequestManager::kRidKey, song->rid}, {DownloadRequestManager::kProgressKey, 0.45f}});
}

void buildOriginalBar(UIWindow& window) {
    // False leaves the original vocal's path pointing at a file that is not written, so the
    // original still has to be downloaded and the bar has a reason to show.
    auto song = SingStage::roadSong(false);
    auto device = SingStage::steppedDevice();
    SingStage::present(window, song, false);
    SingStage::sing(*device, 6);
    // The original vocal on its way, at 60 %.
    NSNotificationCenter::defaultCenter().postNotificationName(
        DownloadRequestManager::kOriginalSongProgress, nullptr,
        {{DownloadRequestManager::kRidKey, song->rid}, {DownloadRequestManager::kProgressKey, 0.6f}});
}

// The take the panel shows: a song, the accompaniment a little up, the voice
// down, the second echo preset.
void songTake() {
    // One process-wide task, which the panel reads, so it is filled before the panel is made. The
    // offset is set to 0 explicitly because an earlier take may have left another value.
    CRecordTask& task = CRecordTask::GetInstance();
    task.SetSongPaths("ac_1007.mp3", "or_1007.mp3");
    task.SetAccompanyVolume(0.7f);
    task.SetSingVolume(0.4f);
    task.SetEchoType(2);
    task.SetVoiceOffset(0);
}

// Goes into the window before the panel, since later subviews lie on top.
void addSingBackground(UIWindow& window) {
    auto background = std::make_shared<UIImageView>(window.bounds());
    background->setImage(imageFromCacheWithName("s_clearSingBackground"));
    background->setContentMode(UIViewContentMode::ScaleAspectFill);
    window.addSubview(background);
}

// True gives the sheet of the sing screen, with the echo presets and the locked voice row; false
// gives that of the finish screen, with the voice offset.
void buildTuningPanel(UIWindow& window, bool needHeadSet) {
    songTake();
    addSingBackground(window);
    window.addSubview(VLTurningAideView::initWithNeedHeadSet(needHeadSet));
}

} // namespace

// Builders that take just the window stand in the table directly; lambdas supply the song, the
// seconds or the flag where one builder serves two scenes.
std::vector<ScreenshotScenes::Scene> singScenes() {
    return {
        {"sing-road-song",
         "the sing screen 20 s into the road song: artist picture, full-screen lyric, pitch band",
         buildRoadSongAt20},
        {"sing-free", "the sing screen singing freely: disc and level meter, the retake button",
         buildFreeSinging},
        {"sing-video-waiting",
         "a video take's waiting step: camera picture, start button and the filter strip", buildVideoWaiting},
        {"sing-download", "the sing screen downloading its song's accompaniment under the overlay",
         buildDownloadOverlay},
        {"sing-original-bar", "the original vocal downloading in the bar over its button", buildOriginalBar},
        {"finish-song", "the finish screen after 20 s of the road song: score, defeat line, lyric, review",
         buildFinishSong},
        {"finish-free", "the finish screen after free singing: spinning disc and level meter",
         buildFinishFree},
        {"finish-save-overlay", "the finish screen's save overlay at the end of a save", buildSaveOverlay},
        {"score-card-song", "the score card of a song take: picture, name, song, score and the share beaten",
         [](UIWindow& window) {
             auto device = SingStage::steppedDevice();
             showCard(SingStage::roadSong(true), 12, *device, window);
         }},
        {"score-card-free", "the shorter score card of free singing",
         [](UIWindow& window) {
             // The null song makes this a free take, and with it the shorter card.
             auto device = SingStage::steppedDevice();
             showCard(nullptr, 12, *device, window);
         }},
        {"score-card-sheet", "the score card's share sheet: WeChat, its timeline, QQ, Qzone and Weibo",
         buildScoreCardSheet},
        {"tuning-panel",
         "the sing screen's tuning sheet without a headset: both volumes, five echo presets, the voice row "
         "locked",
         [](UIWindow& window) { buildTuningPanel(window, true); }},
        {"tuning-panel-finish", "the finish screen's tuning sheet: both volumes and the voice offset",
         [](UIWindow& window) { buildTuningPanel(window, false); }},
        {"finish-tuning",
         "the tuning sheet over the finish screen of the road song, score and lyric under it",
         buildFinishTuning},
    };
}
