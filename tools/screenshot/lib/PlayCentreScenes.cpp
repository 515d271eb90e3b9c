#include "PlayCentreScenes.h"

#include "SceneRenderer.h"
#include "ShellScenes.h"

#include "app/Main/VLMainViewController.h"
#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/ServiceProfile.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/model/OpusInfo.h"
#include "devservice/server/LocalStandIn.h"
#include "http/VLHTTPManager.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "platform/audio/AudioOutputEngine.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NSNumber.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"
#include "ui/Common/Views/VLBarrageView.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/family/FamilyNeighbours.h"
#include "ui/square/SquareNeighbours.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/VLPlayingControlBarView.h"
#include "ui/works/VLUserInfoTableViewCell.h"
#include "ui/works/VLVipSeatCell.h"

namespace {

// Frames in one step of sound: 1024 at 44100 a second is about 23 ms, which is also the finest
// step the scene clock takes in playPlayCentre.
constexpr int kPlayCentrePeriod = 1024;
constexpr int64_t kVideoWork = 5003;
constexpr int64_t kPlayCentreSlideShowWork = 5001;
constexpr int64_t kManyCommentsWork = 5007;

// The app's services against the stand-in, and the play centre installed.
bool preparePlayCentreService() {
    if (!playCentreStandIn().started())
        return false;
    ServiceProfile::setCurrent(ServiceProfile::fromFile(playCentreStandIn().service().effectiveProfilePath()));
    VLHTTPManager::defaultManager().resetForTesting();
    return true;
}

} // namespace

// One stand-in for the scenes of a run, on ports the system picks.
devservice::LocalStandIn& playCentreStandIn() {
    // Made on the first call and kept until the process ends; it is not deleted, so the reference
    // stays valid for callers that run late.
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

// The clock and a stepped sound device together, one period at a time.
void playPlayCentre(platform::VirtualAudioDevice& device, double seconds) {
    // The cast is unchecked: the main run loop must already be running on a VirtualClock.
    auto& clock = static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock());
    // The count is cut down to whole periods, so slightly less time passes than asked: 1 second
    // gives 43.07, thus 43 periods or about 0.998 s, and 0.5 gives 21.
    const int periods = static_cast<int>(seconds * 44100 / kPlayCentrePeriod);
    for (int i = 0; i < periods; ++i) {
        // Time moves before the sound does, and the loop runs last, so that timers now due and
        // work the device caused are handled within the same period.
        clock.advance(double(kPlayCentrePeriod) / 44100);
        // A stopped device takes no frames, but the clock still advances, so menus and animations
        // go on while nothing plays.
        if (device.isRunning())
            device.step(kPlayCentrePeriod);
        platform::RunLoop::main().runPending();
    }
}

void logInPlayCentreListener() {
    // The details go straight into the login manager and no notification is posted. Call this
    // after openPlayCentre, since the app's start-up forgets an earlier login.
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = playCentreStandIn().service().state().openSession("10001");
    info.nickName = "Lyra";
}

// The play centre playing a work, its first-use guides already seen; the
// play-centre folder's and the families folder's screens installed.
std::shared_ptr<NowPlayingSongViewController>
openPlayCentre(UIWindow& window, int64_t work, std::shared_ptr<platform::VirtualAudioDevice>& device) {
    // On this early return device is left as the caller passed it, usually null, so callers must
    // test the result before they use the device.
    if (!preparePlayCentreService())
        return nullptr;
    auto config = DBManagerFactory::getConfigDBManager();
    // Both tips are marked as seen before the screen opens, otherwise a guide could lie over the
    // picture.
    config->setPopPlayViewTip(true);
    config->setShowBarrageTip(true);
    // A fixed seed makes the random choices of the animations repeat from run to run, so that
    // pictures can be compared.
    VLRandomSource::shared().seed(3);
    platform::VirtualAudioDevice::Options options;
    // In step mode the sound moves on when playPlayCentre steps it, not by itself, which ties
    // playback to the scene clock.
    options.mode = platform::VirtualAudioDevice::Mode::Step;
    options.periodFrames = kPlayCentrePeriod;
    device = std::make_shared<platform::VirtualAudioDevice>(options);
    // The device has to be in place before the work is opened, as playback starts during the wait
    // below.
    platform::AudioOutputEngine::shared().setDevice(device);
    // The square is the tab screen a swipe uncovers.
    auto main = buildSceneShell(window, [] {
        // The shell is handed these installers to run as part of its set-up, before the play
        // centre is asked for.
        NowPlayingSongViewController::installInNeighbours();
        FamilyNeighbours::install();
        SquareNeighbours::install();
    });
    // The play centre takes a list of work ids as text and a start index; here the list has one
    // entry, such as "5001" at index 0.
    main->showPlayCenterViewControllerWithWidArray({std::to_string(work)}, 0);
    auto center = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
    // The wait ends at its limit of 30 even if nothing plays, and the controller is returned
    // either way: a result that is not null does not prove that playback began.
    platform::RunLoop::main().runUntil(
        [&] { return center && center->player() && center->player()->GetPlayStatus() == 1; }, 30);
    return center;
}

