/*
 * Builds, runs and tears down the sound path of one take, and does the work for each slice on the
 * audio thread. Building makes the units, files and echo and, in AAC mode, the codec and its
 * thread; after the start, each mixer pull of the microphone bus enters renderMicrophone. Control
 * calls reach that callback through atomics or the mixer's volumes. Pausing folds the played
 * position into m_CurrentTime, and resuming schedules the players again from there. Stopping is
 * final and ordered: the audio ends first, then the encoder drains, then the files and the codec
 * close.
 */
#include "media/Core/Audio/VLAudioGraph.h"

#include "base/Tools/VLLog.h"
#include "media/Core/Audio/AudioHelper.h"
#include "media/Core/Audio/VLAACEncode.h"
#include "media/Core/Audio/VLAACEncodeThread.h"
#include "media/Core/AudioScoreCalculate/Score/CScore.h"
#include "media/Core/Echo/EchoPresets.h"
#include "media/Core/Echo/freeverb.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/audio/AudioFilePlayerUnit.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioProcessingGraph.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/RemoteIOUnit.h"
#include "platform/audio/StreamingPcmReader.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using platform::AudioStreamFormat;

// These three belong to the class, not to one graph: each build overwrites what the graph before
// it left, and two graphs alive together would share mode, level and byte count.
std::atomic<bool> VLAudioGraph::s_aacMode{false};
std::atomic<float> VLAudioGraph::s_level{0};
std::atomic<uint64_t> VLAudioGraph::s_byteCounter{0};

namespace {

// Mixer input numbers. They must stay below the input bus count given in buildUnits.
constexpr int kMicBus = 0;
constexpr int kAcomBus = 1;
constexpr int kOrigionBus = 2;

// The error_code form makes a missing or unreadable path answer false instead of throwing, so a
// take without an original vocal is an ordinary case.
bool isOriginalTrackFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Gives -1, 0 or 1. Zero is a sign of its own here, which decides the branch mixSample takes for a
// silent sample.
int sign(int value) {
    return (value > 0) - (value < 0);
}

} // namespace

// What the players' completions may still reach after the graph is gone: they
// run on the global queue and hold this, never the graph itself.
struct VLAudioGraph::Shared {
    // Set before the players are reset for a pause, so a completion arriving meanwhile is not
    // reported as the end of the song.
    std::atomic<bool> paused{false};
    // Set once by stopAUGraph and not cleared, because a stopped graph cannot start again.
    std::atomic<bool> stopped{false};
};

VLAudioGraph::VLAudioGraph() : m_shared(std::make_shared<Shared>()) {}

VLAudioGraph::~VLAudioGraph() {
    // A graph released while running is stopped, which finishes its voice file.
    stopAUGraph();
}

bool VLAudioGraph::initAudioGraphWithFaacEncodeState(bool aacMode) {
    const CRecordTask& task = CRecordTask::GetInstance();
    return initAudioGraphWithFaacEncodeState(aacMode, task.m_accompanyPath, task.m_originalPath);
}

bool VLAudioGraph::initAudioGraphWithFaacEncodeState(bool aacMode, const std::string& accompanyPath,
                                                     const std::string& originalPath) {
    // The mode and the two take flags come first: setupAccompany reads them to decide whether to
    // load a file and whether to open the encoder's own reader, and voiceFilePath needs
    // m_freeSing.
    s_aacMode = aacMode;
    m_freeSing = CRecordTask::GetInstance().m_freeSing;
    m_video = CRecordTask::GetInstance().m_video;
    auto& session = platform::AudioSession::sharedInstance();
    session.setActive(true);
    session.setCategory(platform::AudioSession::Category::PlayAndRecord);
    session.setActive(true);

    // The voice file is made in both modes; without it the take still records.
    std::string path = VLRecordTempPath::voiceFilePath(accompanyPath, m_freeSing);
    std::string error;
    m_ExtAudioFile = platform::AudioFileWriter::create(path, error);
    if (!m_ExtAudioFile)
        VLLOG("voice file %@ not created: %@", path, error);

    bool built = buildUnits();
    // If the units could not be built, the accompaniment is not tried and the result stays true;
    // false is kept for an accompaniment that fails to load or, in AAC mode, to open for the
    // encoder.
    bool accompanyOk = !built || setupAccompany(accompanyPath);
    if (built)
        setupOrigionPlayerUnit(originalPath);

    s_byteCounter = 0;
    s_level = 0;
    m_shared->paused = false;
    m_pEchoProcessor = std::make_unique<freeverb>(EchoPresets::ForType(1));
    m_EchoPara = EchoPresets::ForType(0);
    m_pEchoProcessor->SetSettings(m_EchoPara, false);
    // Both echo types start at 0, matching the settings just given, so applyPendingEcho has
    // nothing to do until setEchoType picks another type.
    m_appliedEchoType = 0;
    m_eEchoType = 0;

    if (aacMode) {
        // Room for one chunk of stereo samples each, 2048 values, made before the audio starts so
        // that the callback need not allocate. The codec is set up before the thread that feeds it
        // exists.
        m_acompBuffer.assign(kAacChunkFrames * 2, 0);
        m_outputBuffer.assign(kAacChunkFrames * 2, 0);
        _aacEncode = &VLAACEncode::defaultAACEncode();
        _aacEncode->setupAACEncode();
        m_encodeThread = std::make_unique<VLAACEncodeThread>(*_aacEncode);
    }
    return accompanyOk;
}

