/*
 * Checks how a song-server address is put together: the query, extended with the app's
 * identification, is enciphered, written as Base64, percent-escaped and placed in q. The tests
 * undo those steps with plainQueryOf and compare the plain query, or compare whole addresses.
 * BuildSongServerUrl is called both with an explicit cipher and host and with the query alone,
 * when it takes them from the current ServiceProfile. The fixture supplies the app version and
 * resets the process-wide state afterwards.
 */
#include "base/base64/SongServerUrl.h"
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/base64/Base64.h"
#include "base/support/ScopedHome.h"

#include "platform/foundation/PercentEscapes.h"
#include "platform/system/NSBundle.h"

#include <gtest/gtest.h>

namespace {

// The profile test repeats these values as JSON, so a change here must be made there too. The
// nibble order keeps its default.
SongCipherParams testCipher() {
    SongCipherParams params;
    params.key = "vbnmqwer";
    params.stepMaskOne = 0x00A0'0000'0300'0011;
    params.stepMaskTwo = 0x0001'2000'0000'0C02;
    params.expansionEntry = 9;
    return params;
}

// Deciphers the q parameter of a song-server address back to the plain query.
std::string plainQueryOf(const std::string& url, const SongCipherParams& cipher) {
    // q is the last parameter, so the rest of the address belongs to it.
    std::string escaped = url.substr(url.find("q=") + 2);
    std::string base64 = platform::PercentEscapes::unescape(escaped).value_or("");
    std::vector<uint8_t> bytes(base64.size());
    int n = base64_decode(base64.data(), static_cast<int>(base64.size()), bytes.data(),
                          static_cast<int>(bytes.size()));
    DesSubkeys backward;
    // The closing 1 builds the subkeys in reverse order, which turns des_crypt_block into
    // decryption.
    des_set_key(cipher, des_pack_key(cipher.key), backward, 1);
    std::string plain;
    // Only whole blocks are read; a decoder result below 8 leaves the text empty.
    for (int at = 0; at + 8 <= n; at += 8) {
        uint64_t word = 0;
        for (int i = 7; i >= 0; --i)
            word = word << 8 | bytes[static_cast<size_t>(at + i)];
        word = des_crypt_block(backward, word);
        for (int i = 0; i < 8; ++i)
            plain += static_cast<char>(word >> (8 * i));
    }
    // The cipher fills its last block with zero bytes, so the query ends at the first zero.
    // Without one, find gives npos and the whole text stays.
    return plain.substr(0, plain.find('\0'));
}

} // namespace

class SongServerUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The version has to be in place before Init() runs; the first test expects 3.3.4 in both
        // prod and source.
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
    }
    void TearDown() override {
        // The dictionary and the current profile are shared by the whole process and would
        // otherwise reach the tests that follow.
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        ServiceProfile::setCurrent(nullptr);
    }
    base_test::ScopedHome m_home;
};

TEST_F(SongServerUrlTest, enciphersTheQueryWithTheClientsIdentification) {
    std::string url = BuildSongServerUrl("m=search&key=abc", testCipher(), "http://song.test:81");
    // rfind with position 0 can match only at the start, so this is a prefix check.
    ASSERT_EQ(url.rfind("http://song.test:81/melno.s?f=zuvo&q=", 0), 0u) << url;
    std::string q = url.substr(url.find("q=") + 2);
    // These three Base64 characters have a meaning of their own in a query, where + can be read as
    // a blank, so they must arrive escaped.
    EXPECT_EQ(q.find_first_of("+/="), std::string::npos) << q;
    std::string uuid = CAppInfo::Instance().GetDeviceUUID();
    EXPECT_EQ(plainQueryOf(url, testCipher()),
              "m=search&key=abc&user=" + uuid + "&prod=lyrano_ip_3.3.4&source=lyrano_ip_3.3.4.ipa");
    // A second build gives the same address, so neither the device id nor the cipher varies
    // between calls.
    EXPECT_EQ(BuildSongServerUrl("m=search&key=abc", testCipher(), "http://song.test:81"), url);
}

TEST_F(SongServerUrlTest, givesNothingForAnEmptyQueryAWrongKeyOrAnOverlongQuery) {
    // An empty query gives no address at all, not one carrying the identification alone.
    EXPECT_EQ(BuildSongServerUrl("", testCipher(), "http://song.test"), "");
    for (const char* key : {"1234567", "123456789"}) {
        auto cipher = testCipher();
        cipher.key = key;
        EXPECT_EQ(BuildSongServerUrl("m=1", cipher, "http://song.test"), "") << key;
    }
    // 8,000 bytes exceed the 7,671 the cipher accepts, even before the identification is added.
    EXPECT_EQ(BuildSongServerUrl(std::string(8000, 'k'), testCipher(), "http://song.test"), "");
}

TEST_F(SongServerUrlTest, readsTheCipherAndHostFromTheServiceProfile) {
    // The masks are hexadecimal texts without leading zeros, while the expansion entry is a plain
    // number.
    auto profile = ServiceProfile::fromText(R"({
        "roles": {"song_server": {"scheme": "http", "host": "song.lyrano.test", "port": 18620}},
        "constants": {"song_cipher_key": "vbnmqwer", "song_cipher_step_mask_1": "0xa0000003000011",
                      "song_cipher_step_mask_2": "0x1200000000c02", "song_cipher_expansion_entry": 9}})");
    auto params = SongCipherParamsFromProfile(*profile);
    EXPECT_EQ(params.key, "vbnmqwer");
    EXPECT_EQ(params.stepMaskOne, testCipher().stepMaskOne);
    EXPECT_EQ(params.stepMaskTwo, testCipher().stepMaskTwo);
    EXPECT_EQ(params.expansionEntry, 9);
    ServiceProfile::setCurrent(profile);
    EXPECT_EQ(BuildSongServerUrl("m=1"),
              BuildSongServerUrl("m=1", testCipher(), "http://song.lyrano.test:18620"));
    // Another profile put in force is read afresh, and so is the first again.
    auto other = ServiceProfile::fromText(R"({
        "roles": {"song_server": {"scheme": "https", "host": "other.lyrano.test"}},
        "constants": {"song_cipher_key": "zxcvasdf", "song_cipher_step_mask_1": "0x10000001",
                      "song_cipher_step_mask_2": "0x30000003", "song_cipher_expansion_entry": 1}})");
    ServiceProfile::setCurrent(other);
    // This profile names no port, so the expected host has none either.
    EXPECT_EQ(BuildSongServerUrl("m=1"),
              BuildSongServerUrl("m=1", SongCipherParamsFromProfile(*other), "https://other.lyrano.test"));
    // Going back to the first profile would expose a key or host kept from the second.
    ServiceProfile::setCurrent(profile);
    EXPECT_EQ(BuildSongServerUrl("m=1"),
              BuildSongServerUrl("m=1", testCipher(), "http://song.lyrano.test:18620"));
}
