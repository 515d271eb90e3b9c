#pragma once

#include "base/model/MySongInfo.h"
#include "http/VLHTTPManager.h"
#include "platform/net/HttpTransfer.h"
#include "ui/songs/VLDownloadTaskDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Fetches everything one song needs for singing, in a fixed order: the
// accompaniment's address, the lyric, the accompaniment file, then the
// original vocal's address and file. Each step ends in a status code, and
// setStatusCode: alone decides what follows. States 3 (cancelled) and 5
// (finished or failed) are final: later codes, such as the late reply of a
// cancelled step, change nothing. Main thread only.
class VLDownloadTask : public platform::HttpProgressDelegate,
                       public std::enable_shared_from_this<VLDownloadTask> {
public:
    enum State : int {
        kStateWaiting = 0,
        kStateDownloading = 1,
        kStatePaused = 2,
        kStateCancelled = 3,
        kStateOriginal = 4,
        kStateFinished = 5,
    };
    enum Code : int64_t {
        kOriginalUrlReceived = 1,
        kOriginalUrlFailed = 2,
        kAccompanyUrlReceived = 3,
        kAccompanyUrlFailed = 4,
        kLyricStored = 5,
        kLyricFailed = 6,
        kAccompanyStored = 7,
        kAccompanyFailed = 8,
        kCancelled = 9,
        kOriginalStored = 10,
        kOriginalFailed = 11,
        kCancelledDuringOriginal = 12,
    };
    static constexpr int64_t kStartCount = 1008;
    static constexpr int64_t kAccompanyCount = 1009;

    // The song enters my songs at once: a library song as a new record
    // waiting in the queue, a record of my songs with its status as it is.
    static std::shared_ptr<VLDownloadTask> initWithSongInfo(const std::shared_ptr<SongInfo>& song);
    ~VLDownloadTask() override;

    // The accompaniment part, then the original vocal.
    void start();
    // The original-vocal part alone.
    void startDownloadOrSong();
    // Stops a running file download; the next start begins again at the address.
    void pause();
    void resume();
    void cancel();
    int state() const { return m_taskState; }

    void setProgress(float progress) override;
    void setStatusCode(int64_t statusCode);
    // Removes the song's accompaniment, lyric and original-vocal files.
    void deleteDownloadData();

    // The steps.
    void downloadAccURL();
    void downloadLyric(const std::shared_ptr<MySongInfo>& song, const std::string& filePath, bool isPCLyric);
    void downloadAccSong(const std::shared_ptr<MySongInfo>& song);
    void downloadOriUrl();
    void downloadOriSong(const std::shared_ptr<MySongInfo>& song);

    const std::shared_ptr<SongInfo>& songInfo() const { return m_songInfo; }
    const std::shared_ptr<MySongInfo>& mySongInfo() const { return m_mySongInfo; }
    std::shared_ptr<VLDownloadTaskDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<VLDownloadTaskDelegate> delegate) { m_delegate = std::move(delegate); }
    const VLRequest& request() const { return m_request; }
    int64_t statusCode() const { return m_statusCode; }
    bool downloadLyricFinished() const { return m_downloadLyricFinished; }

    // The file name's extension of a download address: the last path
    // component's, query and fragment left out; "" when it has none.
    static std::string addressExtension(const std::string& url);

private:
    explicit VLDownloadTask(std::shared_ptr<SongInfo> song);

    struct FileStep {
        bool accompaniment;
        std::optional<std::string> url;
        std::optional<std::string> path;
        int64_t expectedSize;
    };
    void downloadFile(const FileStep& step);
    void fileArrived(const FileStep& step);
    void fileFailed(const FileStep& step);
    void accompanyAddressArrived(const std::map<std::string, std::string>& reply);
    void originalAddressArrived(const std::map<std::string, std::string>& reply);
    void lyricArrived(bool isPCLyric);
    void lyricFailed(const std::shared_ptr<MySongInfo>& song, const std::string& filePath, bool isPCLyric);
    void reportProgress(float progress);
    std::string songName() const;
    std::weak_ptr<VLDownloadTask> weakSelf() { return weak_from_this(); }

    template <class Call> void tellDelegate(Call call);

    std::shared_ptr<SongInfo> m_songInfo;
    std::shared_ptr<MySongInfo> m_mySongInfo;
    std::weak_ptr<VLDownloadTaskDelegate> m_delegate;
    VLRequest m_request;
    int64_t m_statusCode = 0;
    int m_taskState = kStateWaiting;
    bool m_downloadLyricFinished = false;
    // Whether the kept request's progress still reaches the task.
    bool m_receivesProgress = true;
};
