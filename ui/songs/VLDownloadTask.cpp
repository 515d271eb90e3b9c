#include "ui/songs/VLDownloadTask.h"

#include "base/Tools/BeltoLog.h"
#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/VLUmengManager.h"
#include "http/VLHTTPFactory.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Readings.h"
#include "ui/songs/MySongManager.h"

namespace {

constexpr long kSongFolderType = 6;
constexpr long kLyricFolderType = 7;

std::string entry(const std::map<std::string, std::string>& reply, const std::string& key) {
    auto found = reply.find(key);
    return found == reply.end() ? std::string() : found->second;
}

std::string songFilePath(const char* format, int64_t rid, const std::string& url) {
    return VLFileManager::getPathWithType(kSongFolderType) + "/" +
           platform::FormatString(format, rid, VLDownloadTask::addressExtension(url));
}

void deleteIfPresent(const std::optional<std::string>& path) {
    if (path && VLFileManager::fileIsExit(*path))
        VLFileManager::deleteFile(*path);
}

} // namespace

std::shared_ptr<VLDownloadTask> VLDownloadTask::initWithSongInfo(const std::shared_ptr<SongInfo>& song) {
    return std::shared_ptr<VLDownloadTask>(new VLDownloadTask(song));
}

VLDownloadTask::VLDownloadTask(std::shared_ptr<SongInfo> song) : m_songInfo(std::move(song)) {
    if (auto mine = std::dynamic_pointer_cast<MySongInfo>(m_songInfo)) {
        m_mySongInfo = std::move(mine);
    } else {
        m_mySongInfo = MySongInfo::initWithSonginfo(m_songInfo ? *m_songInfo : SongInfo());
        m_mySongInfo->status = MySongInfo::kStatusWaiting;
    }
    m_mySongInfo->createDate = NSDate::now();
    MySongManager::defaultManager()->addMySong(m_mySongInfo);
}

VLDownloadTask::~VLDownloadTask() {
    m_receivesProgress = false;
    VLLOG("dealloc called。");
}

std::string VLDownloadTask::addressExtension(const std::string& url) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    if (auto scheme = path.find("://"); scheme != std::string::npos) {
        auto slash = path.find('/', scheme + 3);
        path = slash == std::string::npos ? std::string() : path.substr(slash);
    }
    return VLFileManager::getFileExtension(path);
}

std::string VLDownloadTask::songName() const {
    return m_mySongInfo->name.value_or("");
}

template <class Call> void VLDownloadTask::tellDelegate(Call call) {
    auto self = weak_from_this().lock();
    auto delegate = m_delegate.lock();
    if (self && delegate)
        call(*delegate, self);
}

void VLDownloadTask::start() {
    BeltoLog::sendCNTLog(kStartCount, 1);
    m_taskState = kStateDownloading;
    downloadAccURL();
}

void VLDownloadTask::startDownloadOrSong() {
    m_taskState = kStateOriginal;
    downloadOriUrl();
}

void VLDownloadTask::pause() {
    VLHTTPManager::defaultManager().cancelRequest(m_request);
    m_taskState = kStatePaused;
}

void VLDownloadTask::resume() {
    m_receivesProgress = true;
    m_taskState = kStateWaiting;
}

void VLDownloadTask::cancel() {
    m_receivesProgress = false;
    VLHTTPManager::defaultManager().cancelRequest(m_request);
    setStatusCode(m_taskState == kStateOriginal ? kCancelledDuringOriginal : kCancelled);
}

void VLDownloadTask::deleteDownloadData() {
    deleteIfPresent(m_mySongInfo->acSongPath);
    deleteIfPresent(m_mySongInfo->aclyricPath);
    deleteIfPresent(m_mySongInfo->orSongPath);
}

void VLDownloadTask::setProgress(float progress) {
    // The transfer's closing 1.0 comes before the file has been measured; a
    // file is reported complete only once it has been accepted.
    if (!m_receivesProgress || !(progress < 1.0f))
        return;
    reportProgress(progress);
}

void VLDownloadTask::reportProgress(float progress) {
    // Once the lyric is in, a file's progress starts at a tenth.
    float value = m_downloadLyricFinished ? progress * 0.9f + 0.1f : progress;
    if (m_taskState == kStateOriginal)
        tellDelegate(
            [value](VLDownloadTaskDelegate& d, const auto& self) { d.updateOrSongProgress(self, value); });
    else
        tellDelegate([value](VLDownloadTaskDelegate& d, const auto& self) { d.updateProgress(self, value); });
}

