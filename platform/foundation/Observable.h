#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

// A value whose changes can be watched (balances, content sizes). Observers
// get the old and the new value; an observer is dropped when its anchor dies
// or its owner removes it. Not thread-safe: use it from one thread.
template <class T>
class Observable {
public:
    using Handler = std::function<void(const T& oldValue, const T& newValue)>;

    Observable() = default;
    explicit Observable(T value) : m_value(std::move(value)) {}

    const T& get() const { return m_value; }
    operator const T&() const { return m_value; }

    void set(T value) {
        T old = std::exchange(m_value, std::move(value));
        notify(old);
    }
    Observable& operator=(T value) {
        set(std::move(value));
        return *this;
    }

    // With initial, the handler is called at once with the current value as both old and new.
    void observe(const std::weak_ptr<const void>& anchor, Handler handler, bool initial = false) {
        const void* owner = anchor.lock().get();
        m_observers.push_back({owner, anchor, true, handler});
        if (initial)
            handler(m_value, m_value);
    }
    void observe(const void* owner, Handler handler, bool initial = false) {
        m_observers.push_back({owner, {}, false, handler});
        if (initial)
            handler(m_value, m_value);
    }
    void removeObserver(const void* owner) {
        std::erase_if(m_observers, [owner](const Observer& o) { return o.owner == owner; });
    }
    size_t observerCount() const { return m_observers.size(); }

private:
    struct Observer {
        const void* owner;
        std::weak_ptr<const void> anchor;
        bool anchored;
        Handler handler;
    };

    void notify(const T& old) {
        std::erase_if(m_observers, [](const Observer& o) { return o.anchored && o.anchor.expired(); });
        auto snapshot = m_observers;
        for (const auto& o : snapshot) {
            auto alive = o.anchor.lock();
            if (o.anchored && !alive)
                continue;
            o.handler(old, m_value);
        }
    }

    T m_value{};
    std::vector<Observer> m_observers;
};