namespace {

void buildPlayCentreVideo(UIWindow& window) {
    std::shared_ptr<platform::VirtualAudioDevice> device;
    if (openPlayCentre(window, kVideoWork, device))
        playPlayCentre(*device, 2.5);
}

// The slide-show work with its menus up, or after they hid themselves.
void buildPlayCentreMenus(UIWindow& window, bool hidden) {
    std::shared_ptr<platform::VirtualAudioDevice> device;
    // One second leaves the menu bars still up; five seconds is long enough for them to hide
    // themselves.
    if (openPlayCentre(window, kPlayCentreSlideShowWork, device))
        playPlayCentre(*device, hidden ? 5 : 1);
}

// The forty-comment work a few seconds in, its bubbles flying over the picture.
void buildPlayCentreBarrage(UIWindow& window) {
    // The switch is set before the play centre opens, so that it is already on when the work
    // loads.
    VLConfig::parseConfigWithString("kConfigOpenBarrage=YES");
    std::shared_ptr<platform::VirtualAudioDevice> device;
    auto center = openPlayCentre(window, kManyCommentsWork, device);
    if (!center)
        return;
    auto barrage = center->imgPlayerView()->barrageView();
    // The comments arrive by request, so the six seconds of flight are counted from the moment the
    // barrage has some data.
    platform::RunLoop::main().runUntil([&] { return barrage->dataArray().size() > 0; }, 10);
    playPlayCentre(*device, 6);
}

// Half way through a swipe to the right: off the stack, turned about the far centre.
void buildPlayCentreSwipe(UIWindow& window) {
    std::shared_ptr<platform::VirtualAudioDevice> device;
    auto center = openPlayCentre(window, kPlayCentreSlideShowWork, device);
    if (!center)
        return;
    playPlayCentre(*device, 1);
    auto navigation = VLAppDelegate::rootNavController();
    // The pop is not animated, so the controller is off the stack at once. Its view is then laid
    // over the navigation view by hand, leaving the tab screen visible beneath.
    navigation->popViewControllerAnimated(false);
    navigation->view()->addSubview(center->view());
    // The angle is derived from the distance swiped: in a window 320 wide the finger would have
    // moved 160.
    center->transformRotate(center->getRotateRadian(window.bounds().size.width / 2));
}

// The tab bar with sharing (and the new-year badge over the share button) or without.
void buildPlayCentreTabs(UIWindow& window, bool sharing) {
    // Both keys are written in either case, so a value set by an earlier scene of the run cannot
    // carry over.
    VLConfig::parseConfigWithString(sharing ? "EnableShare=YES\nEnableHappyNewYear=YES"
                                            : "EnableShare=NO\nEnableHappyNewYear=NO");
    std::shared_ptr<platform::VirtualAudioDevice> device;
    if (openPlayCentre(window, kPlayCentreSlideShowWork, device))
        playPlayCentre(*device, 1);
}

// The singer card of a followed singer with a family badge, scrolled under the picture.
void buildPlayCentreSingerCard(UIWindow& window) {
    std::shared_ptr<platform::VirtualAudioDevice> device;
    auto center = openPlayCentre(window, 5004, device);
    if (!center)
        return;
    playPlayCentre(*device, 1);
    // The follow state is put directly on the cell, without a request, so the card does not depend
    // on who is logged in.
    center->userInfoCell()->setFollowState(true);
    // Scrolling up by half the window's width brings the card under the picture, 160 in a window
    // 320 wide.
    center->tableView()->setContentOffset(CGPointMake(0, window.bounds().size.width / 2));
}

// Three givers in the rows the play centre lists them in.
class VipSeatSource : public UITableViewDataSource, public UITableViewDelegate {
public:
    long numberOfRowsInSection(UITableView&, long) override { return static_cast<long>(m_seats.size()); }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override {
        return VLVipSeatCell::getCellHeight();
    }
    // A new cell is made for each row, with no reuse. The last argument marks the final seat: with
    // three seats it is true for row 2 and false for rows 0 and 1.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView&, NSIndexPath path) override {
        auto cell = std::make_shared<VLVipSeatCell>("seat");
        cell->updateCellWithSeat(m_seats[path.row], path.row,
                                 path.row + 1 == static_cast<long>(m_seats.size()));
        return cell;
    }

private:
    // The entries differ on purpose in what they hold: one has a family badge and a gift count,
    // the others leave those keys out, and percent-encoded text stands beside plain names.
    std::vector<nlohmann::json> m_seats = {
        {{"name", "Dee"},
         {"badge", "%E6%98%9F"},
         {"fid", 1},
         {"richlevel", 9},
         {"gid", 11},
         {"gnum", 1500},
         {"cost", 300}},
        {{"name", "%E5%B0%8F%E6%98%8E"}, {"richlevel", 4}, {"gid", 0}, {"cost", 120}},
        {{"name", "Lyra"}, {"richlevel", 2}, {"gid", 0}, {"cost", 5}}};
};