void VLDownloadTask::setStatusCode(int64_t statusCode) {
    if (m_taskState == kStateCancelled || m_taskState == kStateFinished)
        return;
    // The delegate may drop the task from inside the calls below.
    auto keepAlive = weak_from_this().lock();
    VLLOG("%@(%ld) 下载状态有%ld->%ld", songName(), m_mySongInfo->rid, m_statusCode, statusCode);
    m_statusCode = statusCode;
    switch (statusCode) {
    case kOriginalUrlReceived:
        VLUmengManager::donwloadSongUrlEventClick(true, false);
        downloadOriSong(m_mySongInfo);
        break;
    case kOriginalUrlFailed:
        m_taskState = kStateFinished;
        VLUmengManager::donwloadSongUrlEventClick(false, false);
        tellDelegate([](VLDownloadTaskDelegate& d, const auto& self) { d.downloadOrSongFailed(self); });
        break;
    case kAccompanyUrlReceived:
        VLUmengManager::donwloadSongUrlEventClick(true, true);
        m_downloadLyricFinished = false;
        downloadLyric(m_mySongInfo, m_mySongInfo->aclyricPath.value_or(""), m_mySongInfo->isPCLyric);
        break;
    case kAccompanyUrlFailed:
        m_taskState = kStateFinished;
        VLUmengManager::donwloadSongUrlEventClick(false, true);
        tellDelegate([](VLDownloadTaskDelegate& d, const auto& self) { d.downloadFailed(self); });
        break;
    case kLyricStored:
        VLUmengManager::donwloadLyricEventClick(true);
        m_downloadLyricFinished = true;
        downloadAccSong(m_mySongInfo);
        break;
    case kLyricFailed:
        m_taskState = kStateFinished;
        VLUmengManager::donwloadLyricEventClick(false);
        tellDelegate([](VLDownloadTaskDelegate& d, const auto& self) { d.downloadFailed(self); });
        break;
    case kAccompanyStored:
        m_taskState = kStateOriginal;
        VLUmengManager::donwloadMusicEventClick(true, true);
        BeltoLog::sendCNTLog(kAccompanyCount, 1);
        tellDelegate([](VLDownloadTaskDelegate& d, const auto& self) { d.downloadSuccess(self); });
        // The delegate may have cancelled the task meanwhile.
        if (m_taskState == kStateOriginal)
            downloadOriUrl();
        break;
    case kAccompanyFailed:
        m_taskState = kStateFinished;
        VLUmengManager::donwloadMusicEventClick(false, true);
        tellDelegate([](VLDownloadTaskDelegate& d, const auto& self) { d.downloadFailed(self); });
        break;
    case kCancelled:
    case kCancelledDuringOriginal:
        m_taskState = kStateCancelled;
        break;
    case kOriginalStored:
        m_taskState = kStateFinished;
        VLUmengManager::donwloadMusicEventClick(true, false);
        tellDelegate([](VLDownloadTaskDelegate& d, const auto& self) { d.downloadOrSongSuccess(self); });
        break;
    case kOriginalFailed:
        m_taskState = kStateFinished;
        VLUmengManager::donwloadMusicEventClick(false, false);
        tellDelegate([](VLDownloadTaskDelegate& d, const auto& self) { d.downloadOrSongFailed(self); });
        break;
    default:
        break;
    }
}

void VLDownloadTask::downloadAccURL() {
    auto weak = weakSelf();
    VLHTTPFactory::defaultMusicModel().fetchSongUrlWithid(
        m_mySongInfo->rid, true,
        [weak](const std::map<std::string, std::string>& reply) {
            if (auto self = weak.lock())
                self->accompanyAddressArrived(reply);
        },
        [weak](const NSErrorPtr&) {
            if (auto self = weak.lock())
                self->setStatusCode(kAccompanyUrlFailed);
        });
}

void VLDownloadTask::accompanyAddressArrived(const std::map<std::string, std::string>& reply) {
    MySongInfo& song = *m_mySongInfo;
    const std::string url = entry(reply, "url");
    song.acSongUrl = url;
    song.acSongPath = songFilePath("ac_%ld.%@", song.rid, url);
    song.acSongFileSize = platform::Readings::integerValue(entry(reply, "filesize"));
    song.isPCLyric = platform::Readings::boolValue(entry(reply, "haskdatx"));
    song.orSongPath = songFilePath("or_%ld.%@", song.rid, url);
    song.aclyricPath =
        VLFileManager::getPathWithType(kLyricFolderType) + platform::FormatString("/ac_%ld.lrc", song.rid);
    setStatusCode(kAccompanyUrlReceived);
}

void VLDownloadTask::downloadLyric(const std::shared_ptr<MySongInfo>& song, const std::string& filePath,
                                   bool isPCLyric) {
    m_mySongInfo->isPCLyric = isPCLyric;
    if (isPCLyric)
        VLLOG("%@(%ld) 开始下载歌词...(从PC使用的服务器上面下载)", songName(), song->rid);
    else
        VLLOG("%@(%ld) 开始下载歌词...(从原来的服务器上面下载)", songName(), song->rid);
    if (VLFileManager::fileIsExit(filePath))
        VLFileManager::deleteFile(filePath);
    auto weak = weakSelf();
    VLHTTPFactory::defaultLyricModel().fetchLyricWithSongInfo(
        *song, true, isPCLyric, filePath, {},
        [weak, isPCLyric](const std::string&) {
            if (auto self = weak.lock())
                self->lyricArrived(isPCLyric);
        },
        [weak, song, filePath, isPCLyric](const NSErrorPtr&) {
            if (auto self = weak.lock())
                self->lyricFailed(song, filePath, isPCLyric);
        });
}

