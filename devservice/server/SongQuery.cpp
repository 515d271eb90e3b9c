#include "devservice/server/SongQuery.h"

#include "base/base64/SongCipher.h"
#include "devservice/server/DevProfile.h"
#include "devservice/server/WireText.h"

#include <charconv>

namespace devservice {

namespace {

uint64_t readMask(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return value;
}

SongCipherParams cipherOf(const DevProfile& profile) {
    SongCipherParams params;
    params.key = profile.constant("song_cipher_key");
    params.stepMaskOne = readMask(profile.constant("song_cipher_step_mask_1"));
    params.stepMaskTwo = readMask(profile.constant("song_cipher_step_mask_2"));
    std::string entry = profile.constant("song_cipher_expansion_entry");
    std::from_chars(entry.data(), entry.data() + entry.size(), params.expansionEntry);
    params.nibbleOrder = SBoxNibbleOrder::HighBitLast;
    return params;
}

} // namespace

std::optional<std::string> SongQuery::decipher(const std::string& q, const DevProfile& profile) {
    auto bytes = WireText::base64Decode(WireText::percentDecode(q));
    SongCipherParams cipher = cipherOf(profile);
    if (!bytes || bytes->empty() || bytes->size() % 8 != 0 || cipher.key.size() != 8)
        return std::nullopt;
    DesSubkeys backward;
    des_set_key(cipher, des_pack_key(cipher.key), backward, 1);
    std::string plain;
    for (size_t at = 0; at < bytes->size(); at += 8) {
        uint64_t word = 0;
        for (int i = 7; i >= 0; --i)
            word = word << 8 | static_cast<uint8_t>((*bytes)[at + static_cast<size_t>(i)]);
        word = des_crypt_block(backward, word);
        for (int i = 0; i < 8; ++i)
            plain += static_cast<char>(word >> (8 * i));
    }
    // The last block is padded with zero bytes.
    auto end = plain.find('\0');
    if (end == std::string::npos)
        return std::nullopt;
    return plain.substr(0, end);
}

std::map<std::string, std::string> SongQuery::items(const std::string& plainQuery) {
    std::map<std::string, std::string> items;
    size_t start = 0;
    while (start <= plainQuery.size()) {
        size_t end = plainQuery.find('&', start);
        std::string item =
            plainQuery.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto equals = item.find('=');
        if (equals != std::string::npos)
            items[item.substr(0, equals)] = WireText::percentDecode(item.substr(equals + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return items;
}

} // namespace devservice
