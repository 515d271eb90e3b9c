#pragma once

#include "base/model/SongInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "ui/songs/VLDownloadTaskDelegate.h"

#include <cstdint>
#include <memory>
#include <vector>

class VLDownloadTask;

// Owns every running song download. Songs queued from a song row download
// one after another; the sing screen starts a song at once, outside the
// queue, or fetches its original vocal alone. Before a start it checks the
// free space and the network and warns once per installation about mobile
// data. Results become my-songs updates and the download notifications,
// through which the rows and the sing screen follow each song. Main thread.
class DownloadRequestManager : public VLDownloadTaskDelegate,
                               public std::enable_shared_from_this<DownloadRequestManager> {
public:
    // Posted with no object; "rid" holds the song id (int64_t) and
    // "progress" the fraction done (float).
    static constexpr const char* kAccompanySongStart = "vlNotificationDownLoadAccompanySongStart";
    static constexpr const char* kAccompanySongProgress = "vlNotificationDownLoadAccompanySongProgress";
    static constexpr const char* kAccompanySongSuccess = "vlNotificationDownLoadAccompanySongSuccess";
    static constexpr const char* kAccompanySongFailed = "vlNotificationDownLoadAccompanySongFailed";
    static constexpr const char* kOriginalSongProgress = "vlNotificationDownLoadOriginalSongProgress";
    static constexpr const char* kOriginalSongSuccess = "vlNotificationDownLoadOriginalSongSuccess";
    static constexpr const char* kOriginalSongFailed = "vlNotificationDownLoadOriginalSongFailed";
    // The user chose free singing on the mobile-data warning.
    static constexpr const char* kClearSingClick = "vlNotificationClearSingClick";
    static constexpr const char* kRidKey = "rid";
    static constexpr const char* kProgressKey = "progress";

    static constexpr int64_t kLeastFreeMebibytes = 20;
    static constexpr const char* kNoSpaceTip = "您的手机空间不足，无法继续下载";
    static constexpr const char* kNoNetworkTip = "网络连接异常,请检查网络";
    static constexpr const char* kCellularWarning = "您当前使用的是2G/3G网络，下载歌曲将会产生一定的流量";

    static const std::shared_ptr<DownloadRequestManager>& defaultManager();
    // Makes the shared manager the one CacheManagerFactory hands out.
    static void installInCacheManagerFactory();

    // The song id and the progress a download notification carries; 0 when absent.
    static int64_t notificationRid(const NSNotification& notification);
    static float notificationProgress(const NSNotification& notification);

    DownloadRequestManager() = default;

    const std::vector<std::shared_ptr<VLDownloadTask>>& downloadTaskQueue() const {
        return m_downloadTaskQueue;
    }
    const std::vector<std::shared_ptr<VLDownloadTask>>& randomTaskArray() const { return m_randomTaskArray; }

    // Queues the song; it starts once no queued song before it is
    // downloading its accompaniment.
    void createOneDownloadTask(const std::shared_ptr<SongInfo>& song);
    // Starts the song at once, outside the queue. YES when it started, is
    // already being fetched directly, or waits for the answer to the warning.
    bool downLoadSong(const std::shared_ptr<SongInfo>& song);
    // Fetches only the original vocal, outside the queue, without checks.
    bool downloadOrSong(const std::shared_ptr<SongInfo>& song);
    // Stops and forgets the song's task; posts nothing.
    void cancelDownloadTask(const SongInfo& song);
    void pauseDownloadTask(const SongInfo& song);
    void resumeDownloadTask(const SongInfo& song);
    void startNextTask();
    bool startDownloadTask(const std::shared_ptr<VLDownloadTask>& task);
    // Whole mebibytes, whatever the name says.
    int64_t freeDiskSpaceInBytes();

    void updateProgress(const std::shared_ptr<VLDownloadTask>& task, float newProgress) override;
    void downloadSuccess(const std::shared_ptr<VLDownloadTask>& task) override;
    void downloadFailed(const std::shared_ptr<VLDownloadTask>& task) override;
    void updateOrSongProgress(const std::shared_ptr<VLDownloadTask>& task, float newProgress) override;
    void downloadOrSongSuccess(const std::shared_ptr<VLDownloadTask>& task) override;
    void downloadOrSongFailed(const std::shared_ptr<VLDownloadTask>& task) override;

    // Cancels every task and empties both arrays.
    void resetForTesting();

private:
    using Tasks = std::vector<std::shared_ptr<VLDownloadTask>>;

    std::shared_ptr<VLDownloadTask> makeTask(const std::shared_ptr<SongInfo>& song);
    static std::shared_ptr<VLDownloadTask> findTask(const Tasks& tasks, int64_t rid);
    void removeTask(const std::shared_ptr<VLDownloadTask>& task);
    bool isDirect(const std::shared_ptr<VLDownloadTask>& task) const;
    void beginDownload(const std::shared_ptr<VLDownloadTask>& task);
    bool refuseStart(const std::shared_ptr<VLDownloadTask>& task);
    void declineStart(const std::shared_ptr<VLDownloadTask>& task);
    bool askAboutMobileData(const std::shared_ptr<VLDownloadTask>& task);
    void answerMobileDataWarning(const std::shared_ptr<VLDownloadTask>& task, long buttonIndex);
    static void post(const char* name, int64_t rid);
    static void post(const char* name, int64_t rid, float progress);
    static int64_t ridOf(const VLDownloadTask& task);

    Tasks m_downloadTaskQueue;
    Tasks m_randomTaskArray;
};