bool VLAudioGraph::buildUnits() {
    m_AudioUnitGraph = std::make_unique<platform::AudioProcessingGraph>();
    m_IOUnit = std::make_shared<platform::RemoteIOUnit>();
    m_MixerUnit = std::make_shared<platform::MultichannelMixerUnit>();
    m_AcomPlayUnit = std::make_shared<platform::AudioFilePlayerUnit>();
    m_OrigionPlayUnit = std::make_shared<platform::AudioFilePlayerUnit>();
    auto io = m_AudioUnitGraph->addNode(m_IOUnit);
    auto mixer = m_AudioUnitGraph->addNode(m_MixerUnit);
    auto acom = m_AudioUnitGraph->addNode(m_AcomPlayUnit);
    auto origion = m_AudioUnitGraph->addNode(m_OrigionPlayUnit);
    m_IOUnit->setInputEnabled(true);
    m_MixerUnit->setInputBusCount(3);
    m_MixerUnit->setMaximumFramesPerSlice(AudioStreamFormat::kMaxFramesPerSlice);
    // Both callbacks hold a bare pointer to this graph, so the audio must be stopped before the
    // graph's members go; the destructor sees to that through stopAUGraph.
    m_MixerUnit->setInputCallback(
        kMicBus, [this](int, int16_t* output, int frames) { renderMicrophone(output, frames); },
        [this](int frames) { return encoderCanTake(frames); });
    std::string error;
    bool ok = m_AudioUnitGraph->connect(mixer, 0, io, platform::RemoteIOUnit::kOutputBus) &&
              m_AudioUnitGraph->connect(acom, 0, mixer, kAcomBus) &&
              m_AudioUnitGraph->connect(origion, 0, mixer, kOrigionBus) &&
              m_AudioUnitGraph->initialize(error);
    if (!ok)
        VLLOG("audio graph not built: %@", error);
    return ok;
}

// Free singing has no accompaniment and succeeds at once, leaving the length and duration at 0.
// Otherwise the file is loaded for the singer's ears and, in AAC mode, opened a second time for
// the encoder, since the player and the encoder consume it separately.
bool VLAudioGraph::setupAccompany(const std::string& path) {
    if (m_freeSing)
        return true;
    std::string error;
    if (!m_AcomPlayUnit->loadFile(path, error)) {
        VLLOG("accompaniment %@ cannot be played: %@", path, error);
        return false;
    }
    m_AcomFileFrames = m_AcomPlayUnit->fileLengthFrames();
    m_fDuration = static_cast<double>(m_AcomFileFrames) / AudioStreamFormat::kSampleRate;
    scheduleAccompany(0);
    if (s_aacMode) {
        // The encoder's copy of the accompaniment is decoded ahead on a thread of
        // its own, so the audio thread only takes frames from a ring.
        m_ExtAcompFile = platform::StreamingPcmReader::open(path, error);
        if (!m_ExtAcompFile) {
            VLLOG("ExtAudioFileWrapAudioFileID error");
            return false;
        }
        m_ExtAcompFile->start(0);
    }
    return true;
}

