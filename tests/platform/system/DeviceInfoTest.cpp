/*
 * Checks what the program reports about the device it runs on: model, system version, network
 * addresses, vendor identifier and the bundle's information list. Tests replace the sources
 * through static setters or write files below the test's home directory, then read the values
 * back. The replacements outlast a test object, so the fixture's destructor takes them back for
 * whatever test runs next.
 */
#include "platform/system/DeviceInfo.h"
#include "platform/system/NSBundle.h"
#include "platform/system/SystemTest.h"

#include <fstream>
#include <regex>

using platform::DeviceInfo;

class DeviceInfoTest : public SystemTest {
protected:
    ~DeviceInfoTest() override {
        DeviceInfo::setInterfacesForTesting(nullptr);
        DeviceInfo::setSystemFilesForTesting("", "");
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
    }
    std::string file(const std::string& name, const std::string& content) {
        std::string path = home() + "/" + name;
        // The unnamed stream is closed at the end of the statement, so the content is on disk
        // before the path is returned. An existing file is overwritten, but missing directories
        // are not created.
        std::ofstream(path) << content;
        return path;
    }
};

TEST_F(DeviceInfoTest, modelAndVersionComeFromTheSystemFiles) {
    DeviceInfo::setSystemFilesForTesting(
        file("product_name", "ThinkStation P3  \n"),
        file("os-release", "NAME=\"Debian\"\nVERSION_ID=\"12\"\nVERSION=\"12 (x)\"\n"));
    // The trailing blanks and the line break of the file are cut off.
    EXPECT_EQ(DeviceInfo::model(), "ThinkStation P3");
    // VERSION_ID goes before VERSION, so the answer is "12" and not "12 (x)". The next file has no
    // VERSION_ID and falls back to VERSION, this time in single quotes.
    EXPECT_EQ(DeviceInfo::systemVersion(), "12");
    DeviceInfo::setSystemFilesForTesting(home() + "/none", file("os-release2", "VERSION='11 (bullseye)'\n"));
    EXPECT_EQ(DeviceInfo::model(), DeviceInfo::kDefaultModel);
    EXPECT_EQ(DeviceInfo::systemVersion(), "11 (bullseye)");
    // Neither file exists: the model has a default to fall back on, the version stays empty.
    DeviceInfo::setSystemFilesForTesting(home() + "/none", home() + "/none");
    EXPECT_EQ(DeviceInfo::systemVersion(), "");
}

TEST_F(DeviceInfoTest, en0IsTheFirstRealInterfaceWithAnAddress) {
    DeviceInfo::setInterfacesForTesting([] {
        return std::vector<DeviceInfo::Interface>{
            {"lo", {0, 0, 0, 0, 0, 0}, true},
            {"tun0", {0, 0, 0, 0, 0, 0}, false},
            {"eth0", {0x02, 0, 0, 0, 0, 0}, false},
            {"wlan0", {0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}, false},
        };
    });
    // "lo" is passed over as the loopback and "tun0" because its address is all zeros. "eth0"
    // comes next, and its one nonzero byte is enough.
    EXPECT_EQ(DeviceInfo::hardwareAddress("en0"), (DeviceInfo::HardwareAddress{0x02, 0, 0, 0, 0, 0}));
    EXPECT_EQ(DeviceInfo::hardwareAddress("wlan0"),
              (DeviceInfo::HardwareAddress{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}));
    // Only en0 is mapped to another interface. There is no en1 in the list, and wlan0, though
    // second in line, does not stand in for it.
    EXPECT_EQ(DeviceInfo::hardwareAddress("en1"), std::nullopt);
    DeviceInfo::setInterfacesForTesting([] { return std::vector<DeviceInfo::Interface>{}; });
    EXPECT_EQ(DeviceInfo::hardwareAddress("en0"), std::nullopt);
}

TEST_F(DeviceInfoTest, theSystemsInterfacesIncludeTheLoopback) {
    // No replacement is set here, so this reads the interfaces of the machine running the test.
    auto interfaces = DeviceInfo::interfaces();
    EXPECT_TRUE(std::any_of(interfaces.begin(), interfaces.end(), [](const auto& i) { return i.loopback; }));
}

TEST_F(DeviceInfoTest, theVendorIdentifierIsMadeOnceAndKept) {
    std::string first = DeviceInfo::identifierForVendor();
    // The form of a random UUID: the third group starts with the version, 4, and the fourth with
    // 8, 9, A or B for the variant.
    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << first;
    EXPECT_EQ(DeviceInfo::identifierForVendor(), first);
    // The directory exists because the first call stored its identifier there. Spoiling the file
    // shows that the value is read back from it: the next call rejects the text, makes a new
    // identifier and keeps that one.
    file("Library/Device/identifierForVendor", "not a uuid");
    std::string replaced = DeviceInfo::identifierForVendor();
    EXPECT_NE(replaced, first);
    EXPECT_EQ(DeviceInfo::identifierForVendor(), replaced);
}

TEST_F(DeviceInfoTest, theBuiltInformationListDescribesAStoreBuildOfThisVersion) {
    NSBundle::setInfoDictionaryForTesting(std::nullopt);
    auto version = NSBundle::objectForInfoDictionaryKey("CFBundleShortVersionString");
    ASSERT_TRUE(version);
    // Any three numbers with dots will do, so the test need not change with each release.
    EXPECT_TRUE(std::regex_match(*version, std::regex(R"(\d+\.\d+\.\d+)"))) << *version;
    EXPECT_TRUE(NSBundle::objectForInfoDictionaryKey("CFBundleVersion"));
    EXPECT_EQ(NSBundle::objectForInfoDictionaryKey("Channel Name"), "App Store");
    // The given list replaces the built-in one as a whole, so CFBundleVersion is gone below. The
    // number under "n" is not handed out, as only strings count as values.
    NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"Channel Name", "qudao"}, {"n", 1}});
    EXPECT_EQ(NSBundle::objectForInfoDictionaryKey("Channel Name"), "qudao");
    EXPECT_EQ(NSBundle::objectForInfoDictionaryKey("n"), std::nullopt);
    EXPECT_EQ(NSBundle::objectForInfoDictionaryKey("CFBundleVersion"), std::nullopt);
}