void VLDownloadTask::lyricArrived(bool isPCLyric) {
    if (isPCLyric)
        VLLOG("%@(%ld) 下载PC歌词成功", songName(), m_mySongInfo->rid);
    else
        VLLOG("%@(%ld) 下载歌词成功", songName(), m_mySongInfo->rid);
    setStatusCode(kLyricStored);
}

void VLDownloadTask::lyricFailed(const std::shared_ptr<MySongInfo>& song, const std::string& filePath,
                                 bool isPCLyric) {
    // A task that was cancelled or failed meanwhile asks nobody else.
    if (m_taskState == kStateCancelled || m_taskState == kStateFinished)
        return;
    if (isPCLyric)
        downloadLyric(song, filePath, false);
    else
        setStatusCode(kLyricFailed);
}

void VLDownloadTask::downloadAccSong(const std::shared_ptr<MySongInfo>& song) {
    downloadFile({true, song->acSongUrl, song->acSongPath, song->acSongFileSize});
}

void VLDownloadTask::downloadOriUrl() {
    auto weak = weakSelf();
    VLHTTPFactory::defaultMusicModel().fetchSongUrlWithid(
        m_mySongInfo->rid, false,
        [weak](const std::map<std::string, std::string>& reply) {
            if (auto self = weak.lock())
                self->originalAddressArrived(reply);
        },
        [weak](const NSErrorPtr&) {
            if (auto self = weak.lock())
                self->setStatusCode(kOriginalUrlFailed);
        });
}

void VLDownloadTask::originalAddressArrived(const std::map<std::string, std::string>& reply) {
    MySongInfo& song = *m_mySongInfo;
    const std::string url = entry(reply, "url");
    song.orSongUrl = url;
    song.orSongPath = songFilePath("or_%ld.%@", song.rid, url);
    song.orSongFileSize = platform::Readings::integerValue(entry(reply, "filesize"));
    setStatusCode(kOriginalUrlReceived);
}

void VLDownloadTask::downloadOriSong(const std::shared_ptr<MySongInfo>& song) {
    downloadFile({false, song->orSongUrl, song->orSongPath, song->orSongFileSize});
}

void VLDownloadTask::downloadFile(const FileStep& step) {
    const int64_t failed = step.accompaniment ? kAccompanyFailed : kOriginalFailed;
    if (step.url.value_or("").empty() || step.path.value_or("").empty()) {
        setStatusCode(failed);
        return;
    }
    VLFileManager::deleteFile(*step.path);
    auto weak = weakSelf();
    m_request = VLHTTPManager::defaultManager().GetRequestDownloadFile(
        *step.url, *step.path, weak_from_this(),
        [weak, step](const std::string&) {
            if (auto self = weak.lock())
                self->fileArrived(step);
        },
        [weak, step](const NSErrorPtr&) {
            if (auto self = weak.lock())
                self->fileFailed(step);
        });
}

void VLDownloadTask::fileArrived(const FileStep& step) {
    const int64_t size = VLFileManager::getFileSize(*step.path);
    const bool accepted = step.expectedSize < 1 || step.expectedSize == size;
    if (!accepted) {
        // A file of the wrong size is never left where the sing screen looks.
        VLFileManager::deleteFile(*step.path);
        if (step.accompaniment)
            VLLOG("%@(%ld) 下载伴奏失败！（下载的伴奏文件大小不对。）", songName(), m_mySongInfo->rid);
        else
            VLLOG("%@(%ld) 下载原唱失败!(下载的原唱文件大小不对。)", songName(), m_mySongInfo->rid);
        setStatusCode(step.accompaniment ? kAccompanyFailed : kOriginalFailed);
        return;
    }
    if (step.accompaniment)
        VLLOG("%@(%ld) 下载伴奏成功", songName(), m_mySongInfo->rid);
    else
        VLLOG("%@(%ld) 下载原唱成功", songName(), m_mySongInfo->rid);
    if (m_receivesProgress && m_taskState != kStateCancelled && m_taskState != kStateFinished)
        reportProgress(1.0f);
    setStatusCode(step.accompaniment ? kAccompanyStored : kOriginalStored);
}

void VLDownloadTask::fileFailed(const FileStep& step) {
    if (!step.accompaniment)
        VLLOG("%@(%ld) 下载原唱失败!", songName(), m_mySongInfo->rid);
    setStatusCode(step.accompaniment ? kAccompanyFailed : kOriginalFailed);
}
