/*
 * Keeps observers in one list and delivers each notification in two passes. A post first drops
 * entries whose anchor has died and copies the matching ones under the mutex, then runs their
 * blocks with the mutex free, so a block may add, remove or post. Observers added during a post
 * therefore miss that notification.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <algorithm>

NSNotificationCenter& NSNotificationCenter::defaultCenter() {
    // Never deleted, so it stays usable while other statics are destroyed at exit.
    static auto* center = new NSNotificationCenter();
    return *center;
}

void NSNotificationCenter::add(std::shared_ptr<Entry> entry) {
    std::lock_guard lock(m_mutex);
    m_entries.push_back(std::move(entry));
}

void NSNotificationCenter::addObserver(const std::weak_ptr<const void>& observer, const std::string& name,
                                       Block block, const void* object) {
    auto entry = std::make_shared<Entry>();
    // The address serves only as the key for removeObserver. An anchor already dead gives null
    // here, and the next post drops the entry.
    entry->owner = observer.lock().get();
    // Needed because an empty weak_ptr also counts as expired; without the flag, entries added by
    // plain owner would be dropped at the next post.
    entry->anchored = true;
    entry->anchor = observer;
    entry->name = name;
    entry->object = object;
    entry->block = std::move(block);
    add(std::move(entry));
}

void NSNotificationCenter::addObserver(const void* owner, const std::string& name, Block block,
                                       const void* object) {
    auto entry = std::make_shared<Entry>();
    entry->owner = owner;
    entry->name = name;
    entry->object = object;
    entry->block = std::move(block);
    add(std::move(entry));
}

void NSNotificationCenter::removeObserver(const void* owner) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [owner](const std::shared_ptr<Entry>& e) {
        if (e->owner != owner)
            return false;
        // A post under way may still hold this entry in its copy; the flag makes it skip the
        // block.
        e->removed = true;
        return true;
    });
}

void NSNotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::lock_guard lock(m_mutex);
    std::erase_if(m_entries, [owner, &name](const std::shared_ptr<Entry>& e) {
        if (e->owner != owner || e->name != name)
            return false;
        e->removed = true;
        return true;
    });
}

void NSNotificationCenter::postNotificationName(const std::string& name, std::shared_ptr<void> object,
                                                NSUserInfo userInfo) {
    postNotification(NSNotification{name, std::move(object), std::move(userInfo)});
}

void NSNotificationCenter::postNotification(const NSNotification& notification) {
    std::vector<std::shared_ptr<Entry>> matching;
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [](const std::shared_ptr<Entry>& e) {
            bool dead = e->anchored && e->anchor.expired();
            if (dead)
                e->removed = true;
            return dead;
        });
        for (const auto& e : m_entries)
            if ((e->name.empty() || e->name == notification.name) &&
                (!e->object || e->object == notification.object.get()))
                matching.push_back(e);
    }
    for (const auto& e : matching) {
        // An observer removed, or whose anchor died, by an earlier handler is skipped.
        std::shared_ptr<const void> alive;
        {
            std::lock_guard lock(m_mutex);
            if (e->removed)
                continue;
            if (e->anchored) {
                // Holding the anchor keeps the observer alive until its block returns, even if its
                // last other owner lets go meanwhile.
                alive = e->anchor.lock();
                if (!alive)
                    continue;
            }
        }
        e->block(notification);
    }
}
