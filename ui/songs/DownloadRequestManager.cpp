/*
 * Runs song downloads from two lists: a queue worked through in order and a set of direct tasks
 * started at once. Starts of the accompaniment pass through startDownloadTask, which checks space,
 * network and the mobile-data warning before beginDownload. Each task reports back through the
 * delegate methods, which update MySongManager, post notifications and, when an accompaniment
 * ends, call startNextTask. The queue therefore moves on only if a finished, paused or cancelled
 * task has left the downloading state before that call.
 */
#include "ui/songs/DownloadRequestManager.h"

#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLLog.h"
#include "base/alert/VLAlertView.h"
#include "base/db/CacheManagerFactory.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "http/VLHTTPManager.h"
#include "platform/net/Reachability.h"
#include "ui/songs/MySongManager.h"
#include "ui/songs/VLDownloadTask.h"

#include <algorithm>
#include <any>

namespace {

// Positions of the alert's buttons in the order askAboutMobileData passes them. The third, cancel,
// has index 2 and needs no constant.
constexpr long kContinueButton = 0;
constexpr long kFreeSingButton = 1;

} // namespace

const std::shared_ptr<DownloadRequestManager>& DownloadRequestManager::defaultManager() {
    // Must be owned by a shared_ptr, because makeTask and the warning use weak_from_this.
    static const auto manager = std::make_shared<DownloadRequestManager>();
    return manager;
}

void DownloadRequestManager::installInCacheManagerFactory() {
    // The provider calls defaultManager when asked, so installing it does not yet create the
    // manager.
    CacheManagerFactory::setDownloadRequestManagerProvider([] { return defaultManager(); });
}

int64_t DownloadRequestManager::notificationRid(const NSNotification& notification) {
    auto found = notification.userInfo.find(kRidKey);
    if (found == notification.userInfo.end())
        return 0;
    // any_cast matches the exact type only, so an int64_t and a plain int need separate tries.
    // Another type gives 0, as a missing key does.
    if (const auto* rid = std::any_cast<int64_t>(&found->second))
        return *rid;
    if (const auto* rid = std::any_cast<int>(&found->second))
        return *rid;
    return 0;
}

float DownloadRequestManager::notificationProgress(const NSNotification& notification) {
    auto found = notification.userInfo.find(kProgressKey);
    if (found == notification.userInfo.end())
        return 0;
    // post stores a float; a double is accepted from other senders and narrowed.
    if (const auto* progress = std::any_cast<float>(&found->second))
        return *progress;
    if (const auto* progress = std::any_cast<double>(&found->second))
        return static_cast<float>(*progress);
    return 0;
}

void DownloadRequestManager::post(const char* name, int64_t rid) {
    // The id goes in as int64_t, the type notificationRid tries first.
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, {{kRidKey, rid}});
}

void DownloadRequestManager::post(const char* name, int64_t rid, float progress) {
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr,
                                                               {{kRidKey, rid}, {kProgressKey, progress}});
}

int64_t DownloadRequestManager::ridOf(const VLDownloadTask& task) {
    return task.mySongInfo()->rid;
}

// Returns the first match, so with two tasks for one song the earlier one is found.
std::shared_ptr<VLDownloadTask> DownloadRequestManager::findTask(const Tasks& tasks, int64_t rid) {
    for (const auto& task : tasks)
        if (ridOf(*task) == rid)
            return task;
    return nullptr;
}

std::shared_ptr<VLDownloadTask> DownloadRequestManager::makeTask(const std::shared_ptr<SongInfo>& song) {
    auto task = VLDownloadTask::initWithSongInfo(song);
    // A weak pointer, since the manager owns its tasks and a strong one back would form a cycle.
    task->setDelegate(weak_from_this());
    return task;
}

void DownloadRequestManager::removeTask(const std::shared_ptr<VLDownloadTask>& task) {
    // Compares pointers, not song ids, so another task for the same song survives. A list without
    // the task is left unchanged.
    std::erase(m_downloadTaskQueue, task);
    std::erase(m_randomTaskArray, task);
}

bool DownloadRequestManager::isDirect(const std::shared_ptr<VLDownloadTask>& task) const {
    return std::find(m_randomTaskArray.begin(), m_randomTaskArray.end(), task) != m_randomTaskArray.end();
}

void DownloadRequestManager::createOneDownloadTask(const std::shared_ptr<SongInfo>& song) {
    if (!song)
        return;
    VLLOG("%@ 进入下载队列.", song->name);
    // A song whose start was refused still waits in the queue; a second task
    // for it would fetch the song again after the first one completed.
    auto waiting = findTask(m_downloadTaskQueue, song->rid);
    // Only a waiting task stops a new one. A task can remain in the queue after its accompaniment
    // is done, and that must not keep the song from being queued again.
    if (!waiting || waiting->state() != VLDownloadTask::kStateWaiting)
        m_downloadTaskQueue.push_back(makeTask(song));
    // Runs even when nothing was added, which gives a start refused earlier another try.
    startNextTask();
}

