/*
 * Turns the song server's enciphered q value back into a plain query and splits it into items.
 * decipher undoes the percent and Base64 encoding, then decrypts block by block with the cipher
 * parameters from the profile. items takes the resulting text and returns a map.
 */
#include "devservice/server/SongQuery.h"

#include "base/ServiceProfile.h"
#include "base/base64/SongServerUrl.h"
#include "devservice/server/DevProfile.h"
#include "devservice/server/WireText.h"

namespace devservice {

namespace {

// The service shares the cipher's parameters with the client through the profile.
SongCipherParams cipherOf(const DevProfile& profile) {
    return SongCipherParamsFromProfile(*ServiceProfile::fromText(profile.json().dump()));
}

} // namespace

std::optional<std::string> SongQuery::decipher(const std::string& q, const DevProfile& profile) {
    auto bytes = WireText::base64Decode(WireText::percentDecode(q));
    SongCipherParams cipher = cipherOf(profile);
    // The cipher works on whole 8-byte blocks with an 8-byte key; anything else is refused before
    // the key is packed.
    if (!bytes || bytes->empty() || bytes->size() % 8 != 0 || cipher.key.size() != 8)
        return std::nullopt;
    DesSubkeys backward;
    des_set_key(cipher, des_pack_key(cipher.key), backward, 1);
    std::string plain;
    for (size_t at = 0; at < bytes->size(); at += 8) {
        uint64_t word = 0;
        // Blocks are little-endian: starting from byte 7 leaves byte 0 in the lowest bits, so 01
        // 02 followed by zeros reads as 0x0201. The loop after decryption writes the bytes out in
        // the same order.
        for (int i = 7; i >= 0; --i)
            word = word << 8 | static_cast<uint8_t>((*bytes)[at + static_cast<size_t>(i)]);
        word = des_crypt_block(backward, word);
        for (int i = 0; i < 8; ++i)
            plain += static_cast<char>(word >> (8 * i));
    }
    // The last block is padded with zero bytes.
    auto end = plain.find('\0');
    // At least one zero byte is required, so a query that fills its last block exactly needs a
    // further block of padding.
    if (end == std::string::npos)
        return std::nullopt;
    return plain.substr(0, end);
}

std::map<std::string, std::string> SongQuery::items(const std::string& plainQuery) {
    std::map<std::string, std::string> items;
    size_t start = 0;
    // Equality is allowed for a query ending in &: the last round sees an empty item, drops it and
    // leaves.
    while (start <= plainQuery.size()) {
        size_t end = plainQuery.find('&', start);
        std::string item =
            plainQuery.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto equals = item.find('=');
        // Splits at the first equals sign, so a=b=c gives a the value b=c. A repeated name keeps
        // its last value.
        if (equals != std::string::npos)
            items[item.substr(0, equals)] = WireText::percentDecode(item.substr(equals + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return items;
}

} // namespace devservice
