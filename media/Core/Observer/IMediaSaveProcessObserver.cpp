/*
 * Delivers save progress and the save result either to the observer's own handlers or, when a
 * target is given, to that target. The parameters are read once, before the receiver is chosen, so
 * both ways get the same values.
 */
#include "media/Core/Observer/IMediaSaveProcessObserver.h"

#include "media/Core/Observer/IMediaSaveProcessObserverTarget.h"
#include "media/Core/Observer/MessageParamReader.h"

IMediaSaveProcessObserver* IMediaSaveProcessObserver::GetDefault() {
    static IMediaSaveProcessObserver adapter;
    return &adapter;
}

void IMediaSaveProcessObserver::OnMessage(uint32_t messageId, const MessageParams* params,
                                          const std::shared_ptr<IMessageTarget>& target) {
    if (messageId > kSaveStatusFinish)
        return;
    const MessageParamReader param(params);
    // Null here has two meanings: no target at all, or a target of another kind. The next check
    // drops the second, so below it a null receiver means the observer itself.
    auto* receiver = target ? dynamic_cast<IMediaSaveProcessObserverTarget*>(target.get()) : nullptr;
    if (target && !receiver)
        return;
    if (messageId == kSaveProgressChanged) {
        const float progress = param.FloatAt(0);
        return receiver ? receiver->IMediaSaveProcessObserver_SaveProgressChanged(progress)
                        : SaveProgressChanged(progress);
    }
    // Only id 1 can reach this point.
    const EFileSaveStatus status = param.At(0);
    const int elapsed = param.At(1);
    return receiver ? receiver->IMediaSaveProcessObserver_SaveStatusFinish(status, elapsed)
                    : SaveStatusFinish(status, elapsed);
}
