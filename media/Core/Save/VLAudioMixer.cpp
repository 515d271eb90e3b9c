/*
 * Turns two sound files into one by reading both in a common format and adding them sample by
 * sample. mixAudio opens the files, shifts one input against the other by the voice offset, then
 * lets mixBlocks run until an input ends, and closes the output last. The order matters, since the
 * offset works by moving the read positions from which mixBlocks goes on. Echo type, offset and
 * volumes come from the shared record task, not from parameters.
 */
#include "media/Core/Save/VLAudioMixer.h"

#include "base/Tools/VLLog.h"
#include "media/Core/Audio/VLAudioGraph.h"
#include "media/Core/Echo/EchoPresets.h"
#include "media/Core/Echo/freeverb.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "media/Core/Save/SaveProgress.h"
#include "platform/audio/AudioFileReader.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioStreamBasicDescription.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

using platform::AudioFileReader;
using platform::AudioFileWriter;

namespace {

// After openFiles has succeeded, both readers deliver and the writer takes the same rate and
// channel count. The block buffers are sized from channels.
struct MixFiles {
    std::unique_ptr<AudioFileReader> accompany;
    std::unique_ptr<AudioFileReader> voice;
    std::unique_ptr<AudioFileWriter> output;
    int channels = 2;
};

// Opens both inputs in the mix format (the higher rate, the higher channel
// count of the two) and creates the output in it.
bool openFiles(const std::string& accompanyPath, const std::string& voicePath, const std::string& outputPath,
               MixFiles& files) {
    std::string error;
    files.accompany = AudioFileReader::open(accompanyPath, error);
    if (!files.accompany) {
        VLLOG("accompaniment %@ not opened: %@", accompanyPath, error);
        return false;
    }
    files.voice = AudioFileReader::open(voicePath, error);
    if (!files.voice) {
        VLLOG("voice %@ not opened: %@", voicePath, error);
        return false;
    }
    AudioStreamBasicDescription format;
    // Neither input loses rate or channels: a mono voice at 44,100 Hz and a stereo accompaniment
    // at 48,000 Hz are mixed as stereo at 48,000 Hz.
    VLAudioMixer::setDefaultAudioFormat(&format,
                                        std::max(files.accompany->sampleRate(), files.voice->sampleRate()),
                                        std::max(files.accompany->channels(), files.voice->channels()));
    const int rate = static_cast<int>(format.mSampleRate);
    files.channels = static_cast<int>(format.mChannelsPerFrame);
    // From here on both readers convert while reading, so the same index means the same moment and
    // channel in both buffers.
    files.accompany->setClientFormat(rate, files.channels);
    files.voice->setClientFormat(rate, files.channels);
    AudioFileWriter::Options options;
    options.sampleRate = rate;
    options.channels = files.channels;
    files.output = AudioFileWriter::create(outputPath, error, options);
    if (!files.output) {
        VLLOG("mix %@ not created: %@", outputPath, error);
        return false;
    }
    return true;
}

// A negative offset: the accompaniment plays alone until the voice comes in.
void copyAccompanyLead(MixFiles& files, int64_t leadFrames) {
    // In stereo this is 8,192 / 4 = 2,048 frames.
    const int64_t blockFrames = VLAudioMixer::kLeadBlockBytes / (2 * files.channels);
    std::vector<int16_t> block(static_cast<size_t>(blockFrames * files.channels));
    int64_t written = 0;
    // The lead is copied in whole blocks: an offset of -100 ms asks for 4,000 frames, and two full
    // stereo blocks bring 4,096.
    while (written < leadFrames) {
        int64_t got = files.accompany->read(block.data(), blockFrames);
        if (got < 0) {
            VLLOG("空段失败啦----------------!!!!!!!");
            // A failed lead does not fail the mix. The accompaniment moves to where the lead would
            // have ended, so the voice still comes in at the right place in the music.
            files.accompany->seek(leadFrames);
            return;
        }
        if (got == 0)
            return; // the accompaniment is shorter than the lead; the mix is empty after it
        if (!files.output->write(block.data(), got)) {
            VLLOG("ch空段失败啦----------------!!!!!!!");
            files.accompany->seek(leadFrames);
            return;
        }
        written += got;
    }
}

void applyVoiceOffset(MixFiles& files) {
    // The offset is in seconds and is cut to whole milliseconds: 0.25 s becomes 250 ms and 10,000
    // frames.
    const int ms = static_cast<int>(CRecordTask::GetInstance().GetVoiceOffset() * 1000.0f);
    const int64_t frames = int64_t(std::abs(ms)) * VLAudioMixer::kOffsetFramesPerMs;
    // A positive offset skips the start of the voice, so it is heard earlier against the music. At
    // 0 both files start together.
    if (ms > 0)
        files.voice->seek(frames);
    else if (ms < 0)
        copyAccompanyLead(files, frames);
}

// Block by block until either input ends; the longer read's surplus is dropped.
bool mixBlocks(MixFiles& files, freeverb* echo, int64_t totalFrames) {
    // In stereo this is 16,384 / 4 = 4,096 frames.
    const int64_t blockFrames = VLAudioMixer::kMixBlockBytes / (2 * files.channels);
    const size_t blockSamples = static_cast<size_t>(blockFrames * files.channels);
    std::vector<int16_t> accompany(blockSamples), voice(blockSamples), mixed(blockSamples);
    // Read once before the loop, so a volume changed during the save does not alter this mix
    // halfway.
    const float voiceVolume = CRecordTask::GetInstance().GetSingVolume();
    const float accompanyVolume = CRecordTask::GetInstance().GetAccompanyVolume();
    int64_t done = 0;
    while (true) {
        int64_t gotAccompany = files.accompany->read(accompany.data(), blockFrames);
        // After a failed accompaniment read the voice is not read at all; the 0 only leads to the
        // error exit below.
        int64_t gotVoice = gotAccompany < 0 ? 0 : files.voice->read(voice.data(), blockFrames);
        if (gotAccompany < 0 || gotVoice < 0) {
            VLLOG("mix read failed: %@%@", files.accompany->error(), files.voice->error());
            return false;
        }
        if (gotAccompany == 0 || gotVoice == 0)
            return true;
        // The echo runs over the voice's whole block, so its tail stays continuous.
        if (echo)
            echo->Process(voice.data(), static_cast<int>(gotVoice * files.channels), files.channels);
        // If the voice ends with 1,000 frames against 4,096 of accompaniment, 1,000 are mixed, and
        // the next voice read gives 0 and ends the loop.
        const int64_t n = std::min(gotAccompany, gotVoice);
        // The index runs over samples, not frames, because the channels are interleaved.
        for (int64_t i = 0; i < n * files.channels; ++i)
            mixed[i] = VLAudioGraph::mixSample(voice[i], accompany[i], voiceVolume, accompanyVolume);
        if (!files.output->write(mixed.data(), n)) {
            VLLOG("mix write failed: %@", files.output->error());
            return false;
        }
        done += n;
        // totalFrames is above 0, as mixAudio checks before the call. It is the voice's full
        // length, so 220,500 of 441,000 frames give 0.35, and a mix that skips the start of the
        // voice or runs out of accompaniment ends below 0.7.
        SaveProgress::SendProgress(static_cast<double>(done) * VLAudioMixer::kMixProgressShare /
                                   static_cast<double>(totalFrames));
    }
}

} // namespace

