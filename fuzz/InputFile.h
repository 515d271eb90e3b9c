#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// An input as a file, for the readers that take a path as every caller of
// them has a file: one file in memory for the whole run, rewritten for each
// input and named by its descriptor's path. No input creates, writes or
// removes a file on disk, and none is left behind.
class InputFile {
public:
    InputFile() : m_descriptor(memfd_create("fuzz-input", 0)) {
        if (m_descriptor < 0)
            std::abort();
        m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The file holds exactly these bytes; its path.
    const std::string& hold(const uint8_t* data, size_t size) {
        // Written over what the last input left, then cut to this one's size:
        // the pages stay the file's instead of being freed and taken again.
        size_t written = 0;
        while (written < size) {
            ssize_t n = pwrite(m_descriptor, data + written, size - written, static_cast<off_t>(written));
            if (n <= 0)
                std::abort();
            written += static_cast<size_t>(n);
        }
        if (ftruncate(m_descriptor, static_cast<off_t>(size)) != 0)
            std::abort();
        return m_path;
    }

private:
    int m_descriptor;
    std::string m_path;
};
