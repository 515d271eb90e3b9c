#pragma once

#include "base/model/MyOpusInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MySongDBManager;

// The user's saved takes, of every account that used this device, kept in
// memory over the MyOpusList table. The records are shared: a list handed
// out holds the stored instances, so a caller's change to a record is a
// change to the store. A new take is written at once, a deletion at once,
// every other change with the whole-list save when the app goes to the
// background. Main thread only.
class MyOpusManager {
public:
    using OpusList = std::vector<std::shared_ptr<MyOpusInfo>>;

    // The shared store, loaded from the table on first use.
    static const std::shared_ptr<MyOpusManager>& defaultManager();
    // Makes the shared store the one CacheManagerFactory hands out.
    static void installInCacheManagerFactory();

    explicit MyOpusManager(std::shared_ptr<MySongDBManager> table);
    ~MyOpusManager();
    MyOpusManager(const MyOpusManager&) = delete;
    MyOpusManager& operator=(const MyOpusManager&) = delete;

    const OpusList& opusArray() const { return m_opusArray; }

    // Adds the take or replaces the one with its recodeID; it ends up last.
    void updateMyOpus(const std::shared_ptr<MyOpusInfo>& opus);
    // Forgets the take with its recodeID and deletes its row in any case.
    void deleteMySong(const std::shared_ptr<MyOpusInfo>& opus);
    // The server id of the logged-in account's take with that recodeID; 0 otherwise.
    int64_t getOpusKid(const std::string& recodeID) const;
    // The first take with that server id is no longer uploaded.
    void deleteMyOpusByOnline(int64_t kid);
    // The takes the current user may see, in store order.
    OpusList getUserOpusArray();
    void saveMysongToDB();
    // Applies the upload record an earlier version kept in the settings.
    void changeUploadOpusDicToDB();

    // Forgets the list and loads the table again, as a new run would.
    void reloadForTesting();

private:
    void load();

    std::shared_ptr<MySongDBManager> m_table;
    OpusList m_opusArray;
};
