// The live room's chat as the chat peer writes it, read by a room screen of
// room 100 of the stand-in in process (whose HTTP answers what the elements
// make the room ask): any bytes, cut into reads at each 0xFF, go through the
// cutting into elements, the XML reader and what every kind of element does
// to the room's lists, bars, turn and timers. Nothing crashes.
//
// One room serves the whole run: entered once with the stand-in's enter
// reply, it is entered again with that reply after each input, which drops
// what the input added (chat lines, members, the queue, pending bytes, timers)
// so that libFuzzer sees memory that balances. Only an input that took the
// room away (a kick, a refused join) costs a new room. The window is laid out
// but hidden, so no input pays for drawing it.
#include "SettleRequests.h"
#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/WorkerPool.h"
#include "http/VLHTTPManager.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/TransferWorkers.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/OffscreenWindowHost.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/HUD/VLAlertViewPresenter.h"
#include "ui/live/VLLiveRoomViewController.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace {

// The room without its chat socket: the fuzzer's bytes are the chat. Once an
// enter reply is known, the room takes it instead of asking again.
class FuzzRoom : public VLLiveRoomViewController {
public:
    explicit FuzzRoom(const nlohmann::json* enterReply) : VLLiveRoomViewController("100"), m_reply(enterReply) {}
    void connectChatSocket() override {}
    void fetchEnterRoom() override {
        if (m_reply)
            enterSucceeded(*m_reply);
        else
            VLLiveRoomViewController::fetchEnterRoom();
    }
    using VLLiveRoomViewController::receiveBytes;

private:
    const nlohmann::json* m_reply;
};

struct Stage {
    std::string home;
    std::unique_ptr<devservice::LocalStandIn> standIn;
    std::shared_ptr<platform::VirtualClock> clock;
    std::shared_ptr<platform::OffscreenWindowHost> host;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<FuzzRoom> room;
    nlohmann::json enterReply;
};

void makeHome(Stage& stage) {
    char folder[] = "/tmp/lyrano-fuzz-room-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    stage.home = folder;
    setenv("LYRANO_HOME", folder, 1);
    static std::string created = folder;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(created, ec);
    });
}

void logIn(Stage& stage) {
    auto& service = stage.standIn->service();
    ServiceProfile::setCurrent(ServiceProfile::fromFile(service.effectiveProfilePath()));
    VLHTTPManager::defaultManager().setDeviceIdentityProvider([] {
        return VLDeviceIdentity{"x86_64", "D1CE-ID", "lyrano_ip_3.3.4"};
    });
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = service.state().openSession("10001");
}

void showWindow(Stage& stage) {
    UIScreen::mainScreen().setProfile({{320, 568}, 1});
    stage.clock = platform::RunLoop::main().useVirtualClock();
    stage.host = std::make_shared<platform::OffscreenWindowHost>();
    platform::Compositor::shared().setHost(stage.host);
    stage.window = std::make_shared<UIWindow>();
    stage.window->makeKeyAndVisible();
    // Alerts and notes show as the app shows them.
    VLAlertViewPresenter::install();
    stage.nav = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
    stage.nav->setNavigationBarHidden(true);
    stage.window->setRootViewController(stage.nav);
}

// Pushes a new room screen; the first waits for the stand-in's enter reply,
// which every later one takes at once.
void enter(Stage& stage, bool asked) {
    stage.room = std::make_shared<FuzzRoom>(asked ? &stage.enterReply : nullptr);
    stage.nav->pushViewController(stage.room, false);
    if (!asked)
        stage.clock->advance(0.1);
    auto room = stage.room;
    if (!platform::RunLoop::main().runUntil([room] { return !room->enterRoomInfo().empty(); }, 30))
        std::abort();
}

// Nobody answers the alerts, and they must not pile up over a run: each goes
// as if dismissed, so that what lives while it shows (a count-down's timer)
// ends with it, and the record of what was shown and the answers waited for
// are forgotten.
void closeAlerts() {
    auto& alerts = platform::AlertStack::shared();
    while (auto alert = std::dynamic_pointer_cast<UIAlertView>(alerts.topPanel()))
        alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    alerts.reset();
    VLAlertView::resetForTesting();
}

// Until every transfer thread is idle, for 200 ms at most: a transfer that
// outlasts its answer's patience is not waited for.
void waitForTransferThreads() {
    auto& workers = platform::TransferWorkers::shared();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (workers.idleCount() < workers.workerCount() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

// Lets what an input started end: the requests its elements made are
// answered, and no alert is left for the next input.
void settle(Stage& stage, double seconds) {
    stage.clock->advance(seconds);
    settleRequests();
    // The transfer threads and the stand-in's workers free what a request
    // held after its answer went out, and the stand-in keeps what it heard:
    // all that belongs to this input, or it seems to leave memory behind.
    waitForTransferThreads();
    devservice::WorkerPool::shared().waitUntilIdle(std::chrono::milliseconds(200));
    stage.standIn->service().requests().clear();
    closeAlerts();
}

// Takes the room down as leaving it does; its own delayed steps (a leave
// after a second) run out.
void leave(Stage& stage) {
    stage.room->destroy();
    stage.nav->popToRootViewControllerAnimated(false);
    stage.room.reset();
    settle(stage, 2);
}

Stage& stage() {
    static Stage* made = [] {
        auto* s = new Stage;
        makeHome(*s);
        s->standIn = std::make_unique<devservice::LocalStandIn>();
        if (!s->standIn->started())
            std::abort();
        logIn(*s);
        showWindow(*s);
        enter(*s, false);
        s->enterReply = s->room->enterRoomInfo();
        settle(*s, 2);
        s->window->setHidden(true);
        // A request still answered while the program exits would read the HTTP
        // library's statics as they are destroyed; registered after the first
        // requests made them, this stop runs before they go.
        std::atexit([] { stage().standIn->service().stop(); });
        return s;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Stage& s = stage();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (start <= bytes.size() && !s.room->isDestroyed()) {
        const size_t end = std::min(bytes.find('\xFF', start), bytes.size());
        s.room->receiveBytes(bytes.substr(start, end - start), 0);
        start = end + 1;
    }
    // What the elements started (timers, animations) runs on, the rows they
    // added are laid out, and the requests both made are answered.
    s.clock->advance(0.5);
    platform::RunLoop::main().runPending();
    s.window->layoutIfNeeded();
    settle(s, 0);
    if (s.room->isDestroyed()) {
        leave(s);
        enter(s, true);
    } else {
        s.room->reenterWithSameReply();
    }
    return 0;
}
