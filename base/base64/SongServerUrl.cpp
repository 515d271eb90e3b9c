/*
 * Builds the song server's address: the query and three identification values are joined,
 * enciphered by des_encrypt_to_base64, escaped and put behind the server's base address. The form
 * that takes only a query gets the cipher and the base from the current service profile and passes
 * them to the other form. It keeps them per thread until the profile object changes.
 */
#include "base/base64/SongServerUrl.h"

#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/category/NSStringExtended.h"

#include <charconv>

namespace {

// The whole text must be a number: "0x10" and "16" both give 16, while "16k", a bare "0x" or an
// empty text give 0.
uint64_t readMask(const std::string& text) {
    std::string_view digits = text;
    int base = 10;
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
        base = 16;
    }
    uint64_t value = 0;
    auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return result.ec == std::errc() && result.ptr == digits.data() + digits.size() ? value : 0;
}

} // namespace

std::string BuildSongServerUrl(std::string_view query, const SongCipherParams& cipher,
                               std::string_view songServerBase) {
    if (query.empty())
        return {};
    const CAppInfo& info = CAppInfo::Instance();
    std::string plain;
    // 24 covers the three field names, 6 + 6 + 8 = 20 characters, so the appends fit in one
    // allocation.
    plain.reserve(query.size() + 24 + info.GetDeviceUUID().size() + info.GetClientVersion().size() +
                  info.GetSource().size());
    plain.append(query).append("&user=").append(info.GetDeviceUUID());
    plain.append("&prod=").append(info.GetClientVersion()).append("&source=").append(info.GetSource());
    std::string encrypted;
    if (des_encrypt_to_base64(encrypted, cipher, plain) <= 0)
        return {};
    return std::string(songServerBase) + "/melno.s?f=zuvo&q=" + stringEncode(encrypted);
}

std::string BuildSongServerUrl(std::string_view query) {
    // Every address to the song server asks the profile for the same five
    // values: they are read once per profile (a profile never changes).
    struct Read {
        std::shared_ptr<const ServiceProfile> profile;
        SongCipherParams cipher;
        std::string base;
    };
    thread_local Read read;
    auto profile = ServiceProfile::current();
    // Comparing pointers is enough: read holds on to the old profile, so a new one cannot take
    // over its address and pass for it.
    if (profile != read.profile)
        read = {profile, SongCipherParamsFromProfile(*profile), profile->baseUrl("song_server")};
    return BuildSongServerUrl(query, read.cipher, read.base);
}

SongCipherParams SongCipherParamsFromProfile(const ServiceProfile& profile) {
    SongCipherParams params;
    params.key = profile.constant("song_cipher_key");
    params.stepMaskOne = readMask(profile.constant("song_cipher_step_mask_1"));
    params.stepMaskTwo = readMask(profile.constant("song_cipher_step_mask_2"));
    // Text that is not a number leaves this 0, which des_set_key replaces by the standard's 1.
    int entry = 0;
    std::string text = profile.constant("song_cipher_expansion_entry");
    std::from_chars(text.data(), text.data() + text.size(), entry);
    params.expansionEntry = entry;
    params.nibbleOrder = SBoxNibbleOrder::HighBitLast;
    return params;
}
