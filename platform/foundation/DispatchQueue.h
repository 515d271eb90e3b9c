#pragma once

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <utility>

// Queues of work, after the phone platform's dispatch: the main queue (the
// main run loop), one global concurrent pool, and named serial queues.
class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    using Block = std::function<void()>;

    virtual ~DispatchQueue() = default;

    static const std::shared_ptr<DispatchQueue>& main();
    static const std::shared_ptr<DispatchQueue>& global();
    // A queue that runs its blocks one at a time, in order, on pool threads.
    static std::shared_ptr<DispatchQueue> createSerial(std::string label);

    virtual void async(Block block) = 0;

    // Runs block on this queue and waits for it. On the main queue from the
    // main thread it runs inline, so it never waits for itself.
    template <class F>
    auto sync(F&& block) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if (runsInline()) 
            return block();
        std::packaged_task<R()> task(std::forward<F>(block));
        auto result = task.get_future();
        async([&task] { task(); });
        return result.get();
    }

    // Runs block on this queue after seconds on the main run loop's clock.
    void after(double seconds, Block block);

    // Runs block exactly once per flag, whichever thread comes first.
    static void once(std::once_flag& flag, const Block& block) { std::call_once(flag, block); }

    const std::string& label() const { return m_label; }
    // True while the calling thread runs a block of this queue.
    virtual bool isCurrent() const = 0;

protected:
    explicit DispatchQueue(std::string label) : m_label(std::move(label)) {}
    virtual bool runsInline() const = 0;

private:
    std::string m_label;
};
