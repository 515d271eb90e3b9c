#pragma once

#include "base/model/MySongInfo.h"

#include <cstdint>
#include <map>
#include <memory>

class MySongDBManager;

// My songs: every song the user downloaded, is downloading or queued, one
// record per rid, kept in memory over the MySongList table. The song rows,
// the lists, the download queue and the sing screen read a song's status,
// progress and file paths here. Records with a rid of 0 or less are never
// kept. Main thread only.
class MySongManager {
public:
    using SongDictionary = std::map<int64_t, std::shared_ptr<MySongInfo>>;

    // The shared manager, loaded from the table on first use.
    static const std::shared_ptr<MySongManager>& defaultManager();
    // Makes the shared manager the one CacheManagerFactory hands out.
    static void installInCacheManagerFactory();

    // Loads the table: a song that was downloading or waiting when the last
    // run ended comes back paused. Saves the whole map whenever the
    // application goes to the background.
    explicit MySongManager(std::shared_ptr<MySongDBManager> table);
    ~MySongManager();
    MySongManager(const MySongManager&) = delete;
    MySongManager& operator=(const MySongManager&) = delete;

    // Read directly by the list screens.
    const SongDictionary& songDictionary() const { return m_songDictionary; }

    // Enters or replaces the record and rewrites its row.
    void addMySong(const std::shared_ptr<MySongInfo>& song);
    // Status changes stay in memory until the next save.
    void updateSongStatu(int32_t status, int64_t rid);
    void pauseMySongById(int64_t rid);
    void startMySongById(int64_t rid);
    // At 1.0 or more the song counts as downloaded and its row is rewritten.
    void updateDownProgress(float progress, int64_t rid);
    // The record with its paths repaired; null when there is none.
    std::shared_ptr<MySongInfo> getMySongInfoWithRid(int64_t rid);
    // The record as kept, its paths untouched; null when there is none.
    std::shared_ptr<MySongInfo> mySongWithRid(int64_t rid) const;
    // Stops the song's download first, then forgets the record.
    void deleteMySong(const std::shared_ptr<MySongInfo>& song);
    // Forgets the record and its row; the files stay where they are.
    void deleteMySongById(int64_t rid);
    void saveMysongToDB();
    // Moves the three paths into today's folders when the stored absolute
    // paths no longer lead to the accompaniment but today's folder holds it.
    static void fixPathBugs(const std::shared_ptr<MySongInfo>& song);

    // Forgets the map and loads the table again, as a new run would.
    void reloadForTesting();

private:
    void load();
    void rewriteRow(const MySongInfo& song);
    MySongInfo* find(int64_t rid);

    std::shared_ptr<MySongDBManager> m_table;
    SongDictionary m_songDictionary;
};
