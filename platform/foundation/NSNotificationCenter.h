#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using NSUserInfo = std::map<std::string, std::any>;

struct NSNotification {
    std::string name;
    std::shared_ptr<void> object;
    NSUserInfo userInfo;
};

// App-wide events by name. Delivery is synchronous on the posting thread, in
// the order observers registered. An observer registered with a lifetime
// anchor is dropped once the anchor dies; every observer can be removed by
// its owner pointer, or by name too.
class NSNotificationCenter {
public:
    using Block = std::function<void(const NSNotification&)>;

    static NSNotificationCenter& defaultCenter();

    // name "" observes every name; object null observes every sender.
    void addObserver(const std::weak_ptr<const void>& observer, const std::string& name, Block block,
                     const void* object = nullptr);
    // For owners that remove themselves explicitly (or live for the whole run).
    void addObserver(const void* owner, const std::string& name, Block block, const void* object = nullptr);

    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);

    void postNotification(const NSNotification& notification);
    void postNotificationName(const std::string& name, std::shared_ptr<void> object = nullptr,
                              NSUserInfo userInfo = {});

private:
    struct Entry {
        const void* owner = nullptr;
        bool anchored = false;
        std::weak_ptr<const void> anchor;
        std::string name;
        const void* object = nullptr;
        Block block;
        bool removed = false;
    };

    void add(std::shared_ptr<Entry> entry);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Entry>> m_entries;
};
