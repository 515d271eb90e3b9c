#include "ui/songs/MySongManager.h"

#include "base/Tools/VLFileManager.h"
#include "base/db/CacheManagerFactory.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MySongDBManager.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "ui/songs/DownloadRequestManager.h"

namespace {

constexpr long kSongFolder = 6;
constexpr long kLyricFolder = 7;

} // namespace

const std::shared_ptr<MySongManager>& MySongManager::defaultManager() {
    static const auto manager = std::make_shared<MySongManager>(DBManagerFactory::getMySongDBManager());
    return manager;
}

void MySongManager::installInCacheManagerFactory() {
    CacheManagerFactory::setMySongManagerProvider([] { return defaultManager(); });
}

MySongManager::MySongManager(std::shared_ptr<MySongDBManager> table) : m_table(std::move(table)) {
    load();
    NSNotificationCenter::defaultCenter().addObserver(this, UIApplicationDidEnterBackgroundNotification,
                                                      [this](const NSNotification&) { saveMysongToDB(); });
}

MySongManager::~MySongManager() {
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

void MySongManager::load() {
    m_songDictionary.clear();
    for (auto& song : m_table->getMySongList()) {
        // Whatever was running when the last run ended did not finish.
        if (song->status == MySongInfo::kStatusDownloading || song->status == MySongInfo::kStatusWaiting)
            song->status = MySongInfo::kStatusPaused;
        if (song->rid > 0)
            m_songDictionary[song->rid] = song;
    }
}

void MySongManager::reloadForTesting() {
    load();
}

MySongInfo* MySongManager::find(int64_t rid) {
    auto found = m_songDictionary.find(rid);
    return found == m_songDictionary.end() ? nullptr : found->second.get();
}

void MySongManager::rewriteRow(const MySongInfo& song) {
    m_table->deleteMySong(song.rid);
    m_table->insertMySong(song);
}

void MySongManager::addMySong(const std::shared_ptr<MySongInfo>& song) {
    if (!song || song->rid <= 0)
        return;
    m_songDictionary[song->rid] = song;
    rewriteRow(*song);
}

void MySongManager::updateSongStatu(int32_t status, int64_t rid) {
    if (MySongInfo* song = find(rid))
        song->status = status;
}

void MySongManager::pauseMySongById(int64_t rid) {
    updateSongStatu(MySongInfo::kStatusPaused, rid);
}

void MySongManager::startMySongById(int64_t rid) {
    updateSongStatu(MySongInfo::kStatusDownloading, rid);
}

void MySongManager::updateDownProgress(float progress, int64_t rid) {
    MySongInfo* song = find(rid);
    if (!song)
        return;
    song->downProgress = progress;
    if (progress >= 1.0f) {
        song->status = MySongInfo::kStatusDownloaded;
        rewriteRow(*song);
    }
}

std::shared_ptr<MySongInfo> MySongManager::getMySongInfoWithRid(int64_t rid) {
    auto found = m_songDictionary.find(rid);
    if (found == m_songDictionary.end())
        return nullptr;
    fixPathBugs(found->second);
    return found->second;
}

std::shared_ptr<MySongInfo> MySongManager::mySongWithRid(int64_t rid) const {
    auto found = m_songDictionary.find(rid);
    return found == m_songDictionary.end() ? nullptr : found->second;
}

void MySongManager::deleteMySong(const std::shared_ptr<MySongInfo>& song) {
    if (!song)
        return;
    DownloadRequestManager::defaultManager()->cancelDownloadTask(*song);
    deleteMySongById(song->rid);
}

void MySongManager::deleteMySongById(int64_t rid) {
    m_songDictionary.erase(rid);
    m_table->deleteMySong(rid);
}

void MySongManager::saveMysongToDB() {
    std::vector<std::shared_ptr<MySongInfo>> songs;
    songs.reserve(m_songDictionary.size());
    for (const auto& [rid, song] : m_songDictionary)
        songs.push_back(song);
    m_table->setMySongList(songs);
}

void MySongManager::fixPathBugs(const std::shared_ptr<MySongInfo>& song) {
    if (!song || VLFileManager::fileIsExit(song->acSongPath.value_or("")))
        return;
    // The app's folders move between installs; the file names do not.
    // A record without a file name would otherwise find the folder itself.
    const std::string fileName = VLFileManager::getFileName(song->acSongPath.value_or(""));
    const std::string songFolder = VLFileManager::getPathWithType(kSongFolder);
    const std::string accompaniment = songFolder + "/" + fileName;
    if (fileName.empty() || !VLFileManager::fileIsExit(accompaniment))
        return;
    song->acSongPath = accompaniment;
    song->orSongPath = songFolder + "/" + VLFileManager::getFileName(song->orSongPath.value_or(""));
    song->aclyricPath =
        VLFileManager::getPathWithType(kLyricFolder) + platform::FormatString("/ac_%ld.lrc", song->rid);
}
