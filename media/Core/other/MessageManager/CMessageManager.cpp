/*
 * Routes messages by type to two registries, plain observers and weakly held targets, and runs
 * block messages directly without consulting either. Sends and posts from other threads are moved
 * to the main thread and end in Dispatch. Each delivery walks a snapshot of its registry, so
 * handlers may attach, detach or send further messages while it runs. Snapshots in progress are
 * listed in m_deliveries, where a detach finds and clears the departing party's entries.
 */
#include "media/Core/other/MessageManager/CMessageManager.h"

#include "media/Core/other/EngineAssert.h"
#include "media/Core/other/MessageManager/CMsgTimer.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>

namespace {

void assertMainThread() {
    ENGINE_ASSERT(platform::RunLoop::main().isMainThread(), "[NSThread isMainThread]");
}

} // namespace

// Registers a delivery's snapshot for its span, also when a handler throws.
class CMessageManager::DeliveryScope {
public:
    // Nested deliveries finish in reverse order of their start, so the destructor's pop always
    // removes the entry pushed here.
    DeliveryScope(std::vector<Delivery*>& deliveries, Delivery& delivery) : m_deliveries(deliveries) {
        m_deliveries.push_back(&delivery);
    }
    ~DeliveryScope() { m_deliveries.pop_back(); }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    std::vector<Delivery*>& m_deliveries;
};

CMessageManager& CMessageManager::GetInstance() {
    static CMessageManager manager;
    return manager;
}

void CMessageManager::SendAudioState(uint32_t messageId) {
    GetInstance().SendMessage(kMessageTypeAudioState, messageId, nullptr);
}

void CMessageManager::AttachMessage(uint32_t type, IMessageObserver* observer) {
    assertMainThread();
    if (!observer || type >= kMessageTypeCount)
        return;
    std::vector<IMessageObserver*>& registry = m_observers[type];
    ENGINE_ASSERT(std::find(registry.begin(), registry.end(), observer) == registry.end(), "false");
    registry.push_back(observer);
}

// The target alone identifies an entry: attaching it again with another adapter keeps the first
// adapter.
void CMessageManager::AttachMessage(uint32_t type, IMessageObserver* adapter,
                                    const std::shared_ptr<IMessageTarget>& target) {
    assertMainThread();
    if (!adapter || !target || type >= kMessageTypeCount)
        return;
    // A gone target's address may be taken by a new one, so the gone ones leave first.
    DropExpiredTargets(type);
    std::vector<TargetEntry>& registry = m_targets[type];
    const bool present = std::any_of(registry.begin(), registry.end(),
                                     [&](const TargetEntry& entry) { return entry.key == target.get(); });
    if (!present)
        registry.push_back({adapter, target, target.get()});
}

// The registry entry is erased but snapshot entries are only nulled, which keeps the indices of
// running loops valid. If A's handler detaches B from A, B, C, the walk sees A, null, C and still
// reaches C.
void CMessageManager::DetachMessage(uint32_t type, IMessageObserver* observer) {
    assertMainThread();
    if (!observer || type >= kMessageTypeCount)
        return;
    std::vector<IMessageObserver*>& registry = m_observers[type];
    auto found = std::find(registry.begin(), registry.end(), observer);
    if (found == registry.end())
        return;
    registry.erase(found);
    for (Delivery* delivery : m_deliveries) {
        if (delivery->type == type)
            std::replace(delivery->observers.begin(), delivery->observers.end(), observer,
                         static_cast<IMessageObserver*>(nullptr));
    }
}

// Matches by the target's address; the adapter must be non-null but is not compared.
void CMessageManager::DetachMessage(uint32_t type, IMessageObserver* adapter, const IMessageTarget* target) {
    assertMainThread();
    if (!adapter || !target || type >= kMessageTypeCount)
        return;
    std::vector<TargetEntry>& registry = m_targets[type];
    auto found = std::find_if(registry.begin(), registry.end(),
                              [&](const TargetEntry& entry) { return entry.key == target; });
    if (found == registry.end())
        return;
    registry.erase(found);
    for (Delivery* delivery : m_deliveries) {
        if (delivery->type != type)
            continue;
        for (TargetEntry& entry : delivery->targets) {
            if (entry.key == target)
                entry = {};
        }
    }
}

