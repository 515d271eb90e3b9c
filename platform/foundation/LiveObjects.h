#pragma once

#include <mutex>
#include <unordered_set>

namespace platform {

// The addresses of the objects of one kind alive now, for objects that travel
// untyped (a notification's object) and are asked for their kind on arrival.
// An object found here is of the kind: the caller's pointer keeps its object
// alive, and two live objects never share an address. Any thread.
class LiveObjects {
public:
    void add(const void* object);
    void remove(const void* object);
    bool contains(const void* object) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_set<const void*> m_live;
};

} // namespace platform
