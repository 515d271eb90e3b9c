#pragma once

#include "base/Core/LyricParser/EFileSaveStatus.h"
#include "media/Core/other/MessageManager/IMessageTarget.h"

// A screen that answers save progress and result.
class IMediaSaveProcessObserverTarget : public virtual IMessageTarget {
public:
    virtual void IMediaSaveProcessObserver_SaveProgressChanged(float) {}
    virtual void IMediaSaveProcessObserver_SaveStatusFinish(EFileSaveStatus, int) {}
};
