/*
 * Drives a table of counting calls and compares the newest event held by the analytics service
 * with the expected one. The rows run in order against one shared service and one shared play
 * source, so a source set in one row is still in force in the next. After the loop the totals in
 * memory and in the events file must both equal the number of rows. A second test pins the text
 * for each source code.
 */
#include "base/Tools/VLUmengManager.h"
#include "platform/system/AnalyticsService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <limits>

using platform::AnalyticsEvent;
using platform::AnalyticsService;

namespace {

struct Case {
    const char* label;
    // Stored here and run later by the loop, so building the table records no event.
    std::function<void()> call;
    AnalyticsEvent expected;
};

AnalyticsEvent labelled(const char* event, const char* label) {
    return {event, label, {}};
}

AnalyticsEvent withAttributes(const char* event, std::map<std::string, std::string> attributes) {
    // The label is nullopt, meaning no label at all, which differs from an empty one when events
    // are compared.
    return {event, std::nullopt, std::move(attributes)};
}

} // namespace

// Each test runs in a process of its own, so the play source starts unset.
TEST(VLUmengManager, callsCountTheirEventsAsTheServiceRecordsThem) {
    AnalyticsService::shared().resetForTesting();
    EXPECT_EQ(VLUmengManager::playUmengType(), VLUmengManager::kPlaySourceOther);
    const Case cases[] = {
        {"play before any source", [] { VLUmengManager::playMusicWithProgress(0.5, true); },
         withAttributes("VL_PLAY_MUSIC", {{"rate", "50"}, {"res", "1"}, {"src", "other"}})},
        {"rate keeps the whole part", [] { VLUmengManager::playMusicWithProgress(0.999, false); },
         withAttributes("VL_PLAY_MUSIC", {{"rate", "99"}, {"res", "0"}, {"src", "other"}})},
        {"source set",
         [] {
             // The source outlives the call that set it, so the rows expecting "other" by default
             // must stay above this one.
             VLUmengManager::setPlayUmengType(13);
             VLUmengManager::playMusicWithProgress(1, true);
         },
         withAttributes("VL_PLAY_MUSIC", {{"rate", "100"}, {"res", "1"}, {"src", "shark"}})},
        {"unknown source",
         [] {
             // 99 lies outside the known codes 0 to 14 and must give "other", not the 13 left by
             // the row before.
             VLUmengManager::setPlayUmengType(99);
             // NaN has no whole percentage, and converting it to an integer is undefined in C++,
             // so the rate must come out as a plain "0".
             VLUmengManager::playMusicWithProgress(std::numeric_limits<double>::quiet_NaN(), true);
         },
         withAttributes("VL_PLAY_MUSIC", {{"rate", "0"}, {"res", "1"}, {"src", "other"}})},
        {"upload", [] { VLUmengManager::uploadRecordWithPic(false, true); },
         withAttributes("VL_UPLOAD_MUSIC", {{"type", "aac"}, {"pic", "0"}, {"res", "1"}})},
        {"original download", [] { VLUmengManager::donwloadMusicEventClick(false, false); },
         withAttributes("VL_DOWN_MUSIC", {{"type", "ori"}, {"res", "0"}})},
        {"song address", [] { VLUmengManager::donwloadSongUrlEventClick(true, true); },
         withAttributes("VL_GET_SONGURL", {{"type", "acc"}, {"res", "1"}})},
        {"lyric", [] { VLUmengManager::donwloadLyricEventClick(true); }, labelled("VL_DOWN_LYRIC", "1")},
        {"start", [] { VLUmengManager::startAPPWithLogin(false); }, labelled("VL_START", "0")},
        {"exit", [] { VLUmengManager::exitAPPWithLogin(true); }, labelled("VL_EXIT", "1")},
        {"record", [] { VLUmengManager::recordMusicWithValue(-12); },
         withAttributes("VL_RECORD_MUSIC", {{"res", "-12"}})},
        {"save", [] { VLUmengManager::saveRecordWithValue(0); },
         withAttributes("VL_SAVE_MUSIC", {{"res", "0"}})},
        {"shake", [] { VLUmengManager::shakeFetchMusic(false); }, labelled("VL_SHARK", "0")},
        {"robot", [] { VLUmengManager::robotChatClick(); }, labelled("VL_ROBOT_MSG", "1")},
    };
    for (const auto& c : cases) {
        c.call();
        // Stops the test before back() is called on an empty list, which would be undefined.
        ASSERT_FALSE(AnalyticsService::shared().events().empty()) << c.label;
        EXPECT_EQ(AnalyticsService::shared().events().back(), c.expected) << c.label;
    }
    // Catches a call that records two events: the comparison with the newest one alone would still
    // pass.
    EXPECT_EQ(AnalyticsService::shared().events().size(), std::size(cases));

    std::ifstream file(AnalyticsService::eventsFilePath());
    size_t lines = 0;
    for (std::string line; std::getline(file, line);)
        ++lines;
    EXPECT_EQ(lines, std::size(cases));
}

TEST(VLUmengManager, everyPlaySourceHasItsName) {
    const char* names[] = {"sq-hotpic", "sq-recom",  "sq-hotfmly",   "sq-realhot", "sq-new",
                           "sq-frd",    "sq-near",   "home-work",    "fmly-work",  "fmly-cycl",
                           "match",     "rank-work", "order-singel", "shark",      "msg"};
    // The code is the index into the table, so a new name goes in at its own position, and the 15
    // below moves with the end of the table.
    for (int64_t code = 0; code < 15; ++code)
        EXPECT_EQ(VLUmengManager::playSourceName(code), names[code]);
    EXPECT_EQ(VLUmengManager::playSourceName(15), "other");
    EXPECT_EQ(VLUmengManager::playSourceName(-1), "other");
}
