/*
 * Joins the encoded sound and the camera movie into one square MPEG-4 file. mergeAVFile checks
 * that both tracks exist, lays them into a composition, crops the picture and starts an
 * asynchronous export. A failed check and a finished export alike first call the completion, if
 * there is one, and then send a finish message with the elapsed time, so a caller must not report
 * a failed start again.
 */
#include "media/Core/Video/VLVideoMerge.h"

#include "base/Tools/VLLog.h"
#include "base/Tools/Variant/Variant.h"
#include "media/Core/Observer/IMediaSaveProcessObserver.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/media/AVAssetExportSession.h"
#include "platform/media/AVMutableComposition.h"
#include "platform/media/AVURLAsset.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace platform;

namespace {

void sendFinish(EFileSaveStatus status, long elapsedMs) {
    MessageParams params{ZvTools::Variant(status), ZvTools::Variant(elapsedMs)};
    CMessageManager::GetInstance().SendMessage(kMessageTypeSaveProcess, IMediaSaveProcessObserver::kSaveStatusFinish,
                                               &params);
}

void sendProgress(double progress) {
    MessageParams params{ZvTools::Variant(progress)};
    CMessageManager::GetInstance().SendMessage(kMessageTypeSaveProcess,
                                               IMediaSaveProcessObserver::kSaveProgressChanged, &params);
}

// The result is always false, so a check can fail with a single return. The completion runs before
// the message, so what it changes directly is in place when observers hear of the failure.
bool failed(const std::string& why, uint64_t beginSaveTime, const VLVideoMerge::Completion& completion) {
    VLLOG("video merge: %s", why.c_str());
    if (completion)
        completion(false);
    sendFinish(kFileSaveFailed, VLVideoMerge::elapsedMs(beginSaveTime));
    return false;
}

} // namespace

long VLVideoMerge::elapsedMs(uint64_t beginSaveTime) {
    auto now = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
                   .count();
    // The start is in whole seconds since the epoch, so the result moves in steps of 1000: started
    // at 100 and finished at 107 gives 7000.
    return static_cast<long>(now - static_cast<int64_t>(beginSaveTime)) * 1000;
}

bool VLVideoMerge::mergeAVFile(const std::string& soundPath, const std::string& videoFilePath,
                               const std::string& mergeFilePath, uint64_t beginSaveTime, Completion completion) {
    auto sound = AVURLAsset::URLAssetWithPath(soundPath);
    auto movie = AVURLAsset::URLAssetWithPath(videoFilePath);
    auto soundTracks = sound->tracksWithMediaType(AVMediaType::Audio);
    auto pictureTracks = movie->tracksWithMediaType(AVMediaType::Video);
    // A work without sound or without picture is no saved work.
    if (soundTracks.empty())
        return failed(sound->isReadable() ? soundPath + " holds no sound" : sound->error(), beginSaveTime,
                      completion);
    if (pictureTracks.empty())
        return failed(movie->isReadable() ? videoFilePath + " holds no picture" : movie->error(), beginSaveTime,
                      completion);
    const AVAssetTrack& picture = pictureTracks.front();
    double duration = picture.duration;

    auto composition = std::make_shared<AVMutableComposition>();
    std::string error;
    // The voice offset can leave the sound shorter than the movie: it is taken as far as it goes.
    double soundDuration = std::min(duration, soundTracks.front().duration);
    // Both tracks start at 0. A movie of 60 s with 58.5 s of sound ends in 1.5 s without sound;
    // with 63 s of sound the last 3 s are cut.
    if (!composition->addMutableTrackWithMediaType(AVMediaType::Audio)
             ->insertTimeRange({0, soundDuration}, soundTracks.front(), 0, error))
        return failed("Insertion audio error: " + error, beginSaveTime, completion);
    if (!composition->addMutableTrackWithMediaType(AVMediaType::Video)
             ->insertTimeRange({0, duration}, picture, 0, error))
        return failed("Insertion video error: " + error, beginSaveTime, completion);

    std::error_code ec;
    // The export fails when a file already stands at its output path, so an earlier result is
    // removed first; a missing file is no error.
    std::filesystem::remove(mergeFilePath, ec);
    auto session = AVAssetExportSession::exportSessionWithAsset(composition,
                                                                AVAssetExportSession::kPresetMediumQuality);
    double width = picture.naturalSize.width, height = picture.naturalSize.height;
    double side = std::min(width, height);
    AVMutableVideoComposition square;
    square.renderSize = CGSize{side, side};
    square.frameDuration = 1.0 / 30;
    square.instructionTimeRange = {0, duration};
    // Our movies carry no rotation: the move alone centres the square, (0, (w - h) / 2) for
    // a portrait picture, its mirror image for a landscape one.
    square.layerTransform.tx = std::min(0.0, (height - width) / 2);
    // For 480 by 640 the side is 480, tx is 0 and ty is -80, which cuts 80 from the top and 80
    // from the bottom; 640 by 480 gives tx -80 and ty 0.
    square.layerTransform.ty = std::min(0.0, (width - height) / 2);
    session->videoComposition = square;
    session->outputPath = mergeFilePath;
    session->outputFileType = AVAssetExportSession::kFileTypeMPEG4;
    session->shouldOptimizeForNetworkUse = true;
    AVAssetExportSession* raw = session.get();
    // The method can return before this runs, so the start time and the completion are captured by
    // value. The handler has only a plain pointer to the session, which has to exist until the
    // handler has run.
    session->exportAsynchronouslyWithCompletionHandler([raw, beginSaveTime, completion] {
        if (raw->status() != AVAssetExportSession::Status::Completed) {
            failed(raw->error(), beginSaveTime, completion);
            return;
        }
        if (completion)
            completion(true);
        sendProgress(1.0);
        sendFinish(kFileSaveSuccess, elapsedMs(beginSaveTime));
    });
    // True means only that the export was started; its result comes through the completion and the
    // finish message.
    return true;
}
