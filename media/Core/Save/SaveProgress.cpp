/*
 * Packs a save's progress or its result into message parameters and sends them under one message
 * type, with the message id telling the two apart.
 */
#include "media/Core/Save/SaveProgress.h"

#include "media/Core/Observer/IMediaSaveProcessObserver.h"
#include "media/Core/other/MessageManager/CMessageManager.h"

void SaveProgress::SendProgress(double progress) {
    MessageParams params;
    params.emplace_back(progress);
    CMessageManager::GetInstance().SendMessage(kMessageTypeSaveProcess,
                                               IMediaSaveProcessObserver::kSaveProgressChanged, &params);
}

void SaveProgress::SendFinish(EFileSaveStatus status, long elapsedMs) {
    MessageParams params;
    // The order is the message's layout: the status at index 0, the milliseconds at index 1.
    params.emplace_back(status);
    params.emplace_back(elapsedMs);
    CMessageManager::GetInstance().SendMessage(kMessageTypeSaveProcess,
                                               IMediaSaveProcessObserver::kSaveStatusFinish, &params);
}