// The parameters are passed on without a copy, which works because the sender waits. The main
// thread delivers inline, since a synchronous wait on its own queue would never end.
void CMessageManager::SendMessage(uint32_t type, uint32_t messageId, const MessageParams* params) {
    if (platform::RunLoop::main().isMainThread()) {
        Dispatch(type, messageId, params);
        return;
    }
    DispatchQueue::main()->sync([&] { Dispatch(type, messageId, params); });
}

void CMessageManager::PostMessage(uint32_t type, uint32_t messageId, int32_t delayMs,
                                  const MessageParams* params) {
    if (delayMs != 0) {
        CMsgTimer::runMsgTimerWithParas(type, messageId, params, delayMs);
        return;
    }
    // The sender frees its list at once; the delivery gets its own copy.
    auto copy = std::make_shared<MessageParams>(params ? *params : MessageParams());
    DispatchQueue::main()->async(
        [type, messageId, copy] { CMessageManager::GetInstance().Dispatch(type, messageId, copy.get()); });
}

// A block message returns before the registries are used; type 0 with any other id is delivered
// like an ordinary message. Types of 13 and above are dropped silently.
void CMessageManager::Dispatch(uint32_t type, uint32_t messageId, const MessageParams* params) {
    assertMainThread();
    if (type == kMessageTypeBlock && messageId == kBlockMessageId) {
        RunBlock(params);
        return;
    }
    if (type >= kMessageTypeCount)
        return;
    // The target snapshot is taken only after the observers have run, so a target attached by an
    // observer's handler still receives this message.
    DeliverToObservers(type, messageId, params);
    DeliverToTargets(type, messageId, params);
}

void CMessageManager::RunBlock(const MessageParams* params) {
    // A block message without a block stops the program: first the list and its first value are
    // checked, then the block taken from it.
    ENGINE_ASSERT(params && !params->empty() && !params->front().empty(), "content");
    ZvTools::Variant::Block block = params->front();
    ENGINE_ASSERT(static_cast<bool>(block), "content");
    block();
}

void CMessageManager::DeliverToObservers(uint32_t type, uint32_t messageId, const MessageParams* params) {
    if (m_observers[type].empty())
        return;
    Delivery delivery;
    delivery.type = type;
    // An observer attached during the walk is not in this copy and first hears the next message of
    // the type.
    delivery.observers = m_observers[type];
    DeliveryScope scope(m_deliveries, delivery);
    for (size_t i = 0; i < delivery.observers.size(); ++i) {
        // Read anew each time: a handler may have detached a later observer.
        if (IMessageObserver* observer = delivery.observers[i])
            observer->OnMessage(messageId, params, nullptr);
    }
}

void CMessageManager::DeliverToTargets(uint32_t type, uint32_t messageId, const MessageParams* params) {
    if (m_targets[type].empty())
        return;
    Delivery delivery;
    delivery.type = type;
    delivery.targets = m_targets[type];
    DeliveryScope scope(m_deliveries, delivery);
    bool sawExpired = false;
    for (size_t i = 0; i < delivery.targets.size(); ++i) {
        const TargetEntry entry = delivery.targets[i];
        // An entry without an adapter was cleared by a detach during this delivery.
        if (!entry.adapter)
            continue;
        // Held for the span of the call, so a handler cannot destroy its own target under it.
        std::shared_ptr<IMessageTarget> target = entry.target.lock();
        if (!target) {
            sawExpired = true;
            continue;
        }
        entry.adapter->OnMessage(messageId, params, target);
    }
    if (sawExpired)
        DropExpiredTargets(type);
}

// Touches the registry only; running snapshots keep their entries, whose lock then fails.
void CMessageManager::DropExpiredTargets(uint32_t type) {
    std::erase_if(m_targets[type], [](const TargetEntry& entry) { return entry.target.expired(); });
}

size_t CMessageManager::ObserverCount(uint32_t type) const {
    return type < kMessageTypeCount ? m_observers[type].size() : 0;
}

// May include targets that are gone but not yet dropped.
size_t CMessageManager::TargetCount(uint32_t type) const {
    return type < kMessageTypeCount ? m_targets[type].size() : 0;
}
