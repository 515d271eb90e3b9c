/*
 * Plays a movie by letting a clock decide which decoded picture is due. The clock is the sound's
 * position when there is sound, else the run loop's time. A Decoder thread keeps a short queue of
 * pictures filled, and a timer calls tick(), which shows the due one, updates the load state and
 * detects the end. Each seek replaces the Decoder with a new one. A URL goes through a demuxer
 * first: until urlOpened() runs on the main queue, play() and prepareToPlay() only record what was
 * asked, and it then carries that out.
 */
#include "platform/media/MoviePlayer.h"

#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioStreamDemuxer.h"
#include "platform/audio/FfmpegSource.h"
#include "platform/audio/FilePlayback.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/MovieFrameReader.h"
#include "platform/media/VideoPreviewView.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace platform {

namespace {

// Bounds the memory used: a 1920 by 1080 BGRA picture takes about 8 MB, so six take about 50 MB.
// At 30 pictures a second they cover 0.2 seconds.
constexpr size_t kFramesAhead = 6;
constexpr double kTickSeconds = 1.0 / 60;
// Half the length of a picture at 30 a second.
constexpr double kHalfFrame = 1.0 / 60;
// How far beyond the position a URL must have arrived to be playable.
constexpr double kPlayableAhead = 2.0;
// Playback this close to the end of what has arrived has caught up with it.
constexpr double kCaughtUp = 0.05;
constexpr double kLoadCheckSeconds = 0.1;

} // namespace

// Decodes pictures from a time on, a few ahead of what is shown.
struct MoviePlayer::Decoder {
    // `reader` is set before the thread starts and is then used by that thread alone. `mutex`
    // guards `frames`, `quit` and `ended`, which the player's side also touches.
    std::unique_ptr<MovieFrameReader> reader;
    std::mutex mutex;
    std::condition_variable room;
    std::deque<VideoFrame> frames;
    bool quit = false;
    bool ended = false;
    std::thread thread;

    // The thread has to be joined before the members go, since it uses them through a raw pointer.
    // Setting `quit` under the lock keeps it from slipping in between the thread's check and its
    // wait on `room`.
    ~Decoder() {
        {
            std::lock_guard lock(mutex);
            quit = true;
            room.notify_all();
        }
        if (thread.joinable())
            thread.join();
    }

    // Reading and decoding happen without the lock, so showDue() does not have to wait for a slow
    // picture.
    void run(double from) {
        reader->seek(from);
        VideoFrame frame;
        for (;;) {
            if (!reader->readFrame(frame)) {
                // A URL whose next pictures have not arrived: the read waited a little; try again.
                std::lock_guard lock(mutex);
                if (quit || !reader->isWaitingForData())
                    break;
                continue;
            }
            // The key picture before the wanted time decodes too; what comes before it is skipped.
            if (frame.timestamp + kHalfFrame < from)
                continue;
            std::unique_lock lock(mutex);
            room.wait(lock, [this] { return quit || frames.size() < kFramesAhead; });
            if (quit)
                return;
            frames.push_back(std::move(frame));
        }
        std::lock_guard lock(mutex);
        // Tells setCurrentPlaybackTime() to stop waiting for a picture that will not come.
        ended = true;
    }
};

std::shared_ptr<MoviePlayer> MoviePlayer::make() {
    std::shared_ptr<MoviePlayer> player(new MoviePlayer());
    player->m_view = std::make_shared<VideoPreviewView>();
    player->m_view->setUserInteractionEnabled(false);
    player->setScalingMode(ScalingMode::AspectFit);
    return player;
}

std::shared_ptr<MoviePlayer> MoviePlayer::playerWithContentsOfFile(const std::string& path,
                                                                   std::string& error) {
    // This reader only checks the file and tells its duration and whether it has sound;
    // startDecoder() opens another for the pictures.
    auto reader = MovieFrameReader::open(path, error);
    if (!reader)
        return nullptr;
    auto player = make();
    player->m_path = path;
    player->m_duration = reader->duration();
    if (reader->hasAudio()) {
        std::string soundError;
        // If the sound cannot be opened, m_sound stays null and the movie plays silently, timed by
        // the run loop's clock.
        player->setSound(FilePlayback::open(path, soundError));
    }
    std::weak_ptr<MoviePlayer> weak = player;
    // Queued instead of posted at once, since the caller does not hold the player yet and so
    // cannot be observing it.
    DispatchQueue::main()->async([weak] {
        if (auto self = weak.lock())
            self->postDurationAvailable();
    });
    return player;
}

