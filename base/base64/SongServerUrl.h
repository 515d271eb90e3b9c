#pragma once

#include "base/base64/SongCipher.h"

#include <string>
#include <string_view>

class ServiceProfile;

// The song server takes its whole query enciphered in one parameter. The
// cipher's parameters and the server's address come from the service profile.

// The query with the device and client identification appended, enciphered,
// as Base64 escaped into the song server's address; "" for an empty query or
// when the encryption fails (a wrong key, an overlong query).
std::string BuildSongServerUrl(std::string_view query, const SongCipherParams& cipher,
                               std::string_view songServerBase);
// The same with the service profile in force.
std::string BuildSongServerUrl(std::string_view query);

// The cipher as the profile gives it: "song_cipher_key", the step masks
// "song_cipher_step_mask_1" and "_2" (hexadecimal "0x..." or decimal) and
// "song_cipher_expansion_entry".
SongCipherParams SongCipherParamsFromProfile(const ServiceProfile& profile);