// Plays from startFrame to the end of the file. A start at or past the end gives an empty region
// rather than a negative length.
void VLAudioGraph::scheduleAccompany(int64_t startFrame) {
    std::weak_ptr<Shared> shared = m_shared;
    platform::AudioFilePlayerUnit::Region region;
    region.startFrame = startFrame;
    region.frameCount = std::max<int64_t>(0, m_AcomFileFrames - startFrame);
    // The completion holds only a weak pointer to the flags, so it neither keeps them alive nor
    // touches a graph that has been destroyed.
    region.completion = [shared] {
        // Runs on the global queue; a graph paused, stopped or gone says nothing.
        auto alive = shared.lock();
        if (!alive || alive->paused || alive->stopped)
            return;
        CMessageManager::GetInstance().SendMessage(kMessageTypeAudioState, kPlayStatusStop, nullptr);
    };
    m_AcomPlayUnit->scheduleRegion(std::move(region));
    m_AcomPlayUnit->prime();
    m_AcomPlayUnit->startAtNextRenderCycle();
}

// Carries no completion: the end of the take is told by the accompaniment alone.
void VLAudioGraph::scheduleOrigion(int64_t startFrame) {
    platform::AudioFilePlayerUnit::Region region;
    region.startFrame = startFrame;
    region.frameCount = std::max<int64_t>(0, m_OrigFileFrames - startFrame);
    m_OrigionPlayUnit->scheduleRegion(std::move(region));
    m_OrigionPlayUnit->prime();
    m_OrigionPlayUnit->startAtNextRenderCycle();
}

void VLAudioGraph::setupOrigionPlayerUnit() {
    setupOrigionPlayerUnit(CRecordTask::GetInstance().m_originalPath);
}

// May be called during a take, once the original vocal is there. A missing or unreadable file
// leaves the take running without it.
void VLAudioGraph::setupOrigionPlayerUnit(const std::string& originalPath) {
    if (m_freeSing || !m_OrigionPlayUnit || !isOriginalTrackFile(originalPath))
        return;
    std::string error;
    if (!m_OrigionPlayUnit->loadFile(originalPath, error)) {
        VLLOG("original vocal %@ skipped: %@", originalPath, error);
        return;
    }
    m_OrigFileFrames = m_OrigionPlayUnit->fileLengthFrames();
    // The original vocal starts where the accompaniment is in its file.
    int64_t position = m_CurrentTime + (m_AcomPlayUnit ? m_AcomPlayUnit->currentPositionFrames() : 0);
    scheduleOrigion(position > 0 ? position : 0);
}

bool VLAudioGraph::startAUGraph() {
    if (!m_AudioUnitGraph || m_stopped)
        return false;
    std::string error;
    if (!m_AudioUnitGraph->start(error)) {
        VLLOG("audio graph not started: %@", error);
        return false;
    }
    return true;
}

// The position must be read before the reset. It counts from the start of the scheduled region, so
// it is added to the earlier total: a pause after 441000 frames and another 88200 frames after
// resuming give 529200.
void VLAudioGraph::pauseAUGraph() {
    if (!m_AudioUnitGraph || m_stopped || m_shared->paused)
        return;
    m_shared->paused = true;
    if (!m_freeSing) {
        m_CurrentTime += m_AcomPlayUnit->currentPositionFrames();
        m_AcomPlayUnit->reset();
        m_OrigionPlayUnit->reset();
    }
    m_AudioUnitGraph->stop();
}

void VLAudioGraph::resumeAUGraph() {
    if (!m_AudioUnitGraph || m_stopped || !m_shared->paused)
        return;
    // Both players start from the same saved frame, which keeps the two tracks aligned. The
    // original vocal may not have been loaded, hence the separate checks.
    if (!m_freeSing) {
        if (m_AcomPlayUnit->hasFile())
            scheduleAccompany(m_CurrentTime);
        if (m_OrigionPlayUnit->hasFile())
            scheduleOrigion(m_CurrentTime);
    }
    // Cleared only after the new regions are scheduled, so a late completion of the old region is
    // still ignored until this point.
    m_shared->paused = false;
    startAUGraph();
}

// A second call returns at once, so the destructor may follow an explicit stop. It waits for the
// encoding thread to end, so it must not run on the audio thread.
void VLAudioGraph::stopAUGraph() {
    if (m_stopped)
        return;
    m_stopped = true;
    m_shared->stopped = true;
    // The callback uses the echo processor, the buffers and the encoding thread, so the audio has
    // to stop before any of them is released or finished.
    if (m_AudioUnitGraph)
        m_AudioUnitGraph->stop();
    if (m_AcomPlayUnit)
        m_AcomPlayUnit->cancelPendingCompletion();
    m_pEchoProcessor.reset();
    // The blocks still in the ring are encoded before the codec is flushed.
    if (m_encodeThread)
        m_encodeThread->finish();
    // The flush runs on this thread, which is possible only because finish has joined the encoding
    // thread; until then that thread is the codec's one user.
    if (_aacEncode)
        _aacEncode->feedPCMData(nullptr, 0);
    closeFiles();
    s_byteCounter = 0;
    if (_aacEncode) {
        m_acompBuffer.clear();
        m_outputBuffer.clear();
        _aacEncode->destoryAACEncode();
        _aacEncode = nullptr;
        s_aacMode = false;
    }
}

