#pragma once

#include <cstdint>
#include <string>

// What the app's sound output played, as the virtual speaker writes it into
// a WAV file while the app runs (LYRANO_SPEAKER_WAV): a road listens to the
// file's newest frames, as a person listens to the speaker.
class SpeakerRecording {
public:
    static constexpr int kRate = 44100;

    // Makes the virtual speaker of the program about to start write into a
    // file of the temporary folder (unless the person named one), and its
    // microphone sing the road song's take three times over: the microphone
    // plays its file from the start each time the sound device starts, and a
    // single take would end before a long road reaches the singing.
    static SpeakerRecording prepare();
    // The virtual speaker alone, as prepare() sets it; the microphone sings
    // what it would without the road.
    static SpeakerRecording listen();
    explicit SpeakerRecording(std::string path) : m_path(std::move(path)) {}

    // Frames (stereo, 16 bits) in the file so far.
    int64_t frames() const;
    // The strength of the frequency over the left channel of frames [from, from + count),
    // as the amplitude of a sine between 0 and 1; 0 when the file does not hold them yet.
    double toneAmplitude(int64_t from, int64_t count, double hz) const;

private:
    int64_t dataOffset() const;

    std::string m_path;
};
