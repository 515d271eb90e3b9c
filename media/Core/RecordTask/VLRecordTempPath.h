#pragma once

#include <string>

// The record directory, Caches/RecordTempPath, where a take's files live,
// and the names of those files.
class VLRecordTempPath {
public:
    // The directory, made (with its parents) when it is missing; a plain file
    // in its place is replaced by the directory.
    static std::string getRecordTempPath();

    // The accompaniment's file name without its last extension.
    static std::string takeBaseName(const std::string& accompanyPath);
    // N + "Record.wav", or "FreeSing.wav" when singing freely.
    static std::string voiceFilePath(const std::string& accompanyPath, bool freeSing);
    // N + "Mix.wav": the voice mixed over the accompaniment before encoding.
    static std::string mixFilePath(const std::string& accompanyPath);
    // N + ".mp4", or "FreeSing.mp4" when singing freely.
    static std::string cameraFilePath(const std::string& accompanyPath, bool freeSing);
    // N + ".m4a", or "FreeSing.m4a": the encoded sound a video take's movie is joined with.
    static std::string videoSoundFilePath(const std::string& accompanyPath, bool freeSing);
};
