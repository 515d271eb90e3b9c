// The main road played in process, headless, as lyrano-road plays it: the
// stand-in in process with fresh state, the app started as the program starts
// it on the offscreen host, the virtual clock, and the virtual sound device in
// step mode singing the road song's take, clock and device stepped together.
#include "RoadWalkFixture.h"

#include "MainRoad.h"
#include "RoadControls.h"

#include "base/Tools/VLFileManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MySongDBManager.h"
#include "base/model/MyOpusInfo.h"
#include "devservice/content/RoadSong.h"
#include "devservice/server/LoginRoutes.h"
#include "devservice/server/RouteStore.h"
#include "devservice/server/SongCatalog.h"
#include "devservice/server/WorkUploadRoute.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNumber.h"
#include "ui/Common/Lyric/VLFrequencyDrawView_Draw.h"
#include "ui/songs/MySongManager.h"
#include "ui/works/MyOpusManager.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class MainRoadTest : public RoadWalkFixture {
protected:
    void SetUp() override {
        RoadWalkFixture::SetUp();
        devservice::SongCatalog catalog(standIn.service());
        const std::string take = catalog.roadSongTakePath();
        ASSERT_FALSE(take.empty());
        platform::VirtualAudioDevice::Options options;
        options.mode = platform::VirtualAudioDevice::Mode::Step;
        options.periodFrames = kPeriod;
        options.micWavPath = take;
        options.speakerWavPath = folder.path() + "/speaker.wav";
        device = std::make_shared<platform::VirtualAudioDevice>(options);
        platform::AudioOutputEngine::shared().setDevice(device);
        std::filesystem::remove_all(VLFileManager::getPathWithType(10));
        DBManagerFactory::getMySongDBManager()->clearMyOpusTable();
        DBManagerFactory::getMySongDBManager()->clearMySongTable();
        MyOpusManager::defaultManager()->reloadForTesting();
        MySongManager::defaultManager()->reloadForTesting();
        auto& center = NSNotificationCenter::defaultCenter();
        center.addObserver(this, "vlNotificationLoginStateChanged", [this](const NSNotification& note) {
            auto flag = std::static_pointer_cast<NSNumber>(note.object);
            logins.push_back(flag && flag->boolValue());
        });
        center.addObserver(this, "vlNotificationUploadOpusSuccess",
                           [this](const NSNotification& note) { uploaded.push_back(note.object); });
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        RoadWalkFixture::TearDown();
    }

    // The pitch band opens and closes sentences on its scoring queue; on the
    // real clock that takes no time to speak of, so the virtual clock waits.
    static void settleScoring() {
        auto band = std::dynamic_pointer_cast<VLFrequencyDrawView_Draw>(RoadControls::find(
            [](const UIView& view) { return dynamic_cast<const VLFrequencyDrawView_Draw*>(&view) != nullptr; }));
        if (band && band->lastSentenceId() == -2)
            platform::RunLoop::main().runUntil([&] { return band->lastSentenceId() != -2; }, 5);
    }
    // The numbers of texts such as "单句得分:94分" or "94分", in order.
    static std::vector<long> numbersIn(const std::vector<std::string>& texts) {
        static const std::regex number(R"((\d+)分$)");
        std::vector<long> out;
        std::smatch found;
        for (const auto& text : texts)
            if (std::regex_search(text, found, number))
                out.push_back(std::stol(found[1]));
        return out;
    }
    static std::vector<std::string> analyticsOf(const std::string& event) {
        std::vector<std::string> out;
        for (const auto& counted : platform::AnalyticsService::shared().events())
            if (counted.event == event) {
                std::string line;
                for (const auto& [key, value] : counted.attributes)
                    line += key + "=" + value + " ";
                out.push_back(counted.label.value_or(line));
            }
        return out;
    }

    std::vector<bool> logins;
    std::vector<std::shared_ptr<void>> uploaded;
};

