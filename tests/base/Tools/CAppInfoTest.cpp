/*
 * These tests cover the stored device id, the app and device texts built from it, and the hex
 * helpers beneath them. The fixture supplies a fixed version and a fixed list of network
 * interfaces, so the resulting texts are predictable. The device id is created on first use, kept
 * in a keychain file and then read back; CAppInfo picks it up in Init(), and free functions hand
 * out its texts as C strings.
 */
#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLKeyChainItemWrapper.h"
#include "base/support/ScopedHome.h"

#include "platform/system/DeviceInfo.h"
#include "platform/system/Keychain.h"
#include "platform/system/NSBundle.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <regex>

using platform::DeviceInfo;

class CAppInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        // One loopback interface and one with a known hardware address: the expected id comes from
        // the second, so a reader that took the first entry would be noticed.
        DeviceInfo::setInterfacesForTesting([] {
            return std::vector<DeviceInfo::Interface>{{"lo", {}, true},
                                                      {"eth0", {0x02, 0, 0, 0, 0, 0}, false}};
        });
    }
    void TearDown() override {
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        DeviceInfo::setInterfacesForTesting(nullptr);
    }

    base_test::ScopedHome m_home;
};

TEST_F(CAppInfoTest, deviceUUIDIsWrittenOnceThenOnlyRead) {
    // The counter belongs to the process, so the test compares against its value at the start
    // instead of expecting zero.
    uint64_t writes = platform::Keychain::writeCount();
    std::string first = VLKeyChainItemWrapper::deviceUUID();
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}"))) << first;
    EXPECT_EQ(platform::Keychain::writeCount(), writes + 1);
    EXPECT_EQ(VLKeyChainItemWrapper::deviceUUID(), first);
    EXPECT_EQ(platform::Keychain::writeCount(), writes + 1);

    // The value comes first and the key second. Storing another key must leave the device id in
    // place, as both live in the same dictionary.
    ASSERT_TRUE(VLKeyChainItemWrapper::setObject("token", "other"));
    EXPECT_EQ(VLKeyChainItemWrapper::objectForKey("UUIDKeyChainKey"), first);
    EXPECT_EQ(VLKeyChainItemWrapper::objectForKey("other"), "token");
    EXPECT_EQ(VLKeyChainItemWrapper::keyChainGetInstance().read(), VLKeyChainItemWrapper::queryDataDic());
    struct stat info {};
    stat(platform::Keychain::pathForService("Lyrano_CREDENTIALS").c_str(), &info);
    // Masking with 0777 leaves the permission bits; 0600 means that only the owner may read and
    // write the file.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(CAppInfoTest, aStoredNullTextOrADamagedItemIsReplaced) {
    // The text "(null)", an empty text and a value that is no text do not count as an id. Each is
    // replaced by a fresh one of 36 characters: 32 digits and 4 hyphens.
    for (const nlohmann::json& stored : {nlohmann::json("(null)"), nlohmann::json(""), nlohmann::json(5)}) {
        ASSERT_TRUE(VLKeyChainItemWrapper::writeKeysChainWithDictionary({{"UUIDKeyChainKey", stored}}));
        std::string made = VLKeyChainItemWrapper::deviceUUID();
        EXPECT_EQ(made.size(), 36u) << stored;
        EXPECT_EQ(VLKeyChainItemWrapper::objectForKey("UUIDKeyChainKey"), made);
    }
    // Overwrites the file with invalid JSON; the temporary stream closes at once, so the next read
    // sees it. A damaged file reads as no dictionary, and the next request for the id creates a
    // new one.
    std::ofstream(platform::Keychain::pathForService("Lyrano_CREDENTIALS")) << "{broken";
    EXPECT_FALSE(VLKeyChainItemWrapper::queryDataDic());
    EXPECT_EQ(VLKeyChainItemWrapper::deviceUUID().size(), 36u);
    EXPECT_TRUE(VLKeyChainItemWrapper::resetKeyChainItem());
    EXPECT_FALSE(VLKeyChainItemWrapper::objectForKey("UUIDKeyChainKey"));
}

TEST_F(CAppInfoTest, initFillsVersionSourceAndDeviceTexts) {
    EXPECT_EQ(CAppInfo::Instance().Init(), 1);
    const CAppInfo& info = CAppInfo::Instance();
    EXPECT_EQ(info.GetClientVersion(), "lyrano_ip_3.3.4");
    EXPECT_EQ(info.GetSource(), "lyrano_ip_3.3.4.ipa");
    // The six address bytes 02 00 00 00 00 00 are written as twelve digits without separators.
    EXPECT_EQ(info.GetMacId(), "020000000000");
    EXPECT_EQ(info.GetDeviceUUID(), VLKeyChainItemWrapper::deviceUUID());
    EXPECT_FALSE(info.GetDevicePlatform().empty());
    EXPECT_STREQ(GetClientVersionString(), "lyrano_ip_3.3.4");
    EXPECT_STREQ(GetMacIdString(), "020000000000");
    // EXPECT_EQ on C strings compares addresses, not characters. These lines ask for the same
    // storage on repeated calls, so that a caller may keep the pointer while the underlying text
    // is unchanged.
    EXPECT_EQ(GetDevicePlatformString(), GetDevicePlatformString());
    EXPECT_EQ(GetSystemVersionString(), GetSystemVersionString());
    EXPECT_EQ(GetSourceString(), info.GetSource().c_str());
    EXPECT_EQ(GetDeviceUUIDString(), GetDeviceUUIDString());
}

TEST_F(CAppInfoTest, noInterfaceGivesTwelveZerosAndOneErrorLine) {
    DeviceInfo::setInterfacesForTesting([] { return std::vector<DeviceInfo::Interface>{{"lo", {}, true}}; });
    // Twelve digits and the terminating zero.
    char hex[13];
    ::testing::internal::CaptureStderr();
    EXPECT_STREQ(GetMacAddressHex(hex), "000000000000");
    // Ends the capture, which must happen before another one can begin, and counts line ends to
    // show that the failure is reported once.
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    uint8_t address[6];
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetMacAddressBytes(address), 0);
    ::testing::internal::GetCapturedStderr();
}

// The output needs two characters per byte and one for the terminator, hence 5 for two bytes. With
// no bytes the terminator is still written, replacing the 'x'.
TEST(BytesToHexString, writesTwoLowerCaseDigitsPerByte) {
    const uint8_t bytes[] = {0x0A, 0xFF};
    char out[5];
    EXPECT_EQ(BytesToHexString(out, bytes, 2), out);
    EXPECT_STREQ(out, "0aff");
    char empty[1] = {'x'};
    EXPECT_STREQ(BytesToHexString(empty, bytes, 0), "");
}
