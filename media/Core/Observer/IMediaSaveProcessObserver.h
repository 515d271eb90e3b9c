#pragma once

#include "base/Core/LyricParser/EFileSaveStatus.h"
#include "media/Core/other/MessageManager/IMessageObserver.h"

// Save progress and result (message type 7).
class IMediaSaveProcessObserver : public IMessageObserver {
public:
    enum Event : uint32_t {
        kSaveProgressChanged = 0,
        kSaveStatusFinish = 1,
    };

    static IMediaSaveProcessObserver* GetDefault();

    void OnMessage(uint32_t messageId, const MessageParams* params,
                   const std::shared_ptr<IMessageTarget>& target) override;

    // progress 0 to 1.
    virtual void SaveProgressChanged(float) {}
    // The result and the save's elapsed time.
    virtual void SaveStatusFinish(EFileSaveStatus, int) {}
};
