/*
 * Fills a CMediaModelMakers with lambdas that build the engine's concrete recorder, players and
 * savers. Nothing is built when Defaults runs: an object comes into being only when an entry is
 * called, and the flag passed then picks its class. The lambdas capture nothing, so the returned
 * set can be copied and kept freely.
 */
#include "media/Core/Factory/CMediaModelMakers.h"

#include "media/Core/Audio/CAudioRecord.h"
#include "media/Core/OnlinePlay/CAudioWorkPlayer.h"
#include "media/Core/OnlinePlay/COnlineAudioPlayer.h"
#include "media/Core/Replay/CAuditionPlay.h"
#include "media/Core/Save/CSaveAudio.h"
#include "media/Core/Video/CLocalVideoPlayer.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "media/Core/Video/CSaveVidio.h"
#include "media/Core/Video/CVideoRecorder.h"
#include "media/Core/Video/CVideoWorkPlayer.h"

// Each role's video and audio class: record (CVideoRecorder / CAudioRecord), replay
// (CLocalVideoPlayer / CAuditionPlay), onlinePlayer (COnlineVideoPlayer /
// COnlineAudioPlayer), save (CSaveVidio / CSaveAudio) and workPlayer
// (CVideoWorkPlayer / CAudioWorkPlayer).
CMediaModelMakers CMediaModelMakers::Defaults() {
    CMediaModelMakers makers;
    // The return type is spelled out because the two branches return shared pointers to different
    // classes, from which a lambda could not deduce one type.
    makers.record = [](bool video) -> std::shared_ptr<CMediaRecord> {
        if (video)
            return std::make_shared<CVideoRecorder>();
        return std::make_shared<CAudioRecord>();
    };
    makers.replay = [](bool video) -> std::shared_ptr<CMediaReplay> {
        if (video)
            return std::make_shared<CLocalVideoPlayer>();
        return std::make_shared<CAuditionPlay>();
    };
    makers.onlinePlayer = [](bool video) -> std::shared_ptr<CMediaOnlinePlay> {
        if (video)
            return std::make_shared<COnlineVideoPlayer>();
        return std::make_shared<COnlineAudioPlayer>();
    };
    makers.save = [](bool video) -> std::shared_ptr<CMediaSaveInterface> {
        if (video)
            return std::make_shared<CSaveVidio>();
        return std::make_shared<CSaveAudio>();
    };
    // This entry has the same signature as onlinePlayer, so swapping the two would still compile
    // and would quietly give each role the other's class.
    makers.workPlayer = [](bool video) -> std::shared_ptr<CMediaOnlinePlay> {
        if (video)
            return std::make_shared<CVideoWorkPlayer>();
        return std::make_shared<CAudioWorkPlayer>();
    };
    return makers;
}
