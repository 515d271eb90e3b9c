#pragma once

#include <cstdint>
#include <string>

namespace content {

// The media of the seeded works, as their owners uploaded them: an audio
// work is an M4A tune; the video work is an MP4 (H.264 pictures and AAC
// sound) whose whole picture is one colour that changes every second, so
// that a player's picture can be checked second by second.
class WorkMediaWriter {
public:
    struct Colour {
        uint8_t red = 0, green = 0, blue = 0;
    };

    static constexpr int kMovieWidth = 160;
    static constexpr int kMovieHeight = 160;

    // The colour the video shows during the given second.
    static Colour colourAtSecond(int second);

    // An M4A tone of the given length and pitch.
    static bool writeTune(const std::string& path, double seconds, double frequency, std::string& error);
    // The colour-changing movie with a tone of the same length.
    static bool writeMovie(const std::string& path, int seconds, std::string& error);
};

} // namespace content
