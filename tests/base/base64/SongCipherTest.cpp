/*
 * Checks the song cipher in three stages: against known DES vectors and OpenSSL, against itself
 * with a non-standard parameter set, and through its Base64 entry point. The helpers at the top
 * translate between standard DES byte blocks and the cipher's words, so both implementations can
 * be compared block for block. For the service variant OpenSSL offers no reference, so those tests
 * build a schedule with des_set_key, run des_crypt_block by hand and compare. The last tests cover
 * refused input and two threads encrypting at once.
 */
#include "base/base64/SongCipher.h"
#include "base/base64/Base64.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <future>
#include <random>
#include <string>
#include <vector>

namespace {

using Block = std::array<uint8_t, 8>;

// Bit i lands at bit 7 - i, so 0x13 (00010011) becomes 0xC8 (11001000). The function is its own
// inverse, which is why toWord and fromWord can both use it.
uint8_t reverseBits(uint8_t b) {
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        r |= static_cast<uint8_t>(((b >> i) & 1) << (7 - i));
    return r;
}

// A standard DES block (the standard's bit 1 is the high bit of byte 0) as
// this cipher's word (bit 0 is the low bit of byte 0), and back.
uint64_t toWord(const Block& bytes) {
    uint64_t word = 0;
    // Going from byte 7 down leaves byte 0 in the low eight bits. The block 80 00 00 00 00 00 00
    // 00 thus becomes the word 1: the standard's bit 1 is now bit 0.
    for (int i = 7; i >= 0; --i)
        word = word << 8 | reverseBits(bytes[static_cast<size_t>(i)]);
    return word;
}

Block fromWord(uint64_t word) {
    Block bytes{};
    for (size_t i = 0; i < 8; ++i)
        bytes[i] = reverseBits(static_cast<uint8_t>(word >> (8 * i)));
    return bytes;
}

// Expects at least sixteen hexadecimal digits, because two characters are read for each byte
// without looking for the end of the text.
Block hexBlock(const char* hex) {
    Block bytes{};
    for (size_t i = 0; i < 8; ++i)
        bytes[i] = static_cast<uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    return bytes;
}

// The outside reference for the comparison. It owns its three OpenSSL handles from construction to
// destruction; check available() before calling encrypt(), which needs a fetched cipher.
class OpenSslDes {
public:
    // The legacy provider is added beside the default one, which stays there
    // for the rest of the process: a provider loaded by name first, without
    // keeping the fallback, would leave OpenSSL with none once it is unloaded
    // (every later digest and TLS key of the program failing).
    OpenSslDes() {
        // This yields null when the legacy module cannot be loaded. The fetch below then has no
        // legacy provider to take DES-ECB from, and available() reports that.
        m_legacy = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
        m_cipher = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
        m_context = EVP_CIPHER_CTX_new();
    }
    ~OpenSslDes() {
        // Released in the reverse order of creation, so that the context and cipher are gone
        // before the provider implementing them is unloaded.
        EVP_CIPHER_CTX_free(m_context);
        EVP_CIPHER_free(m_cipher);
        if (m_legacy)
            OSSL_PROVIDER_unload(m_legacy);
    }
    bool available() const { return m_cipher != nullptr; }

    Block encrypt(const Block& key, const Block& plain) {
        Block out{};
        int length = 0;
        // Initialising again on each call installs the new key. ECB takes no initialisation
        // vector, hence the null. Padding is switched off after the initialisation, and as the
        // input is exactly one block, the update alone delivers the whole result without a final
        // call.
        EVP_EncryptInit_ex2(m_context, m_cipher, key.data(), nullptr, nullptr);
        EVP_CIPHER_CTX_set_padding(m_context, 0);
        EVP_EncryptUpdate(m_context, out.data(), &length, plain.data(), 8);
        return out;
    }

private:
    OSSL_PROVIDER* m_legacy = nullptr;
    EVP_CIPHER* m_cipher = nullptr;
    EVP_CIPHER_CTX* m_context = nullptr;
};

Block encryptStandard(const Block& key, const Block& plain) {
    DesSubkeys subkeys;
    // The key used is the word passed as second argument; the key text in the parameters has no
    // influence here. The closing 0 asks for subkeys in encryption order, where 1 gives them
    // reversed.
    des_set_key(SongCipherParams::standard("unused!!"), toWord(key), subkeys, 0);
    return fromWord(des_crypt_block(subkeys, toWord(plain)));
}

// A variant unlike the standard in every parameter, as a service might use.
SongCipherParams serviceParams() {
    SongCipherParams params;
    params.key = "qwhmtzka";
    // The two masks have no bit in common: 3, 20 and 41 here, 0, 9, 30 and 52 in the next one. The
    // key schedule test flips single bits of them, so keep its choices in mind when changing
    // these.
    params.stepMaskOne = 1ULL << 3 | 1ULL << 20 | 1ULL << 41;
    params.stepMaskTwo = 1ULL << 0 | 1ULL << 9 | 1ULL << 30 | 1ULL << 52;
    params.expansionEntry = 17;
    params.nibbleOrder = SBoxNibbleOrder::HighBitLast;
    return params;
}

std::vector<uint8_t> decodeBase64(const std::string& text) {
    // Base64 decodes to at most three bytes for four characters, so a buffer as long as the text
    // is large enough. The resize then cuts it to the count the decoder returned.
    std::vector<uint8_t> bytes(text.size());
    int n = base64_decode(text.data(), static_cast<int>(text.size()), bytes.data(),
                          static_cast<int>(bytes.size()));
    bytes.resize(static_cast<size_t>(n));
    return bytes;
}

} // namespace

