#pragma once

#include "media/Core/other/MessageManager/EMessageType.h"
#include "media/Core/other/MessageManager/IMessageObserver.h"
#include "media/Core/other/MessageManager/IMessageTarget.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The media engine's message bus. Engine objects report from any thread;
// every message is delivered on the main thread, first to the engine
// observers of its type and then to its targets, each group in attach order.
// Attaching, detaching and delivery happen on the main thread only, so the
// registries need no lock. The bus owns no party: observers detach before
// they go away; targets are held weakly and locked for each call.
class CMessageManager {
public:
    static CMessageManager& GetInstance();

    // Attaching one observer twice to a type is a programming error.
    void AttachMessage(uint32_t type, IMessageObserver* observer);
    // A target already attached to the type stays as it is.
    void AttachMessage(uint32_t type, IMessageObserver* adapter,
                       const std::shared_ptr<IMessageTarget>& target);
    void DetachMessage(uint32_t type, IMessageObserver* observer);
    void DetachMessage(uint32_t type, IMessageObserver* adapter, const IMessageTarget* target);

    // Delivers before returning: inline on the main thread, otherwise the
    // caller waits until the main thread has delivered.
    void SendMessage(uint32_t type, uint32_t messageId, const MessageParams* params);
    // The players and recorders tell their state changes this way, with no parameters.
    static void SendAudioState(uint32_t messageId);
    // Delivers later on the main thread with a copy of the parameters: after
    // the current main-queue item for a delay of 0, otherwise delayMs later.
    void PostMessage(uint32_t type, uint32_t messageId, int32_t delayMs, const MessageParams* params);
    // Delivery itself; main thread only.
    void Dispatch(uint32_t type, uint32_t messageId, const MessageParams* params);

    size_t ObserverCount(uint32_t type) const;
    size_t TargetCount(uint32_t type) const;

    CMessageManager(const CMessageManager&) = delete;
    CMessageManager& operator=(const CMessageManager&) = delete;

private:
    struct TargetEntry {
        IMessageObserver* adapter = nullptr;
        std::weak_ptr<IMessageTarget> target;
        // Identity only; never used to reach the target.
        const IMessageTarget* key = nullptr;
    };
    // The snapshot a delivery in progress walks; a detach clears the party's
    // entry in every snapshot of its type, so nested deliveries never reach
    // a party that has gone.
    struct Delivery {
        uint32_t type = 0;
        std::vector<IMessageObserver*> observers;
        std::vector<TargetEntry> targets;
    };
    class DeliveryScope;

    CMessageManager() = default;
    void DeliverToObservers(uint32_t type, uint32_t messageId, const MessageParams* params);
    void DeliverToTargets(uint32_t type, uint32_t messageId, const MessageParams* params);
    void RunBlock(const MessageParams* params);
    void DropExpiredTargets(uint32_t type);

    std::array<std::vector<IMessageObserver*>, kMessageTypeCount> m_observers;
    std::array<std::vector<TargetEntry>, kMessageTypeCount> m_targets;
    std::vector<Delivery*> m_deliveries;
};
