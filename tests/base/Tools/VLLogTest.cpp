/*
 * Checks the log from the function name cut out of a signature to the lines on disk. VLLOG builds
 * a line with time, function and line number, and writeLog puts it in Caches/Log/log.txt, which is
 * moved to a backup once it has grown too large. The switch, the file state and the clock are
 * shared by the process, so the fixture resets them around each test. The first write after a
 * reset starts the file anew, and several tests rely on that.
 */
#include "base/Tools/VLLog.h"
#include "base/support/ScopedHome.h"

#include "platform/foundation/NSDate.h"
#include "platform/foundation/Sandbox.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <set>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using base_test::readFile;
using base_test::writeFile;

namespace {

// An argument that counts how often the log asks for its description.
struct DescribedProbe {
    // A pointer, so that copies of the probe made on the way to the log still count in the test's
    // own variable.
    int* described;
};

// Text after the last line end is kept as a line of its own, so a torn line is not lost: "a\r\nb"
// gives "a" and "b". A line end at the very end adds no empty line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(text.substr(from));
            break;
        }
        lines.push_back(text.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

struct Sample {
    static std::string method() { return vl_function_name::Name(__PRETTY_FUNCTION__).c_str(); }
    template <class T> std::string templated(T) const {
        return vl_function_name::Name(__PRETTY_FUNCTION__).c_str();
    }
    // The name itself holds a "<" that opens no template arguments, which the cut has to get past.
    bool operator<(const Sample&) const {
        return vl_function_name::Name(__PRETTY_FUNCTION__).c_str() != nullptr;
    }
    std::string inLambda() {
        // Inside a lambda the compiler's text names the lambda, yet the name expected in the log
        // is the method around it.
        return [] { return std::string(vl_function_name::Name(__PRETTY_FUNCTION__).c_str()); }();
    }
};

} // namespace

// Lets %@ take a DescribedProbe; the count goes up each time the description is asked for.
template <> struct platform::FormatDescription<DescribedProbe> {
    static std::optional<std::string> describe(const DescribedProbe& probe) {
        ++*probe.described;
        return "probe";
    }
};

class VLLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Sandbox::createDirectories();
        VLLog::resetForTesting();
        VLLog::setShouldWriteLog(true);
    }
    void TearDown() override {
        VLLog::setShouldWriteLog(false);
        VLLog::resetForTesting();
        NSDate::setNowSourceForTesting(nullptr);
    }
    std::string logFolder() const { return platform::Sandbox::caches() + "/Log"; }

    base_test::ScopedHome m_home;
};

TEST(VLLogFunctionName, isClassAndMethodCutAtCompileTime) {
    // The return type, the namespace, the template arguments and the parameters all go, leaving
    // "Foo::bar". As these are static assertions, a wrong cut stops the build.
    static constexpr vl_function_name::Name fixed(
        "static std::vector<int> ns::Foo<T>::bar(int) [with T = int]");
    static_assert(std::string_view(fixed.c_str()) == "Foo::bar");
    static constexpr vl_function_name::Name freeFunction("int main(int, char**)");
    static_assert(std::string_view(freeFunction.c_str()) == "main");
    static constexpr vl_function_name::Name anonymous("void {anonymous}::helper()");
    static_assert(std::string_view(anonymous.c_str()) == "helper");
    static constexpr vl_function_name::Name lambda("VLDownloadTask::start()::<lambda()>");
    static_assert(std::string_view(lambda.c_str()) == "VLDownloadTask::start");
    // The space in "operator T" belongs to the name, so the cut may not simply begin after the
    // last space.
    static constexpr vl_function_name::Name conversion(
        "ZvTools::Variant::operator T() const [with T = bool]");
    static_assert(std::string_view(conversion.c_str()) == "Variant::operator T");
    EXPECT_EQ(Sample::method(), "Sample::method");
    EXPECT_EQ(Sample().templated(3), "Sample::templated");
    EXPECT_EQ(Sample().inLambda(), "Sample::inLambda");
    EXPECT_TRUE(Sample() < Sample());
}

TEST_F(VLLogTest, offMeansNothingFormattedAndNoFolder) {
    VLLog::setShouldWriteLog(false);
    int described = 0;
    // While the log is off the argument must not even be described, so a costly description adds
    // nothing. The folder is not made until a line is written.
    VLLOG("value %@", DescribedProbe{&described});
    EXPECT_EQ(described, 0);
    EXPECT_FALSE(fs::exists(logFolder()));

    VLLog::setShouldWriteLog(true);
    VLLOG("value %@", DescribedProbe{&described});
    EXPECT_EQ(described, 1);
    EXPECT_NE(readFile(logFolder() + "/log.txt").find("value probe\r\n"), std::string::npos);
}

