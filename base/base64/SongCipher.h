#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The song server's block cipher: DES (FIPS 46-3) with three changes the
// server makes, all of which come in as parameters: the key-schedule steps
// move the bits of two fixed masks instead of rotating two 28-bit halves,
// one entry of the expansion table is replaced, and the S-box outputs may be
// placed with their most significant bit high in each nibble. With the
// standard values it is plain DES under a per-byte bit reversal.
//
// Bits of a 64-bit word are numbered from 0, the least significant; bit t of
// the standard's tables is bit t - 1 here. Bytes are packed little-endian
// (byte 0 is the least significant). Everything here is re-entrant.

// Where S-box g puts its 4-bit value in bits 4g to 4g + 3 of the round's output.
enum class SBoxNibbleOrder {
    HighBitLast, // the value as a number: its most significant bit at 4g + 3
    Standard,    // the standard's order: its most significant bit at 4g
};

struct SongCipherParams {
    // Exactly 8 characters, packed little-endian into the key word.
    std::string key;
    // Bits of the 56-bit key state that a one-place (two-place) step moves up
    // by 27 (26) places; the others move down by 1 (2).
    uint64_t stepMaskOne = 0;
    uint64_t stepMaskTwo = 0;
    // The replacement of the expansion table's 48th entry, in the standard's
    // numbering (1 to 32); the standard has 1.
    int expansionEntry = 1;
    SBoxNibbleOrder nibbleOrder = SBoxNibbleOrder::HighBitLast;

    // The standard's rotations and expansion, with the given key and order.
    static SongCipherParams standard(std::string key, SBoxNibbleOrder order = SBoxNibbleOrder::Standard);
};

struct DesRoundTables;

struct DesSubkeys {
    // Subkey i: the 48 bits as eight 6-bit groups, group g in the low six
    // bits of byte g.
    uint64_t subkey[16] = {};
    // The same groups regrouped for the block loop: even groups, odd groups.
    uint32_t packed[16][2] = {};
    const DesRoundTables* tables = nullptr;
    int expansionBit = 0;
};

// The key's eight bytes as the little-endian key word; 0 when key is not 8 bytes.
uint64_t des_pack_key(std::string_view key);

// Builds the 16 subkeys of a key word for the parameters' variant; a
// direction of 1 reverses their order, for decryption.
void des_set_key(const SongCipherParams& params, uint64_t keyWord, DesSubkeys& subkeys, int direction);

// Enciphers (or, with reversed subkeys, deciphers) one block.
uint64_t des_crypt_block(const DesSubkeys& subkeys, uint64_t block);

// Enciphers the plain text in ECB mode, the last block always added and
// padded with zero bytes (a whole extra zero block when the length is a
// multiple of 8), and writes the Base64 of all blocks to result. Returns the
// Base64 length, or -1 when the key is not exactly 8 characters or the text
// would exceed kSongCipherMaxBase64Length characters.
int des_encrypt_to_base64(std::string& result, const SongCipherParams& params, std::string_view plain);

// The longest Base64 text the song server takes.
constexpr int kSongCipherMaxBase64Length = 10239;
