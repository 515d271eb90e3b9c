#pragma once

#include <string>

struct AudioStreamBasicDescription;

// Mixes a take's voice recording over its accompaniment into a WAV file, as
// the saver's first step: the voice with the take's echo, both at the take's
// volumes, shifted by the voice offset. Streams both files in blocks and
// reports progress 0 to 0.7 (type 7). Runs on any thread but the main one,
// which has to deliver the progress messages.
class VLAudioMixer {
public:
    // Accompaniment, voice, output. True when the output holds the mix up to
    // the end of the shorter input (an empty voice gives an empty file).
    static bool mixAudio(const std::string& accompanyPath, const std::string& voicePath,
                         const std::string& outputPath);
    // 16-bit signed, packed, interleaved linear PCM of that rate and channel count.
    static void setDefaultAudioFormat(AudioStreamBasicDescription* format, double sampleRate,
                                      int numChannels);

    // 40 frames per millisecond of voice offset (not 44.1): saved works have always been shifted so.
    static constexpr int kOffsetFramesPerMs = 40;
    static constexpr int kMixBlockBytes = 16384;
    static constexpr int kLeadBlockBytes = 8192;
    // Progress runs to this share while mixing; the conversion has the rest.
    static constexpr double kMixProgressShare = 0.7;
};
