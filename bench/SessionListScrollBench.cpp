// The session list on a 375 x 667 point window at scale 2: 500 sessions whose
// last messages hold faces; each frame moves the list by a few points and
// renders. Each frame is timed on its own: the median under 4 ms.
#include "base/model/SessionInfo.h"
#include "bench/PhoneStage.h"
#include "bench/TailTiming.h"
#include "platform/foundation/NSDate.h"
#include "platform/ui/UITableView.h"
#include "ui/messages/VLMessageListViewController.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLSessionManager.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <string>

namespace {

// Sizes the timing and sets the iteration count too, so the samples come to one per iteration.
constexpr int kFrames = 2000;
constexpr int kSessions = 500;

// Dealt out by i % 4, so one row in four is a face alone and one in four mixes Chinese with Latin
// text.
const char* const kLines[] = {
    "今晚一起唱《甜蜜蜜》吗？[微笑]",
    "好呀[大笑][大笑] 八点房间见",
    "昨天那首 Moon River 的高音你是怎么唱上去的？[惊讶]",
    "[微笑]",
};

void BM_SessionListScrollFrame(benchmark::State& state) {
    PhoneStage stage;
    auto sessions = VLMessageManagerFactory::getSessionManager();
    // The session manager is reached through a factory and outlives this function, so its list is
    // emptied before filling and again at the end.
    sessions->setSessionArray(std::make_shared<VLSessionManager::SessionList>());
    const double now = NSDate::now();
    for (int i = 0; i < kSessions; ++i) {
        auto session = std::make_shared<SessionInfo>();
        session->sessionID = std::to_string(20000 + i);
        session->senderNickname = "歌友" + std::to_string(i);
        session->senderAvatarUrl = "";
        session->lastMessage = kLines[i % std::size(kLines)];
        // Each session is ten minutes older than the one before: the last, i = 499, lies 299,400 s
        // back, about three and a half days. The rows therefore carry dates from several days.
        session->lastDate = now - i * 600.0;
        session->unreadCount = i % 3;
        sessions->addSession(session);
    }
    auto list = std::make_shared<VLMessageListViewController>();
    list->setMessageType(0);
    stage.window->setRootViewController(list);
    auto& table = *list->tableView();
    // Loading the rows and drawing the first frame happen ahead of the loop, which keeps their
    // cost out of the samples.
    table.reloadData();
    PhoneStage::renderFrame();
    double y = 0;
    TailTiming timing(kFrames);
    for (auto _ : state)
        timing.time([&] { PhoneStage::scrollFrame(table, y); });
    // The limits are in seconds and stand for the median, the 99th percentile and the worst; 1e3
    // turns them into milliseconds. The median alone has a goal here.
    timing.reportAgainstGoal(state, "ms", 1e3, {0.004, 0, 0});
    stage.window->setRootViewController(nullptr);
    sessions->setSessionArray(std::make_shared<VLSessionManager::SessionList>());
}
BENCHMARK(BM_SessionListScrollFrame)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
