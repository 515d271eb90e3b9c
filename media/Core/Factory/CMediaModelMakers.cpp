#include "media/Core/Factory/CMediaModelMakers.h"

// Recorders, review players, work players and savers add their makers here
// as they are built: record (CVideoRecorder / CAudioRecord), replay
// (CLocalVideoPlayer / CAuditionPlay), onlinePlayer (COnlineVideoPlayer /
// COnlineAudioPlayer), save (CSaveVidio / CSaveAudio) and workPlayer
// (CVideoWorkPlayer / CAudioWorkPlayer).
CMediaModelMakers CMediaModelMakers::Defaults() {
    return {};
}
