#pragma once

#include <optional>
#include <string>

// A work the user collected for offline playback, with its download state.
// Its writers set the fields one by one; it has no parser.
struct VLCollectionInfo {
    // The work's identifier in decimal; the key of the collection table.
    std::optional<std::string> wid;
    std::optional<std::string> imageUrl;
    std::optional<std::string> title;
    std::optional<std::string> artist;
    std::optional<std::string> sourceUrl;
    double downloadProgress = 0;
    std::optional<std::string> fileName;
    bool isVideo = false;
    // Seconds since 1970 when the work was collected.
    std::optional<double> createDate;
    // A download runs for the entry; held in memory only.
    bool isDownLoading = false;
};