std::shared_ptr<MoviePlayer> MoviePlayer::playerWithContentURL(const std::string& url) {
    auto player = make();
    player->m_path = url;
    player->m_opening = true;
    player->m_loadState = 0;
    player->m_demuxer = std::make_shared<AudioStreamDemuxer>(url);
    // The pictures are decoded from the demuxer's stored packets, so keeping them is requested
    // before reading starts.
    player->m_demuxer->keepPictures();
    std::weak_ptr<MoviePlayer> weak = player;
    player->m_demuxer->start([weak](AudioStreamDemuxer::Status status, const std::string&) {
        bool ready = status == AudioStreamDemuxer::Status::Ready;
        // The player's state is touched only after the hop to the main queue, and only if the
        // player still exists.
        DispatchQueue::main()->async([weak, ready] {
            if (auto self = weak.lock())
                self->urlOpened(ready);
        });
    });
    return player;
}

void MoviePlayer::setSound(std::shared_ptr<FilePlayback> sound) {
    m_sound = std::move(sound);
    if (!m_sound)
        return;
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    m_sound->setEndHandler([weak] {
        if (auto self = weak.lock())
            self->tick();
    });
}

void MoviePlayer::urlOpened(bool ready) {
    m_opening = false;
    // play() during opening has set Playing without starting a clock or timer. The state goes back
    // to Stopped here, or the play() at the end would take the player for running and return
    // early.
    bool wantsToPlay = m_state == PlaybackState::Playing;
    m_state = PlaybackState::Stopped;
    if (!ready) {
        m_failed = true;
        finish(kPlaybackError);
        return;
    }
    // Set before prepareToPlay() below, because a seek clamps its position to the duration.
    m_duration = m_demuxer->duration();
    if (m_demuxer->streamIndex() >= 0) {
        std::string error;
        if (auto source = FfmpegSource::openDemuxed(m_demuxer, error))
            setSound(FilePlayback::open(
                StreamingPcmReader::open(AudioFileReader::fromSource(std::move(source), m_path), {})));
    }
    updateLoadState();
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    m_loadTimer = NSTimer::scheduledTimerWithTimeInterval(kLoadCheckSeconds, true, [weak](NSTimer& timer) {
        auto self = weak.lock();
        // The state is updated before the test for completeness, so the last change is still
        // posted when the timer ends itself.
        if (self)
            self->updateLoadState();
        if (!self || self->m_demuxer->isComplete())
            timer.invalidate();
    });
    if (m_prepared) {
        // An earlier prepareToPlay() set the flag but returned before seeking; clearing it makes
        // this call do the work.
        m_prepared = false;
        prepareToPlay();
    }
    postDurationAvailable();
    if (wantsToPlay)
        play();
}

// Posts at most once in the player's life, and not while the duration is unknown.
void MoviePlayer::postDurationAvailable() {
    if (m_durationPosted || m_duration <= 0)
        return;
    m_durationPosted = true;
    NSNotificationCenter::defaultCenter().postNotificationName(kDurationAvailableNotification,
                                                               shared_from_this());
}

// A file is playable in full. For a URL the answer is 0 while it opens, then the end of what has
// arrived, cut to the duration.
double MoviePlayer::playableDuration() const {
    if (!m_demuxer)
        return m_duration;
    return m_opening ? 0 : std::min(m_demuxer->loadedEnd(), m_duration);
}