// The writer object stays after closing, so voiceFilePath still answers once the take has stopped.
void VLAudioGraph::closeFiles() {
    if (m_ExtAudioFile && !m_ExtAudioFile->close())
        VLLOG("voice file not finished: %@", m_ExtAudioFile->error());
    if (m_ExtAcompFile)
        m_ExtAcompFile->stop();
    if (m_AcomPlayUnit)
        m_AcomPlayUnit->reset();
    if (m_OrigionPlayUnit)
        m_OrigionPlayUnit->reset();
}

std::string VLAudioGraph::voiceFilePath() const {
    return m_ExtAudioFile ? m_ExtAudioFile->path() : std::string();
}

bool VLAudioGraph::isRunning() const {
    return m_AudioUnitGraph && m_AudioUnitGraph->isRunning();
}

bool VLAudioGraph::isPaused() const {
    return m_shared->paused;
}

// The thread object outlives its finish call, so the count can still be read after the stop.
uint64_t VLAudioGraph::aacBlocksDropped() const {
    return m_encodeThread ? m_encodeThread->droppedBlocks() : 0;
}

// Both players keep running and only their volumes change, so the switch keeps the place in the
// song. The choice is stored even without a mixer, and setAcomVolume follows it.
void VLAudioGraph::switchResource() {
    bool accompany = !CRecordTask::GetInstance().m_accompanySelected;
    CRecordTask::GetInstance().m_accompanySelected = accompany;
    if (!m_MixerUnit)
        return;
    float volume = CRecordTask::GetInstance().GetAccompanyVolume();
    m_MixerUnit->setInputVolume(accompany ? kAcomBus : kOrigionBus, volume);
    m_MixerUnit->setInputVolume(accompany ? kOrigionBus : kAcomBus, 0);
}

// The volume goes to the selected track and the other is held at 0, so moving the slider cannot
// bring back the muted one.
void VLAudioGraph::setAcomVolume(float volume) {
    if (!m_MixerUnit)
        return;
    bool accompany = CRecordTask::GetInstance().m_accompanySelected;
    m_MixerUnit->setInputVolume(kAcomBus, accompany ? volume : 0);
    m_MixerUnit->setInputVolume(kOrigionBus, accompany ? 0 : volume);
}

void VLAudioGraph::setSingVolume(float volume) {
    if (m_MixerUnit)
        m_MixerUnit->setInputVolume(kMicBus, volume);
}

// The audio thread does not read m_EchoPara; it sees only the atomic type and looks the preset up
// itself.
void VLAudioGraph::setEchoType(int echoType) {
    m_EchoPara = EchoPresets::ForType(echoType);
    m_eEchoType = echoType;
}

// Multiplying before dividing keeps the milliseconds: 52923776 bytes give about 300020. The count
// returns to 0 when the graph stops.
unsigned VLAudioGraph::currentTime() const {
    return static_cast<unsigned>(s_byteCounter.load() * 1000 / AudioStreamFormat::kBytesPerSecond);
}

// In milliseconds. The free-singing values lie just below the times at which the byte limits end
// the take.
int VLAudioGraph::getDuration() const {
    if (m_freeSing)
        return m_video ? 300000 : 900000;
    return static_cast<int>(m_fDuration * 1000);
}

// Scales the level to about 0 to 100 and shows quiet sound as 0: a level of 0.11 gives 11, while
// 0.1 or less gives 0.
float VLAudioGraph::getSingVolume() const {
    float level = s_level.load();
    return level <= 0.1f ? 0.0f : level * 100.0f;
}

bool VLAudioGraph::canRenderForTesting(int frames) const {
    return m_MixerUnit && m_MixerUnit->canRender(frames);
}

float VLAudioGraph::singVolumeForTesting() const {
    return m_MixerUnit ? m_MixerUnit->inputVolume(kMicBus) : 0.0f;
}

