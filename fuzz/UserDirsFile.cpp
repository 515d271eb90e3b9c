// The desktop's user-dirs.dirs as any text: a folder read from it is either
// under the home folder or absolute, with no trailing slash.
#include "platform/foundation/UserDirectories.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto folder = platform::UserDirectories::parse(text, "PICTURES", "/home/lin");
    if (!folder)
        return 0;
    if (folder->empty() || folder->front() != '/' || (folder->size() > 1 && folder->back() == '/'))
        std::abort();
    return 0;
}
