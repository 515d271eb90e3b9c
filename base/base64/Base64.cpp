/*
 * Converts between bytes and Base64 text, in a plain form and in a form that XORs the bytes with a
 * repeating key. Both encoders check arguments and sizes first and then share encodeInto, which
 * checks nothing. The decoders differ: the plain one demands whole groups of alphabet characters,
 * while the keyed one goes through decodeLenient, which skips foreign characters. Encoding with a
 * key XORs before the Base64 step and decoding XORs after it, so the two undo each other. No state
 * is kept between calls.
 */
#include "base/base64/Base64.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kNotInAlphabet = -1;

constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> table{};
    // Every slot starts as -1, because a zeroed slot would read as sextet 0, the letter "A".
    for (auto& entry : table)
        entry = kNotInAlphabet;
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
    return table;
}

constexpr std::array<int8_t, 256> kDecodeTable = makeDecodeTable();

// The cast keeps a character above 127 from becoming a negative index where char is signed. "="
// gives -1, like the other characters outside the alphabet.
int sextet(char c) {
    return kDecodeTable[static_cast<uint8_t>(c)];
}

// Encodes without any checks; output has room for base64_encode_length(count).
void encodeInto(const uint8_t* bytes, int count, char* output) {
    int i = 0;
    for (; i + 3 <= count; i += 3) {
        uint32_t group = bytes[i] << 16 | bytes[i + 1] << 8 | bytes[i + 2];
        *output++ = kAlphabet[group >> 18];
        *output++ = kAlphabet[(group >> 12) & 63];
        *output++ = kAlphabet[(group >> 6) & 63];
        *output++ = kAlphabet[group & 63];
    }
    int rest = count - i;
    if (rest == 0)
        return;
    // A single left-over byte gives two characters and two "=": 0x4D makes the group 0x4D0000,
    // whose top sextets are 19 and 16, so the text is "TQ==".
    uint32_t group = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
    *output++ = kAlphabet[group >> 18];
    *output++ = kAlphabet[(group >> 12) & 63];
    *output++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    *output = '=';
}

// key must not be empty, since the index is taken modulo its length; both keyed functions refuse
// an empty key before they call this.
void xorWithRepeatedKey(uint8_t* bytes, int count, const char* key) {
    size_t keyLength = std::strlen(key);
    for (int i = 0; i < count; ++i)
        bytes[i] ^= static_cast<uint8_t>(key[static_cast<size_t>(i) % keyLength]);
}

// The lenient decoder of the keyed form; -1 for a malformed text.
int decodeLenient(const char* text, std::vector<uint8_t>& bytes) {
    int quad[4] = {};
    int filled = 0;  // characters of the current group, "=" included
    int padding = 0; // "=" seen in the current group
    for (const char* p = text; *p; ++p) {
        // "=" is tested before the table lookup, which would skip it as a foreign character. It
        // needs two sextets ahead of it, as one sextet holds only 6 bits of a byte.
        if (*p == '=') {
            if (filled < 2)
                return -1;
            ++padding;
            ++filled;
        } else {
            int value = sextet(*p);
            if (value == kNotInAlphabet)
                continue;
            if (padding > 0)
                return -1;
            quad[filled++] = value;
        }
        if (filled < 4)
            continue;
        uint32_t group = quad[0] << 18 | quad[1] << 12 | quad[2] << 6 | quad[3];
        bytes.push_back(static_cast<uint8_t>(group >> 16));
        if (padding < 2)
            bytes.push_back(static_cast<uint8_t>(group >> 8));
        if (padding < 1)
            bytes.push_back(static_cast<uint8_t>(group));
        // The counters restart after a closed group, so more groups may follow padding: "TQ==TQ=="
        // decodes to two bytes.
        filled = padding = 0;
        quad[2] = quad[3] = 0;
    }
    return filled == 0 ? static_cast<int>(bytes.size()) : -1;
}

} // namespace