void MoviePlayer::updateLoadState() {
    if (!m_demuxer || m_opening)
        return;
    double loaded = m_demuxer->loadedEnd();
    double position = currentPlaybackTime();
    // Starts from the current state, so between the limits nothing changes and the state does not
    // flicker. Playing at 10.0 with 12.5 loaded is playable; 11.0 keeps whatever was set; 10.03 is
    // stalled, and it takes 12.0 to become playable again.
    unsigned state = m_loadState;
    if (m_demuxer->isComplete())
        state = kLoadStatePlayable | kLoadStatePlaythroughOK;
    else if (loaded >= position + kPlayableAhead)
        state = kLoadStatePlayable;
    else if (m_state == PlaybackState::Playing && position >= loaded - kCaughtUp)
        state = kLoadStateStalled;
    if (state == m_loadState)
        return;
    m_loadState = state;
    NSNotificationCenter::defaultCenter().postNotificationName(kLoadStateDidChangeNotification,
                                                               shared_from_this());
}

MoviePlayer::~MoviePlayer() {
    if (m_timer)
        m_timer->invalidate();
    if (m_loadTimer)
        m_loadTimer->invalidate();
    if (m_sound)
        m_sound->pause();
}

void MoviePlayer::setScalingMode(ScalingMode mode) {
    m_scalingMode = mode;
    const char* gravity = mode == ScalingMode::None         ? kCAGravityCenter
                          : mode == ScalingMode::AspectFill ? kCAGravityResizeAspectFill
                          : mode == ScalingMode::Fill       ? kCAGravityResize
                                                            : kCAGravityResizeAspect;
    m_view->layer()->setContentsGravity(gravity);
}

void MoviePlayer::startDecoder(double from) {
    // Ends and joins the old decoding thread before a new reader is opened. If no reader can be
    // had, there is no decoder and showDue() does nothing.
    m_decoder.reset();
    std::string error;
    auto reader =
        m_demuxer ? MovieFrameReader::openDemuxed(m_demuxer, error) : MovieFrameReader::open(m_path, error);
    if (!reader)
        return;
    auto decoder = std::make_shared<Decoder>();
    decoder->reader = std::move(reader);
    // The thread gets a raw pointer: a shared one would keep the Decoder alive, and its
    // destructor, which ends the thread, would not run.
    Decoder* raw = decoder.get();
    decoder->thread = std::thread([raw, from] { raw->run(from); });
    m_decoder = std::move(decoder);
}

void MoviePlayer::prepareToPlay() {
    if (m_prepared)
        return;
    m_prepared = true;
    // A URL still opening shows its first picture once it has opened.
    if (m_opening)
        return;
    setCurrentPlaybackTime(m_initialTime);
}

// With sound, 88,200 frames played mean 2.0 seconds. Without it, a position held at 3.0 and a
// clock running from 100.0 to 102.5 give 5.5. A negative m_runningSince means the clock is held.
double MoviePlayer::currentPlaybackTime() const {
    double t =
        m_sound ? static_cast<double>(m_sound->positionFrames()) / 44100.0
                : m_heldPosition + (m_runningSince >= 0 ? RunLoop::main().clock().now() - m_runningSince : 0);
    return std::min(t, m_duration);
}

