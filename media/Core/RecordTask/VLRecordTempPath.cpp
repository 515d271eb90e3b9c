/*
 * Builds the paths of a take's files from the accompaniment's name or, in free singing, from fixed
 * names. The path builders go through getRecordTempPath, so merely asking for a path can create
 * the folder on disk.
 */
#include "media/Core/RecordTask/VLRecordTempPath.h"

#include "base/Tools/FileFunctions.h"

namespace {

constexpr unsigned kCachesPathType = 4;

} // namespace

std::string VLRecordTempPath::getRecordTempPath() {
    const std::string caches = GetPathWithType(kCachesPathType);
    if (caches.empty())
        return {};
    const std::string folder = caches + "/RecordTempPath";
    // A plain file under this name has to go before MakeDir, because a directory cannot be created
    // where a file holds the name.
    if (!IsPathExist(folder, true)) {
        if (FileExists(folder))
            RemoveFile(folder);
        MakeDir(folder);
    }
    return folder;
}

std::string VLRecordTempPath::takeBaseName(const std::string& accompanyPath) {
    std::string name = GetFileNameFromPath(accompanyPath);
    // Cutting at the last dot keeps earlier ones: "a.b.mp3" gives "a.b", and the voice file is
    // then "a.bRecord.wav". A name without a dot is kept whole.
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string VLRecordTempPath::voiceFilePath(const std::string& accompanyPath, bool freeSing) {
    const std::string name = freeSing ? "FreeSing.wav" : takeBaseName(accompanyPath) + "Record.wav";
    return getRecordTempPath() + "/" + name;
}

std::string VLRecordTempPath::mixFilePath(const std::string& accompanyPath) {
    return getRecordTempPath() + "/" + takeBaseName(accompanyPath) + "Mix.wav";
}

std::string VLRecordTempPath::cameraFilePath(const std::string& accompanyPath, bool freeSing) {
    const std::string name = freeSing ? "FreeSing.mp4" : takeBaseName(accompanyPath) + ".mp4";
    return getRecordTempPath() + "/" + name;
}

std::string VLRecordTempPath::videoSoundFilePath(const std::string& accompanyPath, bool freeSing) {
    const std::string name = freeSing ? "FreeSing.m4a" : takeBaseName(accompanyPath) + ".m4a";
    return getRecordTempPath() + "/" + name;
}