void VLAudioGraph::setByteCounterForTesting(uint64_t bytes) {
    s_byteCounter = bytes;
}

uint64_t VLAudioGraph::byteCounter() {
    return s_byteCounter.load();
}

// The microphone callback, on the real-time audio thread, for every slice the
// mixer pulls from input 0. It allocates nothing of its own and takes no lock
// but the scorer's.
void VLAudioGraph::renderMicrophone(int16_t* samples, int frames) {
    if (m_limitReached.load(std::memory_order_relaxed)) {
        // Past a free-singing limit the take is over: no sound is taken any more.
        std::fill(samples, samples + frames * 2, int16_t{0});
        return;
    }
    // The slice that crosses the limit is counted and handled in full; only the slices after it
    // are silenced, and they no longer add to the count.
    s_byteCounter.fetch_add(static_cast<uint64_t>(frames) * AudioStreamFormat::kBytesPerFrame);
    m_IOUnit->render(platform::RemoteIOUnit::kInputBus, samples, frames);
    int sampleCount = frames * 2;
    // Scorer and level get the voice before the echo is applied, so the chosen echo cannot change
    // the score or the meter.
    CScore::GetInstance().AddPcm(samples, sampleCount);
    updateLevel(samples, frames);
    // The writer copies the dry voice at once; the echo below only reaches the monitor.
    if (!s_aacMode && m_ExtAudioFile)
        m_ExtAudioFile->appendAsync(samples, static_cast<size_t>(frames));
    applyPendingEcho();
    if (EchoPresets::IsEchoOn(m_appliedEchoType) && m_pEchoProcessor)
        m_pEchoProcessor->Process(samples, sampleCount, 2);
    // This comes after the echo, which works in place, so the published voice carries it, unlike
    // the voice file.
    if (s_aacMode && _aacEncode)
        feedEncoder(samples, frames);
    checkFreeSingLimit();
}

// Turns the mean power of the slice, with left and right averaged, into a level on a log scale. A
// steady 1000 gives a power of 1000000, d = 6 / 9 = 0.667, and a level of (0.167 * 2) squared,
// about 0.11.
void VLAudioGraph::updateLevel(const int16_t* samples, int frames) {
    if (frames <= 0)
        return;
    double sum = 0;
    for (int i = 0; i < frames; ++i) {
        double mean = (static_cast<double>(samples[2 * i]) + samples[2 * i + 1]) / 2.0;
        sum += mean * mean;
    }
    double m = sum / frames;
    // Powers up to 1 count as 0, which also keeps log10 away from zero on pure silence.
    double d = (m > 1 ? std::log10(m) : 0.0) / 9.0;
    s_level.store(d < 0.5 ? 0.0f : static_cast<float>((d - 0.5) * 2 * (d - 0.5) * 2),
                  std::memory_order_relaxed);
}

// Runs on the audio thread, between slices, so the settings do not change while Process is using
// them.
void VLAudioGraph::applyPendingEcho() {
    int wanted = m_eEchoType.load(std::memory_order_relaxed);
    if (wanted == m_appliedEchoType || !m_pEchoProcessor)
        return;
    m_pEchoProcessor->SetSettings(EchoPresets::ForType(wanted), EchoPresets::IsEchoOn(wanted));
    m_appliedEchoType = wanted;
}

// Long slices go to the encoding thread in chunks of at most one block, each
// with the accompaniment read for it; frames the reader could not give count
// as silence, so the end of the accompaniment never repeats stale sound.
void VLAudioGraph::feedEncoder(const int16_t* samples, int frames) {
    // A slice of 2500 frames gives chunks of 1024, 1024 and 452; pushBlock completes the last one
    // with silence.
    for (int done = 0; done < frames; done += kAacChunkFrames) {
        int chunk = std::min(kAacChunkFrames, frames - done);
        const int16_t* voice = samples + done * 2;
        size_t read = 0;
        if (m_ExtAcompFile)
            read = m_ExtAcompFile->read(m_acompBuffer.data(), static_cast<size_t>(chunk));
        // Two samples per frame: if 600 of 1024 frames were read, samples 1200 to 2047 are
        // cleared. Without a reader, as in free singing, the whole chunk is cleared.
        std::fill(m_acompBuffer.begin() + static_cast<std::ptrdiff_t>(read * 2),
                  m_acompBuffer.begin() + chunk * 2, int16_t{0});
        const int16_t* source = voice;
        // Only a headset take gets the accompaniment mixed in. It is read above in either case, so
        // the reader keeps pace if a headset is plugged in midway.
        if (AudioHelper::getInstance().hasHeadset()) {
            mixAudioDataInMemory(this, chunk, voice);
            source = m_outputBuffer.data();
        }
        // A refused block is lost to the stream but counted by the encoding thread; the callback
        // goes on with the next chunk.
        m_encodeThread->pushBlock(source, chunk);
    }
}

