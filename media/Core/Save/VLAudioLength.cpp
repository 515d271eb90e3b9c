/*
 * Answers size and duration questions from the files on disk and splits milliseconds into minutes
 * and seconds.
 */
#include "media/Core/Save/VLAudioLength.h"

#include "media/Core/RecordTask/VLRecordTempPath.h"
#include "platform/audio/AudioFileReader.h"

#include <cmath>
#include <filesystem>

int64_t VLAudioLength::getFileLength(const std::string& path) {
    std::error_code ec;
    // With the error code overload, a missing file or a directory gives 0 instead of an exception.
    if (!std::filesystem::is_regular_file(path, ec))
        return 0;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

float VLAudioLength::getRecordAudioLength(const std::string& accompanyPath) {
    const std::string path = VLRecordTempPath::voiceFilePath(accompanyPath, accompanyPath.empty());
    std::string error;
    auto reader = platform::AudioFileReader::open(path, error);
    if (!reader)
        return 0;
    // Part seconds are cut off: 61.8 s gives 61,000 ms.
    return std::floor(static_cast<float>(reader->durationSeconds())) * 1000.0f;
}

int VLAudioLength::convertDurationToMin(int ms) {
    return ms / 60000;
}

int VLAudioLength::convertDurationToSec(int ms) {
    // 125,000 ms is 125 s less 2 * 60, so 5.
    return ms / 1000 - (ms / 60000) * 60;
}