TEST_F(MainRoadTest, theRoadFromTheStartToAnUploadedWorkPassesAgainstTheRealParts) {
    start();
    MainRoad road({devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword},
                  content::RoadSong::kName, SpeakerRecording(folder.path() + "/speaker.wav"), stdout);
    road.driver().setShotFolder(folder.path());
    ASSERT_TRUE(walk(road, settleScoring)) << "stopped at " << road.driver().failedStep();
    settle(0.5);
    auto& service = standIn.service();

    // The login of the seeded account, announced to the app.
    EXPECT_FALSE(requests("", "/login_zv_2014.jsp").empty());
    EXPECT_EQ(logins, std::vector<bool>{true});

    // The road song's files are the stand-in's, and my songs has it downloaded.
    devservice::SongCatalog catalog(service);
    auto song = MySongManager::defaultManager()->getMySongInfoWithRid(content::RoadSong::kRid);
    ASSERT_TRUE(song);
    EXPECT_EQ(song->status, MySongInfo::kStatusDownloaded);
    EXPECT_EQ(readFile(song->acSongPath.value_or("")),
              readFile(catalog.mediaPath(content::RoadSong::kRid, 1)));
    EXPECT_EQ(readFile(song->orSongPath.value_or("")),
              readFile(catalog.mediaPath(content::RoadSong::kRid, 2)));
    auto lyric = catalog.pcLyric(content::RoadSong::kRid);
    ASSERT_TRUE(lyric);
    EXPECT_EQ(readFile(song->aclyricPath.value_or("")), std::string(lyric->begin(), lyric->end()));

    // The sing screen showed each sentence's score as it ended, and the
    // running sum grew by just those scores; its total is what the defeat
    // request carried.
    const auto sums = numbersIn(road.runningSums());
    const auto scores = numbersIn(road.sentenceScores());
    ASSERT_GE(sums.size(), 2u);
    EXPECT_EQ(sums.front(), 0);
    std::vector<long> growth;
    for (size_t i = 1; i < sums.size(); ++i)
        growth.push_back(sums[i] - sums[i - 1]);
    // Every sentence scores, lead-ins included, each growing the sum once;
    // the scored ones get what the fixture gives them.
    ASSERT_EQ(growth.size(), content::RoadSong::Body().sentences.size());
    for (const auto& expected : content::RoadSong::Expectations())
        EXPECT_EQ(growth[expected.sentenceIndex], expected.score) << "sentence " << expected.sentenceIndex;
    std::vector<long> shownGrowth;
    for (long step : growth)
        if (shownGrowth.empty() || shownGrowth.back() != step)
            shownGrowth.push_back(step);
    EXPECT_EQ(shownGrowth, scores) << "each change of the sum is the sentence score shown";
    const long total = sums.back();
    EXPECT_EQ(
        requests("", platform::FormatString("UserPercent?rid=%ld&score=%ld&", content::RoadSong::kRid, total))
            .size(),
        1u);

    // One saved file: AAC-LC stereo at 44.1 kHz, as long as the take.
    const std::string folderOfWorks = VLFileManager::getPathWithType(10);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folderOfWorks))
        files.push_back(entry.path().filename().string());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex(R"(\d{14}\.m4a)"))) << files[0];
    const std::string path = folderOfWorks + "/" + files[0];
    const auto encoded = audio_test::probeEncodedAudio(path);
    ASSERT_TRUE(encoded);
    EXPECT_EQ(encoded->codecId, AV_CODEC_ID_AAC);
    EXPECT_EQ(encoded->profile, FF_PROFILE_AAC_LOW);
    EXPECT_EQ(encoded->channels, 2);
    EXPECT_EQ(encoded->sampleRate, 44100);
    EXPECT_NEAR(double(encoded->frames), content::RoadSong::kSeconds * 44100.0, 1024);

    // The stand-in holds the work with that very file.
    const auto wids = devservice::WorkUploadRoute::worksOf(service, devservice::ServiceState::kSeededUid);
    ASSERT_EQ(wids.size(), 1u);
    EXPECT_EQ(readFile(devservice::WorkUploadRoute::workFolder(service, wids[0]) + "/media.aac"),
              readFile(path));
    auto rows = devservice::RouteStore(service.state(), "")
                    .query("SELECT title, rid, score, intro FROM works WHERE wid = ?", {wids[0]});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], content::RoadSong::kName);
    EXPECT_EQ(rows[0][1], std::to_string(content::RoadSong::kRid));
    EXPECT_EQ(rows[0][2], std::to_string(total));
    EXPECT_TRUE(rows[0][3].starts_with(platform::FormatString(
        "我用#澜韵#iPhone版演唱了《%@》，得到%ld分，击败了全国", content::RoadSong::kName, total)))
        << rows[0][3];

    // The works list: uploaded, audio, with the service's id, also in the table after the background.
    auto works = MyOpusManager::defaultManager()->opusArray();
    ASSERT_EQ(works.size(), 1u);
    EXPECT_EQ(works[0]->eumLocalState, MyOpusInfo::kLocalStateUploaded);
    EXPECT_EQ(works[0]->eumFormat, MyOpusInfo::kFormatAudioM4A);
    EXPECT_EQ(works[0]->kid, std::stoll(wids[0]));
    UIApplication::sharedApplication().windowMinimized();
    auto stored = DBManagerFactory::getMySongDBManager()->getMyOpusList();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->eumLocalState, MyOpusInfo::kLocalStateUploaded);
    EXPECT_EQ(stored[0]->kid, works[0]->kid);
    ASSERT_EQ(uploaded.size(), 1u);
    EXPECT_EQ(uploaded[0], works[0]);

    EXPECT_EQ(analyticsOf("VL_SAVE_MUSIC"), std::vector<std::string>{"res=0 "});
    const auto uploads = analyticsOf("VL_UPLOAD_MUSIC");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_NE(uploads[0].find("res=1"), std::string::npos);
    EXPECT_NE(uploads[0].find("type=aac"), std::string::npos);

    // The home page played the new work from the service's media host, the file that was uploaded.
    ASSERT_EQ(road.uploadedWork(), works[0]->kid);
    EXPECT_FALSE(requests("media", "/works/" + wids[0] + ".m4a").empty());
    EXPECT_EQ(road.driver().shots().size(), 16u) << "a picture per step";
}

} // namespace
