#pragma once

#include "platform/media/CameraSource.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The camera of a video take: the 640 × 480 preset in portrait, a front or
// back position, start, pause, resume and stop. Its one target gets every
// frame taken while not paused, on the source's thread, with timestamps that
// leave paused time out so the pictures stay in step with the voice.
//
// Each start opens the source the process-wide maker gives: by default the
// v4l2 device when it opens, else the synthetic pattern (with a logged line).
// With one real camera both positions show it.
class VideoCamera {
public:
    enum class Position { Front, Back };
    using Target = std::function<void(VideoFrame&& frame)>;
    using SourceMaker = std::function<std::shared_ptr<CameraSource>()>;

    explicit VideoCamera(Position position = Position::Front) : m_position(position) {}
    ~VideoCamera();
    VideoCamera(const VideoCamera&) = delete;
    VideoCamera& operator=(const VideoCamera&) = delete;

    Position position() const { return m_position; }
    void setPosition(Position position) { m_position = position; }

    // Replaces the target; once this returns the old one gets no more frames.
    void setTarget(Target target);

    bool start();
    void pause();
    void resume();
    void stop();
    bool isRunning() const { return m_source != nullptr; }
    bool isPaused() const;
    // The source in use while running.
    std::shared_ptr<CameraSource> source() const { return m_source; }

    // Tests put their own sources in; null goes back to the default.
    static void setSourceMaker(SourceMaker maker);
    // The real device when it opens, else the synthetic one, with the reason logged.
    static std::shared_ptr<CameraSource> openDefaultSource(std::string device, std::string& note);
    // The last line logged about the camera (the fallback to the synthetic source).
    static std::string lastNote();

private:
    void deliver(VideoFrame&& frame);

    Position m_position;
    std::shared_ptr<CameraSource> m_source;
    mutable std::mutex m_mutex;
    Target m_target;
    bool m_paused = false;
    bool m_rebase = true;
    double m_base = 0;
    double m_lastOut = 0;
};

} // namespace platform
