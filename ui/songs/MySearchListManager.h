#pragma once

#include <memory>
#include <string>
#include <vector>

class MyListDBManager;

// The user's song search history: at most ten texts, newest first. It is
// read from the list cache once, when made, and written back only when the
// app goes to the background. Main thread only.
class MySearchListManager {
public:
    static constexpr size_t kMaxCount = 10;

    static const std::shared_ptr<MySearchListManager>& defaultManager();
    // Makes the shared history the one CacheManagerFactory hands out.
    static void installInCacheManagerFactory();

    explicit MySearchListManager(std::shared_ptr<MyListDBManager> lists);
    ~MySearchListManager();
    MySearchListManager(const MySearchListManager&) = delete;
    MySearchListManager& operator=(const MySearchListManager&) = delete;

    // Callers may empty it in place.
    std::vector<std::string>& searchArray() { return m_searchArray; }

    // To the front; an equal entry moves there, and the oldest beyond ten goes.
    void addSearchText(const std::string& text);
    // Removes every entry equal to the text.
    void deleteSearchText(const std::string& text);
    void saveMysongToDB();

    // Forgets the history and reads the cache again, as a new run would.
    void reloadForTesting();

private:
    void load();

    std::shared_ptr<MyListDBManager> m_lists;
    std::vector<std::string> m_searchArray;
};