int base64_encode_length(int n) {
    return n <= 0 ? 0 : (n + 2) / 3 * 4;
}

int base64_encode(const uint8_t* bytes, int count, char* output, int outputSize) {
    // The upper bound keeps both count + 2 and the text length within int: the largest count,
    // 1610612731, gives 2147483644 characters.
    if (!bytes || count <= 0 || !output || count > (INT32_MAX / 4) * 3 - 2)
        return 0;
    int length = base64_encode_length(count);
    if (outputSize < length)
        return 0;
    encodeInto(bytes, count, output);
    if (outputSize > length)
        output[length] = '\0';
    return length;
}

int base64_decode_length(int n) {
    return n <= 0 ? 0 : n - (n - 4) / 4 - 1;
}

int base64_decode(const char* text, int length, uint8_t* output, int outputSize) {
    if (!text || length < 1 || length % 4 != 0 || !output)
        return 0;
    int padding = 0;
    if (text[length - 1] == '=')
        padding = text[length - 2] == '=' ? 2 : 1;
    // Only the trailing padding is left out of this check, so an "=" further forward is refused
    // and the loop below can combine sextets without meeting a -1.
    for (int i = 0; i < length - padding; ++i)
        if (sextet(text[i]) == kNotInAlphabet)
            return 0;
    // "TQ==" gives 4 / 4 * 3 - 2 = 1 byte. The copy loop below stops at this size and so drops the
    // spare bytes of a padded group.
    int size = length / 4 * 3 - padding;
    if (outputSize < size)
        return 0;
    int written = 0;
    for (int i = 0; i < length; i += 4) {
        uint32_t group = sextet(text[i]) << 18 | sextet(text[i + 1]) << 12;
        if (text[i + 2] != '=')
            group |= sextet(text[i + 2]) << 6;
        if (text[i + 3] != '=')
            group |= sextet(text[i + 3]);
        const uint8_t decoded[3] = {static_cast<uint8_t>(group >> 16), static_cast<uint8_t>(group >> 8),
                                    static_cast<uint8_t>(group)};
        for (int k = 0; k < 3 && written < size; ++k)
            output[written++] = decoded[k];
    }
    if (outputSize > size)
        output[size] = 0;
    return size;
}

int base64_encode_with_key(char* output, int outputSize, const uint8_t* bytes, int count, const char* key) {
    if (!output || !bytes || !key || !*key || count < 0 || count > (INT32_MAX / 4) * 3 - 2)
        return -1;
    int length = base64_encode_length(count);
    if (outputSize < length + 1)
        return -1;
    // The XOR works on a copy, so the caller's bytes stay as they are. A count of 0 gets this far
    // too and yields just the terminating zero.
    std::vector<uint8_t> scrambled(bytes, bytes + count);
    xorWithRepeatedKey(scrambled.data(), count, key);
    encodeInto(scrambled.data(), count, output);
    output[length] = '\0';
    return length;
}

int base64_decode_with_key(uint8_t* output, int outputSize, const char* text, const char* key) {
    if (!output || !text || !key || !*key)
        return -1;
    // Decoding goes to a temporary first, so output is untouched whenever -1 is returned.
    std::vector<uint8_t> bytes;
    int count = decodeLenient(text, bytes);
    if (count < 0 || count > outputSize)
        return -1;
    if (count == 0)
        return 0;
    xorWithRepeatedKey(bytes.data(), count, key);
    std::memcpy(output, bytes.data(), bytes.size());
    return count;
}

void XorWithKey(uint8_t* buffer, int length, const uint8_t* key, int keyLength) {
    if (!buffer || !key || length <= 0)
        return;
    for (int i = 0; i < length; ++i) {
        // The test for 0 comes first, so the modulo never divides by zero. With a keyLength of 3,
        // byte 4 uses key byte 1.
        int k = keyLength == 0 ? i : keyLength == -1 ? 0 : i % keyLength;
        buffer[i] ^= key[k];
    }
}
