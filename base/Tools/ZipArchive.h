#pragma once

#include <string>
#include <vector>

// Zip archives through minizip, for the picture packs of uploads and the
// theme packs the app downloads. Names are stored as UTF-8 (flag set).
class ZipArchive {
public:
    // A new archive with each file stored under its name, without folders.
    // False when the archive cannot be made or a file cannot be added.
    static bool compress(const std::vector<std::string>& files, const std::string& archive);

    // Extracts every entry below directory and appends the path of each file
    // written to extracted (when given). An existing file is kept as it is
    // unless overwrite. An archive holding an absolute name, a name that
    // leaves the directory, or a link is refused before anything is written.
    static bool extract(const std::string& archive, const std::string& directory,
                        std::vector<std::string>* extracted, bool overwrite);
};