bool VLAudioMixer::mixAudio(const std::string& accompanyPath, const std::string& voicePath,
                            const std::string& outputPath) {
    const int echoType = CRecordTask::GetInstance().GetEchoType();
    // Stays null for type 0, which mixBlocks takes as no echo.
    std::unique_ptr<freeverb> echo;
    if (echoType != 0)
        echo = std::make_unique<freeverb>(EchoPresets::ForType(echoType));
    MixFiles files;
    if (!openFiles(accompanyPath, voicePath, outputPath, files))
        return false;
    const int64_t total = files.voice->clientLengthFrames();
    bool mixed = true;
    // An empty voice skips the mixing and still counts as success, with an output that holds no
    // frames.
    if (total > 0) {
        applyVoiceOffset(files);
        mixed = mixBlocks(files, echo.get(), total);
    }
    // The output is closed after a failed mix too; the result is true only when both mixing and
    // closing succeeded.
    if (!files.output->close()) {
        VLLOG("mix %@ not finished: %@", outputPath, files.output->error());
        return false;
    }
    return mixed;
}

void VLAudioMixer::setDefaultAudioFormat(AudioStreamBasicDescription* format, double sampleRate,
                                         int numChannels) {
    format->mSampleRate = sampleRate;
    format->mFormatID = AudioStreamBasicDescription::kAudioFormatLinearPCM;
    format->mFormatFlags = AudioStreamBasicDescription::kAudioFormatFlagIsSignedInteger |
                           AudioStreamBasicDescription::kAudioFormatFlagIsPacked;
    format->mChannelsPerFrame = static_cast<uint32_t>(numChannels);
    format->mBitsPerChannel = 16;
    // 16 bits are 2 bytes for each channel, so a stereo frame has 4. In linear PCM a packet is one
    // frame, hence the equal packet size.
    format->mBytesPerFrame = 2 * static_cast<uint32_t>(numChannels);
    format->mBytesPerPacket = format->mBytesPerFrame;
    format->mFramesPerPacket = 1;
}
