#include "LiveStandInScenes.h"

#include "SceneRenderer.h"
#include "SceneStandIn.h"

#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/category/NSStringExtended.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebImageCache.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/Controls/VLSegmentedControl.h"
#include "ui/live/VLLiveRoomViewController.h"
#include "ui/messages/MessagesNeighbours.h"

#include <sqlite3.h>

#include <string>

namespace {

constexpr const char* kSeededRoom = "101";
constexpr long kAudienceTab = 2;

devservice::LocalStandIn& liveStandIn() {
    static auto* local = new devservice::LocalStandIn();
    return *local;
}

// Room 101's owner, its administrator and members of every level in the room
// besides the viewer, as their heartbeats keep them there.
void seatSeededMembers(devservice::DevService& service) {
    service.state().withDatabase([](sqlite3* db) {
        sqlite3_exec(db,
                     "INSERT OR REPLACE INTO live_presence (rid, uid, last) SELECT 101, uid, "
                     "CAST(strftime('%s', 'now') AS REAL) FROM users WHERE uid IN ('20001', '20002', "
                     "'20011', '20012', '20013')",
                     nullptr, nullptr, nullptr);
    });
}

// The seeded user Lyra enters room 101 over the stand-in's commands and chat;
// the audience tab shows the member list the service answered.
void buildSeededAudience(UIWindow& window) {
    auto& local = liveStandIn();
    if (!pointAppAtStandIn(local))
        return;
    MessagesNeighbours::install();
    auto& info = LoginManager::defaultManager().loginDataInfo();
    info.uid = "10001";
    info.sid = local.service().state().openSession("10001");
    info.nickName = "Lyra";
    seatSeededMembers(local.service());
    auto room = VLLiveRoomViewController::initWithRid(kSeededRoom);
    auto nav = std::make_shared<UINavigationController>(std::make_shared<UIViewController>());
    // As the app's root navigation: the room draws its own bars.
    nav->setNavigationBarHidden(true);
    window.setRootViewController(nav);
    nav->pushViewController(room, false);
    platform::RunLoop::main().runUntil([&] { return room->memberList().size() >= 6; }, 20);
    room->hideControlBarWithAnimate(false);
    room->segmentedCtrl()->setSelectedSegmentIndex(kAudienceTab);
    room->segmentedControlClick(*room->segmentedCtrl(), kAudienceTab);
    // The members' pictures come from the stand-in's picture host over the network, then fade in.
    platform::RunLoop::main().runUntil(
        [&] {
            for (const auto& member : room->memberList())
                if (!platform::WebImageCache::sharedImageCache().imageFromMemoryCache(
                        stringDecode(member->photo()).value_or("")))
                    return false;
            return true;
        },
        10);
    SceneRenderer::runFor(1.0);
    room->tableView()->layer()->removeAllAnimations();
}

} // namespace

std::vector<ScreenshotScenes::Scene> liveStandInScenes() {
    return {
        {"live-room-audience-seeded",
         "room 101 entered against the stand-in: the audience it answers, each with picture and levels",
         buildSeededAudience},
    };
}
