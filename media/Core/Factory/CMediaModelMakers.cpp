#include "media/Core/Factory/CMediaModelMakers.h"

#include "media/Core/Audio/CAudioRecord.h"
#include "media/Core/Video/CVideoRecorder.h"
#include "media/Core/Video/CVideoWorkPlayer.h"

// Recorders, review players, work players and savers add their makers here
// as they are built: record (CVideoRecorder / CAudioRecord), replay
// (CLocalVideoPlayer / CAuditionPlay), onlinePlayer (COnlineVideoPlayer /
// COnlineAudioPlayer), save (CSaveVidio / CSaveAudio) and workPlayer
// (CVideoWorkPlayer / CAudioWorkPlayer).
CMediaModelMakers CMediaModelMakers::Defaults() {
    CMediaModelMakers makers;
    makers.record = [](bool video) -> std::shared_ptr<CMediaRecord> {
        if (video)
            return std::make_shared<CVideoRecorder>();
        return std::make_shared<CAudioRecord>();
    };
    makers.workPlayer = [](bool video) -> std::shared_ptr<CMediaOnlinePlay> {
        return video ? std::make_shared<CVideoWorkPlayer>() : nullptr;
    };
    return makers;
}
