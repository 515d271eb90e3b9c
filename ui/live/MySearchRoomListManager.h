#pragma once

#include <memory>
#include <string>
#include <vector>

class MyListDBManager;

// The user's room search history: at most ten texts, newest first, no two
// equal. It is read from the list cache once, when made; every change is
// written back at once (so nothing is lost when the app ends without going
// to the background), and the move to the background writes it again.
// Main thread only.
class MySearchRoomListManager {
public:
    static constexpr size_t kMaxCount = 10;

    static const std::shared_ptr<MySearchRoomListManager>& defaultManager();
    // Makes the shared history the one CacheManagerFactory hands out.
    static void installInCacheManagerFactory();

    explicit MySearchRoomListManager(std::shared_ptr<MyListDBManager> lists);
    ~MySearchRoomListManager();
    MySearchRoomListManager(const MySearchRoomListManager&) = delete;
    MySearchRoomListManager& operator=(const MySearchRoomListManager&) = delete;

    const std::vector<std::string>& searchArray() const { return m_searchArray; }

    // To the front; an equal entry moves there, and the oldest beyond ten goes.
    void addSearchText(const std::string& text);
    // Removes every entry equal to the text.
    void deleteSearchText(const std::string& text);
    void removeAllSearchText();
    void saveMysongToDB();

    // Forgets the history and reads the cache again, as a new run would.
    void reloadForTesting();

private:
    void load();

    std::shared_ptr<MyListDBManager> m_lists;
    std::vector<std::string> m_searchArray;
};
