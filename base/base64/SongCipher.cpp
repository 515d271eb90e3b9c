/*
 * Enciphers text with a DES variant and returns it as Base64. des_set_key turns the packed key and
 * the parameters into DesSubkeys: the subkeys, the replaced expansion bit and a pointer to the
 * matching round tables. des_crypt_block works from that structure alone, so the subkeys must be
 * set before it is called. des_encrypt_to_base64 ties these together block by block and takes its
 * subkeys from a per-thread cache. The permutation and round tables are built on first use and
 * then shared, unchanged, between threads.
 */
#include "base/base64/SongCipher.h"

#include "base/base64/Base64.h"

#include <array>
#include <vector>

// The permutations below are the standard's tables, in its 1-based numbering.
namespace {

// None of the entries is a multiple of 8, so bit 7 of each key byte is dropped, and two keys that
// differ only there give the same subkeys. The first 28 entries fill state bits 0 to 27, the rest
// bits 28 to 55.
constexpr uint8_t kPC1[56] = {57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
                              35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
                              46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// Picks 48 of the 56 state bits: the first 24 entries read the low half, the others the high half.
constexpr uint8_t kPC2[48] = {14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,
                              26, 8,  16, 7,  27, 20, 13, 2,  41, 52, 31, 37, 47, 55, 30, 40,
                              51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// Places moved in each step. They add up to 28, so with the standard masks the key state is back
// where it began after the last step.
constexpr uint8_t kShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr uint8_t kIP[64] = {58, 50, 42, 34, 26, 18, 10, 2, 60, 52, 44, 36, 28, 20, 12, 4,
                             62, 54, 46, 38, 30, 22, 14, 6, 64, 56, 48, 40, 32, 24, 16, 8,
                             57, 49, 41, 33, 25, 17, 9,  1, 59, 51, 43, 35, 27, 19, 11, 3,
                             61, 53, 45, 37, 29, 21, 13, 5, 63, 55, 47, 39, 31, 23, 15, 7};

// Undoes kIP: kIP[39] is 1, so input bit 0 goes to bit 39, and kFP[0] is 40, which brings bit 39
// back to bit 0. A change to one table needs the matching change in the other.
constexpr uint8_t kFP[64] = {40, 8, 48, 16, 56, 24, 64, 32, 39, 7, 47, 15, 55, 23, 63, 31,
                             38, 6, 46, 14, 54, 22, 62, 30, 37, 5, 45, 13, 53, 21, 61, 29,
                             36, 4, 44, 12, 52, 20, 60, 28, 35, 3, 43, 11, 51, 19, 59, 27,
                             34, 2, 42, 10, 50, 18, 58, 26, 33, 1, 41, 9,  49, 17, 57, 25};

constexpr uint8_t kP[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23, 26, 5,  18, 31, 10,
                            2,  8, 24, 14, 32, 27, 3,  9,  19, 13, 30, 6,  22, 11, 4,  25};

constexpr uint8_t kSBox[8][64] = {
    {14, 4,  13, 1, 2,  15, 11, 8, 3, 10, 6, 12, 5,  9,  0,  7,  0,  15, 7,  4,  14, 2,
     13, 1,  10, 6, 12, 11, 9,  5, 3, 8,  4, 1,  14, 8,  13, 6,  2,  11, 15, 12, 9,  7,
     3,  10, 5,  0, 15, 12, 8,  2, 4, 9,  1, 7,  5,  11, 3,  14, 10, 0,  6,  13},
    {15, 1,  8,  14, 6,  11, 3,  4, 9,  7,  2, 13, 12, 0,  5,  10, 3,  13, 4,  7, 15, 2,
     8,  14, 12, 0,  1,  10, 6,  9, 11, 5,  0, 14, 7,  11, 10, 4,  13, 1,  5,  8, 12, 6,
     9,  3,  2,  15, 13, 8,  10, 1, 3,  15, 4, 2,  11, 6,  7,  12, 0,  5,  14, 9},
    {10, 0,  9,  14, 6, 3,  15, 5,  1,  13, 12, 7, 11, 4,  2,  8,  13, 7, 0,  9, 3, 4,
     6,  10, 2,  8,  5, 14, 12, 11, 15, 1,  13, 6, 4,  9,  8,  15, 3,  0, 11, 1, 2, 12,
     5,  10, 14, 7,  1, 10, 13, 0,  6,  9,  8,  7, 4,  15, 14, 3,  11, 5, 2,  12},
    {7, 13, 14, 3, 0, 6,  9, 10, 1,  2, 8,  5, 11, 12, 4,  15, 13, 8,  11, 5, 6, 15,
     0, 3,  4,  7, 2, 12, 1, 10, 14, 9, 10, 6, 9,  0,  12, 11, 7,  13, 15, 1, 3, 14,
     5, 2,  8,  4, 3, 15, 0, 6,  10, 1, 13, 8, 9,  4,  5,  11, 12, 7,  2,  14},
    {2,  12, 4, 1,  7,  10, 11, 6, 8, 5,  3, 15, 13, 0,  14, 9,  14, 11, 2,  12, 4,  7,
     13, 1,  5, 0,  15, 10, 3,  9, 8, 6,  4, 2,  1,  11, 10, 13, 7,  8,  15, 9,  12, 5,
     6,  3,  0, 14, 11, 8,  12, 7, 1, 14, 2, 13, 6,  15, 0,  9,  10, 4,  5,  3},
    {12, 1,  10, 15, 9,  2,  6, 8,  0, 13, 3,  4,  14, 7,  5, 11, 10, 15, 4, 2, 7, 12,
     9,  5,  6,  1,  13, 14, 0, 11, 3, 8,  9,  14, 15, 5,  2, 8,  12, 3,  7, 0, 4, 10,
     1,  13, 11, 6,  4,  3,  2, 12, 9, 5,  15, 10, 11, 14, 1, 7,  6,  0,  8, 13},
    {4, 11, 2,  14, 15, 0,  8,  13, 3, 12, 9,  7, 5,  10, 6,  1,  13, 0,  11, 7,  4, 9,
     1, 10, 14, 3,  5,  12, 2,  15, 8, 6,  1,  4, 11, 13, 12, 3,  7,  14, 10, 15, 6, 8,
     0, 5,  9,  2,  6,  11, 13, 8,  1, 4,  10, 7, 9,  5,  0,  15, 14, 2,  3,  12},
    {13, 2, 8,  4, 6, 15, 11, 1,  10, 9,  3, 14, 5,  0,  12, 7,  1,  15, 13, 8, 10, 3,
     7,  4, 12, 5, 6, 11, 0,  14, 9,  2,  7, 11, 4,  1,  9,  12, 14, 2,  0,  6, 10, 13,
     15, 3, 5,  8, 2, 1,  14, 7,  4,  10, 8, 13, 15, 12, 9,  0,  3,  5,  6,  11},
};

uint64_t bit(uint64_t word, int index) {
    return (word >> index) & 1;
}

// A bit permutation of a 64-bit word as eight tables, one per input byte:
// the output is the OR of the eight looked-up words.
struct BytePermutation {
    std::array<std::array<uint64_t, 256>, 8> table{};

    explicit BytePermutation(const uint8_t (&entries)[64]) {
        for (int byte = 0; byte < 8; ++byte)
            for (int value = 0; value < 256; ++value) {
                // With the other seven bytes zero, this byte's share of the output can be tabled
                // alone. In kIP, output bit 0 has entry 58, which is input bit 57, or bit 1 of
                // byte 7.
                uint64_t input = static_cast<uint64_t>(value) << (8 * byte);
                uint64_t output = 0;
                for (int j = 0; j < 64; ++j)
                    output |= bit(input, entries[j] - 1) << j;
                table[byte][value] = output;
            }
    }

    uint64_t apply(uint64_t word) const {
        uint64_t result = 0;
        for (int byte = 0; byte < 8; ++byte)
            result |= table[byte][(word >> (8 * byte)) & 0xFF];
        return result;
    }
};

// Built on the first call; the language guards the construction of a local static, so several
// threads may arrive here at once.
const BytePermutation& initialPermutation() {
    static const BytePermutation permutation(kIP);
    return permutation;
}

const BytePermutation& finalPermutation() {
    static const BytePermutation permutation(kFP);
    return permutation;
}

// Works bit by bit, which is slow; it serves key setup and table building, while the blocks
// themselves go through BytePermutation.
uint64_t permute(uint64_t word, const uint8_t* entries, int count) {
    uint64_t result = 0;
    for (int j = 0; j < count; ++j)
        result |= bit(word, entries[j] - 1) << j;
    return result;
}

} // namespace

// S-box g and the P permutation in one table: the round function's output
// word for each 6-bit input of the box.
struct DesRoundTables {
    uint32_t sp[8][64] = {};

    explicit DesRoundTables(SBoxNibbleOrder order) {
        for (int g = 0; g < 8; ++g)
            for (int v = 0; v < 64; ++v) {
                // Bit 0 of v is the group's first bit, so the row comes from the outer bits 0 and
                // 5 and the column from bits 1 to 4, the earlier bit weighing more. For v = 2 the
                // row is 0 and the column 8, where box 0 holds 3.
                int row = 2 * static_cast<int>(bit(v, 0)) + static_cast<int>(bit(v, 5));
                int column = 8 * static_cast<int>(bit(v, 1)) + 4 * static_cast<int>(bit(v, 2)) +
                             2 * static_cast<int>(bit(v, 3)) + static_cast<int>(bit(v, 4));
                uint32_t value = kSBox[g][16 * row + column];
                // Mirrors the four bits: 3 (0011) becomes 12 (1100).
                if (order == SBoxNibbleOrder::Standard)
                    value = (value & 1) << 3 | (value & 2) << 1 | (value & 4) >> 1 | (value & 8) >> 3;
                // Each box has a nibble of its own before P spreads it, so the words of the eight
                // boxes never share a bit and the round function can simply OR them.
                uint64_t boxes = static_cast<uint64_t>(value) << (4 * g);
                sp[g][v] = static_cast<uint32_t>(permute(boxes, kP, 32));
            }
    }
};

namespace {

const DesRoundTables& roundTables(SBoxNibbleOrder order) {
    static const DesRoundTables highBitLast(SBoxNibbleOrder::HighBitLast);
    static const DesRoundTables standard(SBoxNibbleOrder::Standard);
    return order == SBoxNibbleOrder::Standard ? standard : highBitLast;
}

// places must be 1 to 31: with 0 the opposite shift would be by 32, which is undefined for a
// 32-bit word.
uint32_t rotateLeft(uint32_t word, int places) {
    return word << places | word >> (32 - places);
}
uint32_t rotateRight(uint32_t word, int places) {
    return word >> places | word << (32 - places);
}

// One Feistel round's f(R, subkey). The expansion's group g reads bits
// 4g - 1 to 4g + 4 of R (cyclically), so with R turned left by one place the
// even groups sit at bits 0, 8, 16, 24 and, turned four places further, the
// odd ones too; the replaced 48th entry becomes bit 5 of group 7.
uint32_t roundFunction(uint32_t right, const uint32_t key[2], const DesRoundTables& tables,
                       int expansionBit) {
    uint32_t even = rotateLeft(right, 1) ^ key[0];
    uint32_t odd = rotateRight(right, 3);
    // After the turn, bit 29 holds R's bit 0 (29 + 3 = 32, cyclically 0), so an expansionBit of 0
    // leaves the standard expansion as it is.
    odd = (odd & ~(1u << 29)) | ((right >> expansionBit) & 1) << 29;
    odd ^= key[1];
    return tables.sp[0][even & 63] | tables.sp[2][(even >> 8) & 63] | tables.sp[4][(even >> 16) & 63] |
           tables.sp[6][(even >> 24) & 63] | tables.sp[1][odd & 63] | tables.sp[3][(odd >> 8) & 63] |
           tables.sp[5][(odd >> 16) & 63] | tables.sp[7][(odd >> 24) & 63];
}

} // namespace

SongCipherParams SongCipherParams::standard(std::string key, SBoxNibbleOrder order) {
    SongCipherParams params;
    params.key = std::move(key);
    // A one-place step carries the lowest bit of each half, 0 and 28, up to 27 and 55; a two-place
    // step carries the lowest two of each half up by 26.
    params.stepMaskOne = 1ULL << 0 | 1ULL << 28;
    params.stepMaskTwo = 1ULL << 0 | 1ULL << 1 | 1ULL << 28 | 1ULL << 29;
    params.expansionEntry = 1;
    params.nibbleOrder = order;
    return params;
}

// 0 is also the word of eight zero bytes, so a caller that must notice a wrong length checks it
// itself, as des_encrypt_to_base64 does.
uint64_t des_pack_key(std::string_view key) {
    if (key.size() != 8)
        return 0;
    uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = word << 8 | static_cast<uint8_t>(key[static_cast<size_t>(i)]);
    return word;
}

void des_set_key(const SongCipherParams& params, uint64_t keyWord, DesSubkeys& subkeys, int direction) {
    uint64_t state = permute(keyWord, kPC1, 56);
    uint64_t steps[16];
    for (int i = 0; i < 16; ++i) {
        int shift = kShifts[i];
        uint64_t mask = shift == 1 ? params.stepMaskOne : params.stepMaskTwo;
        state = (state & mask) << (28 - shift) | (state & ~mask) >> shift;
        uint64_t chosen = permute(state, kPC2, 48);
        uint64_t grouped = 0;
        // Spreads the bits six to a byte: bit 7 is bit 1 of group 1 and goes to 8 + 1 = 9.
        for (int j = 0; j < 48; ++j)
            grouped |= bit(chosen, j) << (8 * (j / 6) + j % 6);
        steps[i] = grouped;
    }
    for (int i = 0; i < 16; ++i) {
        // Each state depends on the one before it, so the steps are computed forwards in both
        // directions and reversed only here.
        uint64_t key = steps[direction == 1 ? 15 - i : i];
        subkeys.subkey[i] = key;
        uint32_t even = 0;
        uint32_t odd = 0;
        // Even groups lie in bytes 0, 2, 4 and 6 of key, odd ones in the bytes between. Group 5
        // thus ends up in byte 2 of odd, where roundFunction looks it up in sp[5]; the two layouts
        // must change together.
        for (int g = 0; g < 4; ++g) {
            even |= static_cast<uint32_t>((key >> (16 * g)) & 63) << (8 * g);
            odd |= static_cast<uint32_t>((key >> (16 * g + 8)) & 63) << (8 * g);
        }
        subkeys.packed[i][0] = even;
        subkeys.packed[i][1] = odd;
    }
    // An entry outside 1 to 32 falls back to the standard's 1, which keeps the shift in
    // roundFunction between 0 and 31.
    int entry = params.expansionEntry >= 1 && params.expansionEntry <= 32 ? params.expansionEntry : 1;
    subkeys.expansionBit = entry - 1;
    // Points at tables that live as long as the program, so DesSubkeys can be copied freely and
    // owns nothing.
    subkeys.tables = &roundTables(params.nibbleOrder);
}

uint64_t des_crypt_block(const DesSubkeys& subkeys, uint64_t block) {
    const DesRoundTables& tables =
        subkeys.tables ? *subkeys.tables : roundTables(SBoxNibbleOrder::HighBitLast);
    uint64_t permuted = initialPermutation().apply(block);
    uint32_t left = static_cast<uint32_t>(permuted);
    uint32_t right = static_cast<uint32_t>(permuted >> 32);
    for (int i = 0; i < 16; ++i) {
        uint32_t next = left ^ roundFunction(right, subkeys.packed[i], tables, subkeys.expansionBit);
        left = right;
        right = next;
    }
    // The halves are joined crosswise, undoing the last round's swap; this lets the same loop
    // decipher when the subkeys come in reverse order.
    uint64_t preoutput = static_cast<uint64_t>(right) | static_cast<uint64_t>(left) << 32;
    return finalPermutation().apply(preoutput);
}

namespace {

// Every address to the song server is encrypted under the same key, and the
// key schedule costs more than a short address: the last one is kept per thread.
const DesSubkeys& encryptionSubkeys(const SongCipherParams& params) {
    struct Kept {
        bool valid = false;
        SongCipherParams params;
        DesSubkeys subkeys;
    };
    thread_local Kept kept;
    const SongCipherParams& last = kept.params;
    // Compares every field of the parameters. A field added to SongCipherParams must be added here
    // too, or a change in it would go on using the old subkeys.
    if (!kept.valid || last.key != params.key || last.stepMaskOne != params.stepMaskOne ||
        last.stepMaskTwo != params.stepMaskTwo || last.expansionEntry != params.expansionEntry ||
        last.nibbleOrder != params.nibbleOrder) {
        kept.params = params;
        kept.subkeys = DesSubkeys{};
        des_set_key(params, des_pack_key(params.key), kept.subkeys, 0);
        kept.valid = true;
    }
    // The reference points into this thread's slot, which a later call on the same thread with
    // other parameters overwrites.
    return kept.subkeys;
}

} // namespace

int des_encrypt_to_base64(std::string& result, const SongCipherParams& params, std::string_view plain) {
    result.clear();
    if (params.key.size() != 8)
        return -1;
    size_t blocks = plain.size() / 8 + 1;
    // Checked in size_t, before the sizes are narrowed to int. 959 blocks give 10232 characters
    // and pass, 960 give 10240 and fail, so the longest plain text is 7671 bytes.
    if ((blocks * 8 + 2) / 3 * 4 > static_cast<size_t>(kSongCipherMaxBase64Length))
        return -1;
    const DesSubkeys& subkeys = encryptionSubkeys(params);
    std::vector<uint8_t> cipher(blocks * 8);
    for (size_t b = 0; b < blocks; ++b) {
        uint64_t word = 0;
        // Testing before the decrement ends the unsigned count after i = 0. Going downwards leaves
        // the first byte lowest, which the write-out below relies on.
        for (size_t i = 8; i-- > 0;) {
            size_t at = 8 * b + i;
            word = word << 8 | (at < plain.size() ? static_cast<uint8_t>(plain[at]) : 0);
        }
        word = des_crypt_block(subkeys, word);
        for (size_t i = 0; i < 8; ++i)
            cipher[8 * b + i] = static_cast<uint8_t>(word >> (8 * i));
    }
    // Sized to exactly the text length, so base64_encode finds no room for its zero byte and adds
    // none.
    result.resize(static_cast<size_t>(base64_encode_length(static_cast<int>(cipher.size()))));
    return base64_encode(cipher.data(), static_cast<int>(cipher.size()), result.data(),
                         static_cast<int>(result.size()));
}