void MoviePlayer::setCurrentPlaybackTime(double seconds) {
    seconds = std::clamp(seconds, 0.0, m_duration);
    if (m_sound)
        m_sound->seekToFrame(static_cast<int64_t>(seconds * 44100.0));
    m_heldPosition = seconds;
    // A running clock starts again from now; otherwise the time already elapsed would be added to
    // the new position.
    if (m_runningSince >= 0)
        m_runningSince = RunLoop::main().clock().now();
    startDecoder(seconds);
    // The picture of the new place shows at once, playing or not, when it has arrived.
    bool arrived = !m_demuxer || m_demuxer->isComplete() || m_demuxer->loadedEnd() > seconds;
    // Blocks the caller for at most about two seconds, 400 waits of 5 ms. The lock is released
    // before each sleep so that the decoder can add its picture. If the place has not arrived,
    // nothing is waited for.
    for (int i = 0; arrived && m_decoder && i < 400; ++i) {
        {
            std::lock_guard lock(m_decoder->mutex);
            if (!m_decoder->frames.empty() || m_decoder->ended)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    showDue(seconds, true);
}

void MoviePlayer::startClock() {
    if (m_sound) {
        std::string error;
        m_sound->play(error);
    } else {
        m_runningSince = RunLoop::main().clock().now();
    }
}

void MoviePlayer::holdClock() {
    if (m_sound) {
        m_sound->pause();
    } else if (m_runningSince >= 0) {
        // The position is taken while the clock still counts as running; after the reset below,
        // the elapsed part would be lost.
        m_heldPosition = currentPlaybackTime();
        m_runningSince = -1;
    }
}

// The first call prepares the player and so seeks to the initial time. Played again from the end,
// the movie starts over at 0; after a pause it goes on where it was held.
void MoviePlayer::play() {
    prepareToPlay();
    // A URL that could not be played has finished for good.
    if (m_state == PlaybackState::Playing || m_failed)
        return;
    if (m_opening) {
        // Only notes the wish; urlOpened() reads it and calls play() again.
        m_state = PlaybackState::Playing;
        return;
    }
    if (m_state == PlaybackState::Stopped && currentPlaybackTime() >= m_duration)
        setCurrentPlaybackTime(0);
    m_state = PlaybackState::Playing;
    startClock();
    std::weak_ptr<MoviePlayer> weak = weak_from_this();
    m_timer = NSTimer::scheduledTimerWithTimeInterval(kTickSeconds, true, [weak](NSTimer&) {
        if (auto self = weak.lock())
            self->tick();
    });
}

void MoviePlayer::pause() {
    if (m_state != PlaybackState::Playing)
        return;
    holdClock();
    m_state = PlaybackState::Paused;
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
}

void MoviePlayer::stop() {
    holdClock();
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    // A second stop(), or one after the movie has ended, posts no further notification. The
    // position is kept.
    bool wasStopped = m_state == PlaybackState::Stopped;
    m_state = PlaybackState::Stopped;
    if (!wasStopped)
        finish(kUserExited);
}

// Shows only the newest due picture and drops older ones, so a late tick catches up. With pictures
// at 0.93, 0.97, 1.0 and 1.03 and a time of 1.0, the third is shown and the fourth stays queued.
// `atLeastOne` takes the first picture even if it lies ahead, as after a seek.
void MoviePlayer::showDue(double time, bool atLeastOne) {
    if (!m_decoder)
        return;
    std::unique_lock lock(m_decoder->mutex);
    std::optional<VideoFrame> due;
    while (!m_decoder->frames.empty() &&
           ((atLeastOne && !due) || m_decoder->frames.front().timestamp <= time + 1e-6)) {
        due = std::move(m_decoder->frames.front());
        m_decoder->frames.pop_front();
    }
    // Wakes the decoder, which may be waiting for a place in the queue. The lock is given up
    // before the view gets the picture.
    m_decoder->room.notify_all();
    lock.unlock();
    if (due)
        m_view->enqueueFrame(std::make_shared<const VideoFrame>(std::move(*due)));
}

// Called by the timer and by the sound's end handler. Whichever finds the end first leaves
// Playing, so the other returns here and the finish is posted once.
void MoviePlayer::tick() {
    if (m_state != PlaybackState::Playing)
        return;
    double t = currentPlaybackTime();
    showDue(t, false);
    updateLoadState();
    // A body that broke off ends where it broke off, with the error.
    const bool brokeOff = m_demuxer && m_demuxer->brokeOff();
    // With sound, the movie is over when the sound no longer plays. Without it, the clock decides:
    // a 10-second movie whose data broke off at 8.0 ends at 7.95 and reports an error.
    bool over = m_sound ? !m_sound->isPlaying()
                        : t >= (brokeOff ? m_demuxer->loadedEnd() - kCaughtUp : m_duration - 1e-6);
    if (!over)
        return;
    holdClock();
    if (m_timer)
        m_timer->invalidate();
    m_timer.reset();
    m_state = PlaybackState::Stopped;
    // Comes last, with the timer gone and the state Stopped, so an observer may call play() from
    // within the notification.
    finish(brokeOff ? kPlaybackError : kPlaybackEnded);
}

void MoviePlayer::finish(FinishReason reason) {
    NSNotificationCenter::defaultCenter().postNotificationName(
        kPlaybackDidFinishNotification, shared_from_this(), {{kFinishReasonKey, static_cast<int>(reason)}});
}

} // namespace platform
