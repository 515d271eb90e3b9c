// Any archive bytes: extraction answers yes or no, never crashes, and writes
// nothing outside its target folder.
#include "InputFile.h"
#include "base/Tools/VLFileManager.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "lyrano-zipfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        // Gone with the run, as nothing of a run stays in the temporary folder.
        static const std::string created = pattern;
        std::atexit([] {
            std::error_code error;
            fs::remove_all(created, error);
        });
        return fs::path(pattern);
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The archive is a file in memory; only what the extraction writes reaches the disk.
    static InputFile archive;
    const fs::path& work = workFolder();
    fs::path target = work / "out";
    std::vector<std::string> listed;
    bool ok = VLFileManager::ZIPUnCompress(archive.hold(data, size), target.string(), &listed, true);
    for (const auto& path : listed)
        if (path.rfind(target.string() + "/", 0) != 0)
            std::abort();
    for (const auto& entry : fs::directory_iterator(work))
        if (entry.path() != target)
            std::abort();
    if (ok && !fs::is_directory(target))
        std::abort();
    std::error_code error;
    fs::remove_all(target, error);
    return 0;
}
