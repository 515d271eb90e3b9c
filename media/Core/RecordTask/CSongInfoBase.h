#pragma once

#include <cstdint>
#include <string>

// One resource of a song (accompaniment or original vocal).
struct SongResourceInfo {
    uint32_t fmt = 0;
    uint32_t dur = 0;
    uint32_t fsize = 0;
    std::string url;
    std::string sig;
    std::string path;
    uint32_t lsize = 0;
};

// The song record the take is set from; the take uses only the two paths.
struct CSongInfoBase {
    std::string rid;
    std::string kid;
    std::string name;
    std::string art;
    std::string album;
    uint32_t pop = 0;
    SongResourceInfo accres;
    SongResourceInfo orires;
    uint32_t flower = 0;
    uint32_t comment = 0;
    uint32_t care = 0;
};
