/*
 * Holds an archive in one string and lets minizip read it through a table of callbacks. minizip
 * hands the object's address back on each call, first as the opaque pointer and then as the stream
 * that open returns. Reading and seeking share one cursor, so an object serves one open archive at
 * a time.
 */
#include "base/Tools/ZipArchiveBytes.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace {

// As far as a file's offset reaches.
constexpr ZPOS64_T kFarthest = std::numeric_limits<int64_t>::max();

} // namespace

std::optional<ZipArchiveBytes> ZipArchiveBytes::read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return ZipArchiveBytes(std::move(bytes));
}

zlib_filefunc64_def ZipArchiveBytes::functions() {
    // The order follows the fields of zlib_filefunc64_def; the last one, this, is what open
    // receives as opaque.
    return {
        &ZipArchiveBytes::open, &ZipArchiveBytes::readSome, &ZipArchiveBytes::write, &ZipArchiveBytes::tell,
        &ZipArchiveBytes::seek, &ZipArchiveBytes::close,    &ZipArchiveBytes::error, this};
}

// The archive is opened once, for reading: the stream is the object itself.
voidpf ZipArchiveBytes::open(voidpf opaque, const void*, int mode) {
    // Any mode but plain reading is refused, as the bytes are never written back.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    auto* self = static_cast<ZipArchiveBytes*>(opaque);
    self->m_position = 0;
    return self;
}

uLong ZipArchiveBytes::readSome(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* self = static_cast<ZipArchiveBytes*>(stream);
    // A seek may have left the cursor past the end; without this check the subtraction below would
    // wrap to a huge count.
    if (self->m_position >= self->m_bytes.size())
        return 0;
    const ZPOS64_T left = self->m_bytes.size() - self->m_position;
    // With 10 bytes, the cursor at 8 and 4 asked for, 2 are copied and the cursor stops at 10.
    const size_t count = size < left ? size : static_cast<size_t>(left);
    std::memcpy(buffer, self->m_bytes.data() + self->m_position, count);
    self->m_position += count;
    return static_cast<uLong>(count);
}

// Zero bytes taken tells minizip that the write failed.
uLong ZipArchiveBytes::write(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZipArchiveBytes::tell(voidpf, voidpf stream) {
    return static_cast<ZipArchiveBytes*>(stream)->m_position;
}

// As over a file: a place past the end may be sought, and reading there finds nothing.
long ZipArchiveBytes::seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* self = static_cast<ZipArchiveBytes*>(stream);
    ZPOS64_T base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = self->m_position;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = self->m_bytes.size();
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // Compared by subtraction because base + offset could overflow. The cursor never passes
    // kFarthest, so the difference cannot wrap; a negative offset arrives as a huge unsigned
    // number and is refused.
    if (offset > kFarthest - base)
        return -1;
    self->m_position = base + offset;
    return 0;
}

// Nothing to release: the bytes belong to the object, not to the stream.
int ZipArchiveBytes::close(voidpf, voidpf) {
    return 0;
}

int ZipArchiveBytes::error(voidpf, voidpf) {
    return 0;
}