TEST_F(VLLogTest, aLineHasTheTwelveHourTimeTheFunctionTheLineAndCrLf) {
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 10;
    local.tm_hour = 13;
    local.tm_min = 5;
    local.tm_sec = 9;
    // Lets mktime work out whether daylight saving applies, so the hour stays 13 in any time zone.
    // The log shows it as 01, with no mark for the afternoon.
    local.tm_isdst = -1;
    double at = static_cast<double>(std::mktime(&local));
    NSDate::setNowSourceForTesting([at] { return at; });
    // Counts on the log call standing directly on the next line; anything put between the two
    // would make the expected number wrong.
    int line = __LINE__ + 1;
    VLLOG("%d songs, %@ and %s", 3, std::string("中文"), "text");
    EXPECT_EQ(
        readFile(VLLog::getLogFilePath()),
        "2026-03-10 01:05:09 VLLogTest_aLineHasTheTwelveHourTimeTheFunctionTheLineAndCrLf_Test::TestBody:" +
            std::to_string(line) + " 3 songs, 中文 and text\r\n");
}

TEST_F(VLLogTest, theFirstLineOfARunEmptiesAnOlderLog) {
    fs::create_directories(logFolder());
    // Text left from an earlier run has to vanish with the first write, while the second write is
    // added behind it.
    writeFile(logFolder() + "/log.txt", "yesterday's lines\r\n");
    VLLog::writeLog("first\r\n");
    VLLog::writeLog("second\r\n");
    EXPECT_EQ(readFile(VLLog::getLogFilePath()), "first\r\nsecond\r\n");
}

TEST_F(VLLogTest, rotatesOnlyOnceTheFileIsPastTwoMebibytes) {
    // The second pass starts with a backup already there, which the rotation has to replace.
    for (bool oldBackup : {false, true}) {
        VLLog::resetForTesting();
        fs::remove_all(logFolder());
        if (oldBackup) {
            fs::create_directories(logFolder());
            writeFile(logFolder() + "/log_backup.txt", "an old backup");
        }
        // The size is checked before a write and must be past the limit. The file is at exactly
        // 2,097,152 bytes when "b" comes, so "b" is added. At 2,097,153 bytes the file becomes the
        // backup, and "c" begins a new one.
        VLLog::writeLog(std::string(VLLog::kRotateAfterBytes, 'a'));
        VLLog::writeLog("b");
        EXPECT_EQ(fs::file_size(VLLog::getLogFilePath()), 2097153u) << "exactly 2 MiB appends";
        EXPECT_EQ(fs::exists(VLLog::getBackupLogFilePath()), oldBackup);
        VLLog::writeLog("c");
        EXPECT_EQ(readFile(VLLog::getLogFilePath()), "c");
        EXPECT_EQ(fs::file_size(VLLog::getBackupLogFilePath()), 2097153u);
        EXPECT_EQ(readFile(VLLog::getBackupLogFilePath()).back(), 'b');
    }
}

TEST_F(VLLogTest, aFileThatCannotBeOpenedDropsTheLineAndIsTriedAgain) {
    // With a folder there the file cannot be opened, whatever rights the user running the test
    // has.
    fs::create_directories(logFolder() + "/log.txt"); // a folder in the file's place
    VLLog::writeLog("lost\r\n");
    fs::remove(logFolder() + "/log.txt");
    // The failed line is dropped for good, but the failure is not remembered: this write opens the
    // file afresh.
    VLLog::writeLog("kept\r\n");
    EXPECT_EQ(readFile(VLLog::getLogFilePath()), "kept\r\n");
}

TEST_F(VLLogTest, linesOfManyThreadsStayWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 1000;
    // Long lines, so that the run crosses one rotation.
    const std::string padding(300, '.');
    // The 8000 lines of over 300 bytes pass 2,097,152 bytes in total. They must also stay too
    // short for a second rotation, which would replace the backup and lose lines.
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &padding] {
            for (int i = 0; i < kLines; ++i)
                VLLOG("thread %d line %d %@", t, i, padding);
        });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(fs::exists(VLLog::getBackupLogFilePath()));
    // The whole line has to match, so two lines mixed together or one cut short fails here.
    std::regex shape(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \S+:\d+ thread (\d) line (\d+) \.{300})");
    std::set<std::pair<int, int>> seen;
    size_t lines = 0;
    for (const auto& file : {VLLog::getBackupLogFilePath(), VLLog::getLogFilePath()})
        for (const auto& line : linesOf(readFile(file))) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, shape)) << line;
            seen.insert({std::stoi(match[1]), std::stoi(match[2])});
            ++lines;
        }
    // The two counts work together: the first shows that no line is lost or added, the second that
    // each pair of thread and line number is there once.
    EXPECT_EQ(lines, static_cast<size_t>(kThreads * kLines));
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kLines));
}
