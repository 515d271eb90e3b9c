#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A song's lyric: the stored bytes (the lyric container, or a bare KDTX body
// when the raw-KDTX flag is set), parsed on first use. Its owner deletes it.
class CLyricInfo {
public:
    explicit CLyricInfo(bool rawKdtx);
    virtual ~CLyricInfo();
    CLyricInfo(const CLyricInfo&) = delete;
    CLyricInfo& operator=(const CLyricInfo&) = delete;

    // Forgets what was loaded or parsed.
    void Clear();
    // Clears, then keeps a copy of the bytes; false for no bytes or a length of 0.
    // Nothing is inflated or parsed here.
    bool LoadFromMemory(const void* bytes, uint32_t length);
    // Writes the kept bytes unchanged, creating or replacing the file; true
    // only when every byte was written.
    bool SaveToFile(const std::string& path) const;

    bool IsRawKdtx() const { return m_rawKdtx; }
    const std::vector<uint8_t>& Data() const { return m_data; }

private:
    std::vector<uint8_t> m_data;
    bool m_rawKdtx = false;
};
