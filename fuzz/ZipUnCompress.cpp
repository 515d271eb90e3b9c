// Any archive bytes: extraction answers yes or no, never crashes, and writes
// nothing outside its target folder.
#include "base/Tools/VLFileManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "lyrano-zipfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& work = workFolder();
    fs::path archive = work / "in.zip";
    fs::path target = work / "out";
    {
        std::ofstream out(archive, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> listed;
    bool ok = VLFileManager::ZIPUnCompress(archive.string(), target.string(), &listed, true);
    for (const auto& path : listed)
        if (path.rfind(target.string() + "/", 0) != 0)
            std::abort();
    for (const auto& entry : fs::directory_iterator(work))
        if (entry.path() != archive && entry.path() != target)
            std::abort();
    if (ok && !fs::is_directory(target))
        std::abort();
    std::error_code error;
    fs::remove_all(target, error);
    fs::remove(archive, error);
    return 0;
}
