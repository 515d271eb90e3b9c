#pragma once

#include <minizip/ioapi.h>

#include <optional>
#include <string>
#include <utility>

// An archive's bytes read into memory once, with the functions minizip reads
// them through. minizip reads a few bytes at a time and seeks between the
// fields of every entry; over a file each of those is a system call, and a
// damaged entry's extra fields can ask for tens of thousands of them.
class ZipArchiveBytes {
public:
    // The whole file; nothing when it cannot be read.
    static std::optional<ZipArchiveBytes> read(const std::string& path);

    // Functions for unzOpen2_64 that read these bytes; they stay valid as
    // long as this object does, which must not move meanwhile.
    zlib_filefunc64_def functions();

private:
    explicit ZipArchiveBytes(std::string bytes) : m_bytes(std::move(bytes)) {}

    static voidpf open(voidpf opaque, const void* name, int mode);
    static uLong readSome(voidpf opaque, voidpf stream, void* buffer, uLong size);
    static uLong write(voidpf opaque, voidpf stream, const void* buffer, uLong size);
    static ZPOS64_T tell(voidpf opaque, voidpf stream);
    static long seek(voidpf opaque, voidpf stream, ZPOS64_T offset, int origin);
    static int close(voidpf opaque, voidpf stream);
    static int error(voidpf opaque, voidpf stream);

    std::string m_bytes;
    ZPOS64_T m_position = 0;
};