void DownloadRequestManager::startNextTask() {
    // Works on a copy because a start can change the queue while the loop is running.
    const Tasks queue = m_downloadTaskQueue;
    for (const auto& task : queue) {
        // Blocks only the tasks behind it. Tasks that are neither downloading nor waiting are
        // passed over.
        if (task->state() == VLDownloadTask::kStateDownloading) {
            VLLOG("%@在下载中,等待下载.", task->mySongInfo()->name);
            return;
        }
        if (task->state() == VLDownloadTask::kStateWaiting) {
            // One attempt per call: if it is refused, the tasks behind it are not tried.
            startDownloadTask(task);
            return;
        }
    }
}

bool DownloadRequestManager::startDownloadTask(const std::shared_ptr<VLDownloadTask>& task) {
    if (!task)
        return false;
    // Both sides count mebibytes: 19 is refused and 20 passes.
    if (freeDiskSpaceInBytes() < kLeastFreeMebibytes) {
        VLAlertView::shareAlertView().showTipAlert(kNoSpaceTip);
        return refuseStart(task);
    }
    const int reachability = VLHTTPManager::defaultManager().getCurrentReachabilityStatus();
    if (reachability == platform::Reachability::kNotReachable) {
        VLAlertView::shareAlertView().showTipAlert(kNoNetworkTip);
        return refuseStart(task);
    }
    // The stored flag means that the warning has already been shown, so it is asked for only while
    // the flag is false.
    if (reachability == platform::Reachability::kViaWWAN &&
        !DBManagerFactory::getConfigDBManager()->isShowDownMusicTip())
        return askAboutMobileData(task);
    beginDownload(task);
    return true;
}

void DownloadRequestManager::beginDownload(const std::shared_ptr<VLDownloadTask>& task) {
    task->start();
    MySongManager::defaultManager()->startMySongById(ridOf(*task));
    // Posted last, after the task has been started and the my-songs entry told.
    post(kAccompanySongStart, ridOf(*task));
}

bool DownloadRequestManager::refuseStart(const std::shared_ptr<VLDownloadTask>& task) {
    const int64_t rid = ridOf(*task);
    // A direct task left behind would make every later start of the song
    // answer YES without fetching anything; a queued one waits for its turn.
    if (isDirect(task))
        removeTask(task);
    // Queued and direct songs report the refusal alike; the my-songs entry is then set to paused.
    post(kAccompanySongFailed, rid);
    MySongManager::defaultManager()->pauseMySongById(rid);
    return false;
}

// Used after the user turned the download down. Unlike refuseStart it leaves the my-songs entry
// alone; a queued task stays in the queue.
void DownloadRequestManager::declineStart(const std::shared_ptr<VLDownloadTask>& task) {
    if (isDirect(task))
        removeTask(task);
    post(kAccompanySongFailed, ridOf(*task));
}

bool DownloadRequestManager::askAboutMobileData(const std::shared_ptr<VLDownloadTask>& task) {
    std::weak_ptr<DownloadRequestManager> weak = weak_from_this();
    // The alert can outlive the manager, so that is held weakly. The task is held strongly, so its
    // state can still be checked when the answer comes.
    const bool shown = VLAlertView::shareAlertView().showChoiceAlertWithButtons(
        kCellularWarning, "继续", "去清唱", "取消", [weak, task](long buttonIndex) {
            if (auto self = weak.lock())
                self->answerMobileDataWarning(task, buttonIndex);
        });
    // Another choice is still open: the warning did not appear, so it still
    // counts as never shown, and nothing starts without an answer.
    if (!shown)
        return refuseStart(task);
    // Set as soon as the warning appears, whatever the answer will be, so later starts go ahead
    // without asking.
    DBManagerFactory::getConfigDBManager()->setShowDownMusicTip(true);
    return true;
}

void DownloadRequestManager::answerMobileDataWarning(const std::shared_ptr<VLDownloadTask>& task,
                                                     long buttonIndex) {
    if (buttonIndex == kContinueButton) {
        // A task cancelled while the warning was open stays cancelled.
        if (task->state() == VLDownloadTask::kStateWaiting)
            beginDownload(task);
        return;
    }
    // Free singing posts its own notification and then also counts as a refusal, just like cancel.
    if (buttonIndex == kFreeSingButton)
        NSNotificationCenter::defaultCenter().postNotificationName(kClearSingClick);
    declineStart(task);
}

