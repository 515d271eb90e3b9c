/*
 * Chooses a camera source, runs it and passes its frames on to one target with timestamps that
 * have no gap for pauses. Frames arrive in deliver on the source's thread, while the other calls
 * change the target and pause state under m_mutex. The source maker and the last note belong to
 * the whole process and have a mutex of their own.
 */
#include "platform/media/VideoCamera.h"

#include "platform/media/SyntheticCameraSource.h"
#include "platform/media/V4l2CameraSource.h"

#include <cstdio>

namespace platform {

namespace {

std::mutex s_mutex;
VideoCamera::SourceMaker s_maker;
std::string s_lastNote;

void logNote(const std::string& note) {
    {
        std::lock_guard lock(s_mutex);
        s_lastNote = note;
    }
    std::fprintf(stderr, "%s\n", note.c_str());
}

} // namespace

VideoCamera::~VideoCamera() {
    stop();
}

void VideoCamera::setSourceMaker(SourceMaker maker) {
    std::lock_guard lock(s_mutex);
    s_maker = std::move(maker);
}

std::string VideoCamera::lastNote() {
    std::lock_guard lock(s_mutex);
    return s_lastNote;
}

std::shared_ptr<CameraSource> VideoCamera::openDefaultSource(std::string device, std::string& note) {
    auto real = std::make_shared<V4l2CameraSource>(std::move(device));
    std::string error;
    // A trial start with no target tells whether the device works.
    if (real->start([](VideoFrame&&) {}, error)) {
        // The trial must release the device, because the caller starts the returned source again
        // with its real handler.
        real->stop();
        return real;
    }
    note = "camera: " + error + "; using the synthetic camera";
    return std::make_shared<SyntheticCameraSource>();
}

void VideoCamera::setTarget(Target target) {
    std::lock_guard lock(m_mutex);
    m_target = std::move(target);
}

bool VideoCamera::start() {
    stop();
    SourceMaker maker;
    {
        std::lock_guard lock(s_mutex);
        // The maker is copied so that it runs without s_mutex and may itself use setSourceMaker or
        // lastNote.
        maker = s_maker;
    }
    std::shared_ptr<CameraSource> source;
    if (maker) {
        source = maker();
    } else {
        std::string note;
        source = openDefaultSource(V4l2CameraSource::kDefaultDevice, note);
        if (!note.empty())
            logNote(note);
    }
    if (!source)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_paused = false;
        m_rebase = true;
        // One frame's time before zero makes the first delivered frame come out at exactly 0. This
        // state is set before the source starts, since frames may arrive at once.
        m_lastOut = -1.0 / CameraSource::kFramesPerSecond;
    }
    std::string error;
    if (!source->start([this](VideoFrame&& frame) { deliver(std::move(frame)); }, error)) {
        logNote("camera: " + error);
        return false;
    }
    m_source = std::move(source);
    return true;
}

void VideoCamera::pause() {
    std::lock_guard lock(m_mutex);
    m_paused = true;
}

void VideoCamera::resume() {
    std::lock_guard lock(m_mutex);
    // Resuming when not paused must not rebase, or a real gap between frames would be squeezed to
    // one frame's time.
    if (!m_paused)
        return;
    m_paused = false;
    // The next frame follows the last one delivered by one frame's time.
    m_rebase = true;
}

bool VideoCamera::isPaused() const {
    std::lock_guard lock(m_mutex);
    return m_paused;
}

void VideoCamera::stop() {
    if (m_source) {
        m_source->stop();
        m_source.reset();
    }
}

void VideoCamera::deliver(VideoFrame&& frame) {
    // Holding the lock during the target's call is what makes setTarget wait for a frame in
    // progress. The target must therefore not call setTarget, pause, resume or isPaused.
    std::lock_guard lock(m_mutex);
    if (m_paused || !m_target)
        return;
    if (m_rebase) {
        // If the last frame went out at 2.0 s and the first one after a pause is stamped 7.5, the
        // base becomes about 5.467 and the frame goes out at 2.033.
        m_base = frame.timestamp - (m_lastOut + 1.0 / CameraSource::kFramesPerSecond);
        m_rebase = false;
    }
    frame.timestamp -= m_base;
    m_lastOut = frame.timestamp;
    m_target(std::move(frame));
}

} // namespace platform
