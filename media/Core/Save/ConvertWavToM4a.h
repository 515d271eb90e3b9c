#pragma once

#include <string>

// Encodes a WAV file (or any file the audio reader takes) into AAC in an M4A
// file at the input's rate and channel count, the saver's last step. Lays the
// echo of echoType over the sound on the way (0: none, as for a mix that
// carries the echo already). Reports progress 0.7 to 1.0 (type 7). Returns 1
// when the whole file was encoded, 0 otherwise. Not on the main thread.
int ConvertWavToM4a(const std::string& inputPath, const std::string& outputPath, int bitRate, int echoType);

// What every saver passes.
inline constexpr int kSavedAudioBitRate = 48000;