// The fixed vectors are checked on both implementations, so a mistake in the bit conversion cannot
// hide behind a matching one in the reference. The random pairs are then only compared with each
// other.
TEST(SongCipher, standardParametersAreDesUnderBitReversal) {
    OpenSslDes openssl;
    ASSERT_TRUE(openssl.available()) << "OpenSSL's legacy provider offers DES-ECB";
    struct Vector {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
        {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
        {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
        {"0101010101010101", "0000000000000000", "8CA64DE9C1B123A7"},
        {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(encryptStandard(hexBlock(v.key), hexBlock(v.plain)), hexBlock(v.cipher))
            << v.key << " " << v.plain;
        EXPECT_EQ(openssl.encrypt(hexBlock(v.key), hexBlock(v.plain)), hexBlock(v.cipher)) << v.key;
    }
    // The fixed seed repeats the same sequence on each run, so the index printed on a failure
    // leads back to the same pair. The random keys have arbitrary parity bits, which DES leaves
    // out of its key schedule.
    std::mt19937_64 random(3);
    for (int i = 0; i < 10000; ++i) {
        Block key{}, plain{};
        for (auto& b : key)
            b = static_cast<uint8_t>(random());
        for (auto& b : plain)
            b = static_cast<uint8_t>(random());
        ASSERT_EQ(encryptStandard(key, plain), openssl.encrypt(key, plain)) << i;
    }
}

// Decryption is the same block function run with the subkeys in opposite order. That holds for a
// Feistel cipher whatever its round function does, so it must survive the altered masks, expansion
// and nibble order as well.
TEST(SongCipher, reversedSubkeysDecryptAServiceVariant) {
    auto params = serviceParams();
    DesSubkeys forward, backward;
    des_set_key(params, des_pack_key(params.key), forward, 0);
    des_set_key(params, des_pack_key(params.key), backward, 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(backward.subkey[i], forward.subkey[15 - i]);
    std::mt19937_64 random(5);
    int changed = 0;
    for (int i = 0; i < 2000; ++i) {
        uint64_t plain = random();
        uint64_t cipher = des_crypt_block(forward, plain);
        // Counting the changed blocks keeps a cipher that returns its input from passing the round
        // trip.
        changed += cipher != plain;
        ASSERT_EQ(des_crypt_block(backward, cipher), plain) << i;
    }
    EXPECT_EQ(changed, 2000);
    // Every parameter matters: the standard variant with the same key differs.
    DesSubkeys standard;
    // The nibble order matches the service variant's, so the difference must come from the step
    // masks or the expansion entry.
    des_set_key(SongCipherParams::standard(params.key, SBoxNibbleOrder::HighBitLast),
                des_pack_key(params.key), standard, 0);
    EXPECT_NE(des_crypt_block(standard, 42), des_crypt_block(forward, 42));
}

TEST(SongCipher, sixteenBytesGiveThreeBlocksTheLastOfAZeroWord) {
    auto params = serviceParams();
    std::string result;
    // The block count is length / 8 + 1, so 16 bytes give 3 blocks, 24 bytes and 32 Base64
    // characters. A text that fills its last block still gets one more, made of zeros.
    ASSERT_EQ(des_encrypt_to_base64(result, params, "0123456789abcdef"), 32);
    ASSERT_EQ(result.size(), 32u);
    auto bytes = decodeBase64(result);
    ASSERT_EQ(bytes.size(), 24u);
    DesSubkeys subkeys;
    des_set_key(params, des_pack_key(params.key), subkeys, 0);
    uint64_t last = 0;
    // Bytes 16 to 23 are the third block, with byte 16 as the low byte of the word.
    for (int i = 7; i >= 0; --i)
        last = last << 8 | bytes[16 + static_cast<size_t>(i)];
    EXPECT_EQ(last, des_crypt_block(subkeys, 0));

    std::string again;
    des_encrypt_to_base64(again, params, "0123456789abcdef");
    EXPECT_EQ(again, result);
    // Three bytes fit one block of 8, which Base64 writes as 12 characters.
    ASSERT_EQ(des_encrypt_to_base64(again, params, "abc"), 12);
}

TEST(SongCipher, eachParameterChangeTakesItsOwnKeySchedule) {
    // The block of "abc" under params, from a key schedule made on the spot.
    auto expected = [](const SongCipherParams& params) {
        DesSubkeys subkeys;
        des_set_key(params, des_pack_key(params.key), subkeys, 0);
        // "abc" as a word has 'a' (0x61) in the lowest byte, and the five unused upper bytes are
        // zero.
        return des_crypt_block(subkeys, 0x636261);
    };
    auto encrypted = [](const SongCipherParams& params) {
        std::string text;
        EXPECT_EQ(des_encrypt_to_base64(text, params, "abc"), 12);
        auto bytes = decodeBase64(text);
        uint64_t word = 0;
        // The comparison comes before the decrement, so the body sees 7 down to 0 with an unsigned
        // index. at() throws if fewer than eight bytes were decoded.
        for (size_t i = 8; i-- > 0;)
            word = word << 8 | bytes.at(i);
        return word;
    };
    const SongCipherParams base = serviceParams();
    // Entry 0 stays equal to the base and the loop below starts at 1. Each later entry differs
    // from the base in one parameter.
    std::vector<SongCipherParams> variants(5, base);
    variants[1].key = "87654321";
    variants[2].stepMaskOne ^= 1ULL << 28;
    // Bit 9 is set in the base, so this clears it, while the line above sets bit 28, which was
    // clear.
    variants[3].stepMaskTwo ^= 1ULL << 9;
    variants[4].expansionEntry = base.expansionEntry == 1 ? 2 : 1;
    variants.push_back(base);
    variants.back().nibbleOrder = base.nibbleOrder == SBoxNibbleOrder::Standard ? SBoxNibbleOrder::HighBitLast
                                                                               : SBoxNibbleOrder::Standard;
    for (size_t i = 1; i < variants.size(); ++i) {
        // Without this difference the checks below could not tell a schedule left over from the
        // other parameters from the right one.
        EXPECT_NE(expected(variants[i]), expected(base)) << i;
        // Alternating with the base on one thread, as requests to two hosts would.
        EXPECT_EQ(encrypted(base), expected(base)) << i;
        EXPECT_EQ(encrypted(variants[i]), expected(variants[i])) << i;
        EXPECT_EQ(encrypted(base), expected(base)) << i;
    }
}

TEST(SongCipher, refusesKeysOfOtherLengthsAndOverlongTexts) {
    for (const char* key : {"1234567", "123456789", ""}) {
        auto params = serviceParams();
        params.key = key;
        // The old text shows that a refusal empties the result as well as returning -1.
        std::string result = "stale";
        EXPECT_EQ(des_encrypt_to_base64(result, params, "q=1"), -1) << key;
        EXPECT_EQ(result, "");
    }
    std::string result;
    // 7,672 bytes make 960 blocks, 10,240 Base64 characters: one too many.
    EXPECT_EQ(des_encrypt_to_base64(result, serviceParams(), std::string(7672, 'a')), -1);
    // 7,671 bytes make 959 blocks, or 7,672 bytes, which Base64 writes as 2,558 groups of four:
    // 10,232 characters, the longest result accepted.
    EXPECT_EQ(des_encrypt_to_base64(result, serviceParams(), std::string(7671, 'a')), 10232);
}

TEST(SongCipher, concurrentEncryptionsGiveTheSingleThreadResults) {
    auto params = serviceParams();
    std::vector<std::string> texts;
    std::vector<std::string> expected;
    // The texts run from 19 to 278 bytes, that is from 3 to 35 blocks, so a mix-up between threads
    // would show in length or content.
    for (int i = 0; i < 8; ++i) {
        texts.push_back("keyword=song" + std::to_string(i) +
                        "&page=" + std::string(static_cast<size_t>(i * 37), 'x'));
        expected.emplace_back();
        des_encrypt_to_base64(expected.back(), params, texts.back());
    }
    // The workers only read the shared vectors and write to a local result. They report through
    // their return value, leaving the expectations to the main thread.
    auto work = [&](int offset) {
        for (int round = 0; round < 200; ++round)
            for (size_t i = 0; i < texts.size(); ++i) {
                size_t k = (i + static_cast<size_t>(offset)) % texts.size();
                std::string result;
                des_encrypt_to_base64(result, params, texts[k]);
                if (result != expected[k])
                    return false;
            }
        return true;
    };
    // The async policy forces separate threads; the default one could defer the work to get() and
    // run the two in turn. The offset of 3 starts the second worker on text 3 while the first
    // starts on text 0.
    auto first = std::async(std::launch::async, work, 0);
    auto second = std::async(std::launch::async, work, 3);
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
}
