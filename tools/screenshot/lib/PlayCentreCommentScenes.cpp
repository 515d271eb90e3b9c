#include "PlayCentreCommentScenes.h"

#include "PlayCentreScenes.h"
#include "SceneRenderer.h"

#include "base/ServiceProfile.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/community/CommunityStore.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "ui/works/NowPlayingSongViewController.h"

namespace {

// Seventy seconds long and without comments of its own in the seed.
constexpr int64_t kCommentedWork = 5006;
// The listener's own work, one comment on it by Bo.
constexpr int64_t kOwnWork = 5002;

// Comments with faces, replies and one long enough to wrap, oldest first.
constexpr const char* kSceneComments = R"(INSERT OR IGNORE INTO comments (id, wid, uid, pid, content, created, level) VALUES
  (7001, 5006, '10002', 0, '好听！[微笑][大笑]', strftime('%s', 'now') - 86400 * 3, 8),
  (7002, 5006, '10003', 7001, '谢谢[微笑]', strftime('%s', 'now') - 86400 * 2, 2),
  (7003, 5006, '10004', 0,
   '这首歌唱得真有感觉，尤其是副歌那一段，高音很稳，气息也很足，期待你的下一首作品！', strftime('%s', 'now') - 7200, 9),
  (7004, 5006, '10005', 0, '再来一首 [撇嘴]', strftime('%s', 'now') - 1800, 1),
  (7005, 5006, '10006', 7003, '同意楼上 [惊讶]', strftime('%s', 'now') - 600, 4),
  (7006, 5006, '10001', 0, '我也来听听', strftime('%s', 'now') - 60, 5))";

// The play centre on a work, its comments in and scrolled up under the top.
std::shared_ptr<NowPlayingSongViewController> openComments(UIWindow& window, int64_t work) {
    if (!playCentreStandIn().started())
        return nullptr;
    devservice::CommunityStore(playCentreStandIn().service().state()).execute(kSceneComments);
    std::shared_ptr<platform::VirtualAudioDevice> device;
    auto center = openPlayCentre(window, work, device);
    if (!center)
        return nullptr;
    platform::HttpClient::shared().setResolveMap(ServiceProfile::current()->resolveMap());
    // The start-up forgot any login: the listener logs in and the work loads
    // again, so that the detail tells what she spent.
    logInPlayCentreListener();
    center->fastForwardBtnClick();
    platform::RunLoop::main().runUntil(
        [&] {
            return center->player() && center->player()->GetPlayStatus() == 1 && center->currentPage() == 2 &&
                   !center->commentArray().empty();
        },
        30);
    auto& table = *center->tableView();
    table.layoutIfNeeded();
    const double top = table.rectForSection(NowPlayingSongViewController::kVipTitleSection).origin.y;
    table.setContentOffset(CGPointMake(0, top));
    // The pictures of the rows arrive from the stand-in's picture host.
    playPlayCentre(*device, 1);
    return center;
}

// The sheet a tap on a comment row opens.
void openSheet(NowPlayingSongViewController& center, long row) {
    auto& table = *center.tableView();
    static_cast<UITableViewDelegate&>(center).didSelectRowAtIndexPath(
        table, NSIndexPath::indexPathForRow(row, NowPlayingSongViewController::kCommentSection));
    SceneRenderer::runFor(0.5);
}

} // namespace

std::vector<ScreenshotScenes::Scene> playCentreCommentScenes() {
    return {
        {"play-centre-comments",
         "the play centre's list under the card: the VIP strip with the listener's spending, the empty seats, "
         "the comment strip and comments with faces, replies and grey and white rows",
         [](UIWindow& window) { openComments(window, kCommentedWork); }},
        {"play-centre-comment-sheet", "a listener's sheet on another's comment: reply, home page, cancel",
         [](UIWindow& window) {
             if (auto center = openComments(window, kCommentedWork))
                 openSheet(*center, 1);
         }},
        {"play-centre-comment-sheet-owner",
         "the owner's sheet on a listener's comment: reply, home page, delete, cancel",
         [](UIWindow& window) {
             if (auto center = openComments(window, kOwnWork))
                 openSheet(*center, 0);
         }},
    };
}
