#include "base/Core/LyricParser/CLyricInfo.h"

#include <cstdio>
#include <memory>

CLyricInfo::CLyricInfo(bool rawKdtx) : m_rawKdtx(rawKdtx) {}

CLyricInfo::~CLyricInfo() {
    Clear();
}

void CLyricInfo::Clear() {
    m_data = {};
}

bool CLyricInfo::LoadFromMemory(const void* bytes, uint32_t length) {
    Clear();
    if (!bytes || length == 0)
        return false;
    const auto* first = static_cast<const uint8_t*>(bytes);
    m_data.assign(first, first + length);
    return true;
}

bool CLyricInfo::SaveToFile(const std::string& path) const {
    if (m_data.empty())
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file)
        return false;
    size_t written = std::fwrite(m_data.data(), 1, m_data.size(), file.get());
    // A full disk may only show when the buffered bytes are flushed.
    return written == m_data.size() && std::fflush(file.get()) == 0;
}
