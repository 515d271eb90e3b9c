#pragma once

#include "platform/media/AVMutableComposition.h"
#include "platform/media/AVMutableVideoComposition.h"
#include "platform/media/VideoFrame.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct AVFormatContext;
struct AVPacket;
struct AVStream;

namespace platform {

class H264StreamEncoder;
class MovieFrameReader;

// Writes a composition into an MPEG-4 file on its own thread: the picture
// decoded, drawn through the video composition (cropped to its render size)
// and encoded H.264 at a constant 30 frames per second; the sound's packets
// copied as they are. The completion handler runs on the export's thread once
// the status is Completed or Failed.
class AVAssetExportSession : public std::enable_shared_from_this<AVAssetExportSession> {
public:
    enum class Status { Unknown, Waiting, Exporting, Completed, Failed };
    static constexpr const char* kPresetMediumQuality = "AVAssetExportPresetMediumQuality";
    static constexpr const char* kFileTypeMPEG4 = "public.mpeg-4";

    static std::shared_ptr<AVAssetExportSession> exportSessionWithAsset(
        std::shared_ptr<const AVMutableComposition> composition, const std::string& presetName);

    std::string outputPath;
    std::string outputFileType = kFileTypeMPEG4;
    // Puts the index in front of the data (+faststart), so playback can begin while downloading.
    bool shouldOptimizeForNetworkUse = false;
    std::optional<AVMutableVideoComposition> videoComposition;

    void exportAsynchronouslyWithCompletionHandler(std::function<void()> handler);
    Status status() const { return m_status; }
    std::string error() const;

private:
    struct Output;

    AVAssetExportSession(std::shared_ptr<const AVMutableComposition> composition, std::string preset)
        : m_composition(std::move(composition)), m_preset(std::move(preset)) {}
    bool run();
    bool fail(const std::string& error);
    bool openOutput(Output& out);
    bool writePictures(Output& out);
    bool copySoundUntil(Output& out, double until);
    VideoFrame compose(const VideoFrame& source, int width, int height) const;

    std::shared_ptr<const AVMutableComposition> m_composition;
    std::string m_preset;
    std::atomic<Status> m_status{Status::Unknown};
    mutable std::mutex m_mutex;
    std::string m_error;
};

} // namespace platform