// Only the stepped virtual device asks, since it renders as fast as it can:
// it waits until the encoding thread has room for the slice and the encoder's
// copy of the accompaniment has its frames, so a stepped take loses nothing
// and its stream does not depend on thread timing. A real device never waits.
bool VLAudioGraph::encoderCanTake(int frames) const {
    if (!s_aacMode || !m_encodeThread)
        return true;
    return m_encodeThread->canTake(frames) && (!m_ExtAcompFile || m_ExtAcompFile->canRead(frames));
}

// The exchange lets only the first slice at or over the limit post the message. Song takes have no
// limit here.
void VLAudioGraph::checkFreeSingLimit() {
    if (!m_freeSing)
        return;
    uint64_t limit = m_video ? kVideoFreeSingLimitBytes : kAudioFreeSingLimitBytes;
    if (s_byteCounter.load() < limit || m_limitReached.exchange(true))
        return;
    // The full stop runs on the main thread: stopping from this callback would
    // wait for the very period that is running.
    CMessageManager::GetInstance().PostMessage(kMessageTypeAudioState,
                                               m_video ? kRecordStatusFinish : kFreeSingFinish, 0, nullptr);
}

bool VLAudioGraph::mixAudioDataInMemory(VLAudioGraph* graph, int frames, const int16_t* voice) {
    // The output buffer is empty before an AAC build and after a stop; nothing is mixed then.
    if (!graph || frames <= 0 || graph->m_outputBuffer.empty())
        return true;
    // Keeps the loop inside the two buffers, which hold one chunk each. The volumes are read once,
    // so they stay the same throughout a chunk.
    frames = std::min(frames, kAacChunkFrames);
    float accompanyVolume = CRecordTask::GetInstance().GetAccompanyVolume();
    float voiceVolume = CRecordTask::GetInstance().GetSingVolume();
    for (int i = 0; i < frames * 2; ++i)
        graph->m_outputBuffer[i] = mixSample(voice[i], graph->m_acompBuffer[i], voiceVolume, accompanyVolume);
    return true;
}

// The branch is chosen by the signs of the samples before their volumes are applied. If one side
// is 0 the other passes unchanged at full volume: accompaniment 1000 with voice 0 gives 2 * 66536
// - 33768 - 98304 = 1000.
int16_t VLAudioGraph::mixSample(int16_t voice, int16_t accompaniment, float voiceVolume,
                                float accompanyVolume) {
    // Both products are taken in single precision and cut toward zero.
    int64_t e = static_cast<int64_t>(std::trunc(static_cast<float>(accompaniment) * accompanyVolume));
    int64_t f = static_cast<int64_t>(std::trunc(static_cast<float>(voice) * voiceVolume));
    int sb = sign(accompaniment);
    int sa = sign(voice);
    int64_t o = 0;
    // At full volume two samples of 16384 give 32768 - 8192 = 24576, and two of -16384 give
    // -24576. Two of -32768 reach -32768 and are held at -32767.
    if (sb == sa) {
        // Equal signs: the sum less the overlap, so two loud samples saturate softly.
        o = e + f - sb * ((e * f) >> 15);
        if (o >= 32768 || o <= -32768)
            o = sb * 32767;
    } else {
        // Both values are shifted up by 32768 to work on an unsigned scale, and the result is
        // shifted back. Accompaniment -16384 with voice 16384 gives g = 24576 and a result of
        // 8192.
        int64_t ue = e + 32768;
        int64_t uf = f + 32768;
        int64_t g = (ue * uf) >> 15;
        o = (e < 0 && f < 0) ? g - 32768 : 2 * (ue + uf) - g - 65536 - 32768;
    }
    if (o == 0)
        return 0;
    // Volumes above 1 can carry the result out of range, so it is clamped before the narrowing
    // cast, which would otherwise wrap.
    if (o < 32768 && o > -32768)
        return static_cast<int16_t>(o);
    return static_cast<int16_t>(o > 0 ? 32767 : -32767);
}