bool DownloadRequestManager::downLoadSong(const std::shared_ptr<SongInfo>& song) {
    if (!song)
        return false;
    // The direct start replaces a queued one. The old task is cancelled before it is dropped, so
    // the song is not fetched twice.
    if (auto queued = findTask(m_downloadTaskQueue, song->rid)) {
        queued->cancel();
        std::erase(m_downloadTaskQueue, queued);
    }
    // Tasks made by downloadOrSong are in this list too, so a running fetch of the original vocal
    // also answers true.
    if (findTask(m_randomTaskArray, song->rid))
        return true;
    auto task = makeTask(song);
    m_randomTaskArray.push_back(task);
    return startDownloadTask(task);
}

bool DownloadRequestManager::downloadOrSong(const std::shared_ptr<SongInfo>& song) {
    VLLOG("下载原唱");
    // True is returned on every path, even for a null song, so the result does not tell whether a
    // fetch began.
    if (!song || findTask(m_downloadTaskQueue, song->rid) || findTask(m_randomTaskArray, song->rid))
        return true;
    auto task = makeTask(song);
    m_randomTaskArray.push_back(task);
    task->startDownloadOrSong();
    return true;
}

void DownloadRequestManager::cancelDownloadTask(const SongInfo& song) {
    if (auto queued = findTask(m_downloadTaskQueue, song.rid)) {
        queued->cancel();
        // The order matters: startNextTask must find the task already cancelled, or the scan would
        // stop at it. The local pointer keeps the task alive until it is erased.
        startNextTask();
        std::erase(m_downloadTaskQueue, queued);
        return;
    }
    // Direct tasks do not hold up the queue, so nothing else is started here.
    if (auto direct = findTask(m_randomTaskArray, song.rid)) {
        direct->cancel();
        std::erase(m_randomTaskArray, direct);
    }
}

void DownloadRequestManager::pauseDownloadTask(const SongInfo& song) {
    // Reaches queued songs only; a direct task is not affected. Pausing lets the next waiting song
    // start.
    if (auto queued = findTask(m_downloadTaskQueue, song.rid)) {
        queued->pause();
        startNextTask();
    }
}

void DownloadRequestManager::resumeDownloadTask(const SongInfo& song) {
    if (auto queued = findTask(m_downloadTaskQueue, song.rid)) {
        // Resuming comes first so that the scan already sees the task's new state.
        queued->resume();
        startNextTask();
    }
}

int64_t DownloadRequestManager::freeDiskSpaceInBytes() {
    return VLFileManager::freeDiskSpaceInBytes();
}

void DownloadRequestManager::updateProgress(const std::shared_ptr<VLDownloadTask>& task, float newProgress) {
    MySongManager::defaultManager()->updateDownProgress(newProgress, ridOf(*task));
    post(kAccompanySongProgress, ridOf(*task), newProgress);
}

void DownloadRequestManager::downloadSuccess(const std::shared_ptr<VLDownloadTask>& task) {
    // The task is not removed here; the original-vocal callbacks or a cancel take it out of its
    // list.
    post(kAccompanySongSuccess, ridOf(*task));
    MySongManager::defaultManager()->updateSongStatu(MySongInfo::kStatusDownloaded, ridOf(*task));
    startNextTask();
}

void DownloadRequestManager::downloadFailed(const std::shared_ptr<VLDownloadTask>& task) {
    post(kAccompanySongFailed, ridOf(*task));
    // Cancelled and removed before startNextTask, so a failed song is not picked up again by
    // itself and has to be requested anew.
    task->cancel();
    removeTask(task);
    MySongManager::defaultManager()->updateSongStatu(MySongInfo::kStatusPaused, ridOf(*task));
    startNextTask();
}

void DownloadRequestManager::updateOrSongProgress(const std::shared_ptr<VLDownloadTask>& task,
                                                  float newProgress) {
    post(kOriginalSongProgress, ridOf(*task), newProgress);
}

void DownloadRequestManager::downloadOrSongSuccess(const std::shared_ptr<VLDownloadTask>& task) {
    post(kOriginalSongSuccess, ridOf(*task));
    // Cutting the delegate first means the finished task can no longer call back into the manager.
    task->setDelegate({});
    removeTask(task);
}

void DownloadRequestManager::downloadOrSongFailed(const std::shared_ptr<VLDownloadTask>& task) {
    post(kOriginalSongFailed, ridOf(*task));
    task->cancel();
    // Only the notification reports this failure; the my-songs status stays as it is.
    removeTask(task);
}

void DownloadRequestManager::resetForTesting() {
    for (Tasks* tasks : {&m_downloadTaskQueue, &m_randomTaskArray}) {
        // Tasks are moved out before being cancelled, so the lists are already empty while the
        // loop runs. The clear is needed because a moved-from vector has no guaranteed content.
        const Tasks held = std::move(*tasks);
        tasks->clear();
        for (const auto& task : held) {
            // Detached before cancel, so cancelling cannot trigger callbacks that post or start
            // another song.
            task->setDelegate({});
            task->cancel();
        }
    }
}
