/*
 * Points the program's sound device at WAV files through environment variables and measures what
 * it played. listen() settles the speaker's file and prepare() adds a microphone file, so either
 * must run before the sound device reads those variables. The measuring methods keep no file open:
 * they open the path anew at each call and so see a recording that is still growing.
 */
#include "SpeakerRecording.h"

#include "devservice/content/RoadSong.h"
#include "devservice/content/SungWavWriter.h"
#include "devservice/content/ToneMeter.h"
#include "platform/foundation/Sandbox.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Two channels of 16-bit samples: a second of 44100 frames takes 176400 bytes.
constexpr int kBytesPerFrame = 4;
constexpr int kVoiceRounds = 3;

std::string roadFile(const std::string& name) {
    const auto folder = std::filesystem::path(platform::Sandbox::tmp()) / "road-sound";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

} // namespace

SpeakerRecording SpeakerRecording::listen() {
    std::string speaker;
    // A path already in the environment is kept; an empty one counts as unset.
    if (const char* named = std::getenv("LYRANO_SPEAKER_WAV"); named && *named)
        speaker = named;
    else
        setenv("LYRANO_SPEAKER_WAV", (speaker = roadFile("speaker.wav")).c_str(), 1);
    return SpeakerRecording(speaker);
}

SpeakerRecording SpeakerRecording::prepare() {
    SpeakerRecording speaker = listen();
    std::vector<int16_t> voice;
    for (int round = 0; round < kVoiceRounds; ++round)
        voice.insert(voice.end(), content::RoadSong::Take().begin(), content::RoadSong::Take().end());
    const std::string voicePath = roadFile("voice.wav");
    std::string error;
    // If the file can't be written, the microphone variable stays as it was.
    if (content::SungWavWriter::Write(voicePath, voice, content::RoadSong::kSampleRate, 2, error))
        setenv("LYRANO_MIC_WAV", voicePath.c_str(), 1);
    return speaker;
}

// The frames begin after the "data" chunk's header; the chunks before it
// are walked, as libsndfile may write more than the plain header.
int64_t SpeakerRecording::dataOffset() const {
    std::ifstream file(m_path, std::ios::binary);
    char riff[12];
    if (!file.read(riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0)
        return -1;
    for (int chunk = 0; chunk < 16; ++chunk) {
        char header[8];
        if (!file.read(header, sizeof header))
            return -1;
        if (std::memcmp(header, "data", 4) == 0)
            return static_cast<int64_t>(file.tellg());
        uint32_t size = 0;
        std::memcpy(&size, header + 4, 4);
        // A chunk of odd size is followed by a pad byte: one of 5 bytes is skipped as 6.
        file.seekg(size + (size & 1), std::ios::cur);
    }
    return -1;
}

int64_t SpeakerRecording::frames() const {
    const int64_t offset = dataOffset();
    std::error_code failed;
    const auto size = std::filesystem::file_size(m_path, failed);
    if (offset < 0 || failed || static_cast<int64_t>(size) < offset)
        return 0;
    // Counted from the file's length, not the data chunk's size field; the division drops a
    // half-written last frame.
    return (static_cast<int64_t>(size) - offset) / kBytesPerFrame;
}

double SpeakerRecording::toneAmplitude(int64_t from, int64_t count, double hz) const {
    const int64_t offset = dataOffset();
    if (offset < 0 || count <= 0 || from < 0 || from + count > frames())
        return 0;
    std::ifstream file(m_path, std::ios::binary);
    file.seekg(offset + from * kBytesPerFrame);
    std::vector<int16_t> samples(static_cast<size_t>(count) * 2);
    if (!file.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2)))
        return 0;
    std::vector<float> left;
    left.reserve(static_cast<size_t>(count));
    // Left and right samples alternate, so steps of two keep the left; 16384 becomes 0.5.
    for (size_t i = 0; i < samples.size(); i += 2)
        left.push_back(static_cast<float>(samples[i] / 32768.0));
    return content::ToneMeter::amplitude(left, kRate, hz);
}