void buildVipSeats(UIWindow& window) {
    buildSceneShell(window, FamilyNeighbours::install);
    // Static, so that the source outlives this function: the table is still drawn after the
    // builder has returned.
    static auto source = std::make_shared<VipSeatSource>();
    auto table = std::make_shared<UITableView>(window.bounds());
    table->setDataSource(source);
    table->setTableDelegate(source);
    table->setBackgroundColor(UIColor::whiteColor());
    table->setSeparatorStyle(UITableViewCellSeparatorStyle::None);
    window.addSubview(table);
    table->reloadData();
}

std::shared_ptr<OpusInfo> sceneWork() {
    auto opus = std::make_shared<OpusInfo>();
    opus->kid = 5001;
    opus->title = "Moon River 月光河";
    opus->uname = "Bo 波";
    return opus;
}

// The tab screen with its floating bar open over it.
void buildBar(UIWindow& window, const std::function<void(VLPlayingControlBarView&)>& fill) {
    // The square is the tab screen under the bar.
    auto main = buildSceneShell(window, [] {
        NowPlayingSongViewController::installInNeighbours();
        SquareNeighbours::install();
    });
    // Called for its effect, to have the view loaded before the bar is fetched from the
    // controller.
    main->view();
    auto bar = std::dynamic_pointer_cast<VLPlayingControlBarView>(main->playingCtrlBar());
    if (!bar)
        return;
    // The content is set before the bar opens, so the half second that follows shows it opening
    // with its final text.
    fill(*bar);
    main->showPlayControlBar();
    SceneRenderer::runFor(0.5);
}

} // namespace

std::vector<ScreenshotScenes::Scene> playCentreScenes() {
    return {
        {"play-centre-video",
         "the play centre playing the video work: its picture, the lyric strip, the progress bar and the "
         "duration",
         buildPlayCentreVideo},
        {"play-centre-menus", "the play centre on the four-picture work with its menu bars shown",
         [](UIWindow& window) { buildPlayCentreMenus(window, false); }},
        {"play-centre-menus-hidden", "the same after the menu bars hid themselves",
         [](UIWindow& window) { buildPlayCentreMenus(window, true); }},
        {"play-centre-barrage", "the forty-comment work with barrage bubbles flying over its picture",
         buildPlayCentreBarrage},
        {"play-centre-swipe", "the play centre half way through a swipe, turned about its far centre",
         buildPlayCentreSwipe},
        {"play-centre-tabs-share", "the tab bar with the share button and the animated new-year badge",
         [](UIWindow& window) { buildPlayCentreTabs(window, true); }},
        {"play-centre-tabs-review", "the tab bar without sharing: gift and comment only",
         [](UIWindow& window) { buildPlayCentreTabs(window, false); }},
        {"play-centre-singer-card", "the singer card of a followed singer with a family badge",
         buildPlayCentreSingerCard},
        {"vip-seats", "three VIP seats: places, givers with badge and level, coins spent", buildVipSeats},
        {"playing-bar-nothing", "the floating bar opened before anything played",
         [](UIWindow& window) { buildBar(window, [](VLPlayingControlBarView&) {}); }},
        {"playing-bar-loading", "the floating bar while a list loads",
         [](UIWindow& window) {
             buildBar(window, [](VLPlayingControlBarView& bar) { bar.updateWithPlayerLoading(); });
         }},
        {"playing-bar-work", "the floating bar showing the work playing with its pause button",
         [](UIWindow& window) {
             buildBar(window, [](VLPlayingControlBarView& bar) { bar.updateWithOpusInfo(sceneWork()); });
         }},
        {"playing-bar-paused", "the floating bar on a paused work with its play button",
         [](UIWindow& window) {
             buildBar(window, [](VLPlayingControlBarView& bar) {
                 bar.updateWithOpusInfo(sceneWork());
                 // The work is set first and the state change follows, which turns the button to
                 // play while the title stays.
                 bar.playStateDidChanged(NSNumber::numberWithBool(false));
             });
         }},
    };
}
