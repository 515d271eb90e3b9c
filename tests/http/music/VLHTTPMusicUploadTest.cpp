/*
 * Uploads a recorded song through uploadOpusToServer and follows it into the service: the requests
 * it recorded, its works table, the files in the work's folder and its later answers about the
 * work. The fixture prepares a song with a media file, and upload() starts the steps and gathers
 * the callbacks in an Outcome. Without a picture pack a single media request goes out, marked
 * step=2. With a pack, a zip of pictures goes first as step=1, and the id it yields travels with
 * the media step. The remaining tests cover odd replies, refusals and cancelling.
 */
#include "MusicStandInFixture.h"

#include "base/Tools/VLFileManager.h"
#include "base/category/NSStringExtended.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/OpusInfo.h"
#include "devservice/server/RouteStore.h"
#include "devservice/server/WorkUploadRoute.h"
#include "http/urlutil/VLWorkUrlUtil.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"

#include <httplib.h>
#include <minizip/unzip.h>

#include <filesystem>
#include <fstream>

using devservice::ScriptedReply;
using devservice::WorkUploadRoute;

namespace {

// Keeps the values in the order they arrive, so a test can look at the last one and count how
// often 1 was reached.
class ProgressRecorder : public platform::HttpProgressDelegate {
public:
    void setProgress(float progress) override { values.push_back(progress); }
    std::vector<float> values;
};

void writeFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the bytes are written
    // out before the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A missing file reads as an empty string, which then differs from the expected bytes.
std::string uploadedFileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The names of a zip's entries, in order.
std::vector<std::string> zipEntries(const std::string& bytes) {
    // unzOpen takes a path, so the bytes go to a file first. Every call overwrites the same file.
    std::string path = platform::Sandbox::tmp() + "/seen.zip";
    writeFile(path, bytes);
    std::vector<std::string> names;
    unzFile zip = unzOpen(path.c_str());
    // Bytes that are no zip give a null handle. The loop then starts at its end value and the list
    // of names stays empty.
    for (int at = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; at == UNZ_OK;
         at = unzGoToNextFile(zip)) {
        // minizip closes the name with a zero only if it is shorter than the buffer, so entry
        // names have to stay below 256 bytes.
        char name[256] = {};
        unz_file_info info{};
        unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        // The name includes any folder inside the zip, so a match with bare file names also shows
        // that the zip is flat.
        names.push_back(name);
    }
    if (zip)
        unzClose(zip);
    return names;
}

class VLHTTPMusicUploadTest : public MusicStandInFixture {
protected:
    void SetUp() override {
        MusicStandInFixture::SetUp();
        m_opus = std::make_shared<MyOpusInfo>();
        m_opus->rid = 1001;
        // Spaces, &, : and # have a meaning of their own in an address, so these texts arrive
        // whole only if they are escaped on the way.
        m_opus->name = "我的 歌 & more";
        m_opus->artist = "Lin Ya";
        m_opus->intro = "sung at 7:30 #1";
        m_opus->uiPoints = 88;
        m_media = std::string(50000, '\0');
        // Runs through all the values 0 to 250 and repeats after 251 bytes; i = 9 gives 279 % 251
        // = 28. The zeros and line ends among them would show a body that is cut short or handled
        // as text.
        for (size_t i = 0; i < m_media.size(); ++i)
            m_media[i] = static_cast<char>(i * 31 % 251);
        m_opus->strLocalPath = VLFileManager::getPathWithType(10) + "/take.m4a";
        writeFile(*m_opus->strLocalPath, m_media);
    }

    struct Outcome {
        bool done = false;
        std::optional<std::map<std::string, std::string>> result;
        NSErrorPtr error;
        // Counts both callbacks together, so a second call of either kind is noticed.
        int calls = 0;
    };

    // The value returned does not tell whether the upload worked. The tests find it true for a
    // logged-in user's song with a pack, even one that cannot be zipped, and false without a pack
    // or a login. The callbacks hold outcome by reference, so it must live until one has run or
    // the upload is cancelled.
    bool upload(Outcome& outcome, std::shared_ptr<ProgressRecorder> progress = nullptr) {
        return music().uploadOpusToServer(
            m_opus, progress,
            [&](const std::map<std::string, std::string>& result) {
                outcome.result = result;
                ++outcome.calls;
                outcome.done = true;
            },
            [&](const NSErrorPtr& error) {
                outcome.error = error;
                ++outcome.calls;
                outcome.done = true;
            });
    }

    // Leaves out requests to other paths and keeps the order of arrival. The result is a copy, so
    // later requests do not change it.
    std::vector<devservice::RecordedRequest> uploads() {
        std::vector<devservice::RecordedRequest> found;
        for (const auto& request : seen())
            if (request.path == "/nvl/mobile/UploadWork")
                found.push_back(request);
        return found;
    }

    std::shared_ptr<MyOpusInfo> m_opus;
    std::string m_media;
};

TEST_F(VLHTTPMusicUploadTest, withoutAPackOneMediaStepMakesTheWork) {
    Outcome outcome;
    auto progress = std::make_shared<ProgressRecorder>();
    EXPECT_FALSE(upload(outcome, progress));
    await(outcome.done);
    ASSERT_TRUE(outcome.result) << (outcome.error ? outcome.error->localizedDescription : "");
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].target.find("&step=2&"), std::string::npos);
    // No earlier step has given an id, so kid goes out empty.
    EXPECT_NE(sent[0].target.find("&kid=&"), std::string::npos);
    // Here rid is the id of the new work, not of the song, which is 1001: the service's list of
    // works and its folder go by it.
    std::string wid = outcome.result->at("rid");
    EXPECT_EQ(WorkUploadRoute::worksOf(service(), "10001"), std::vector<std::string>{wid});
    EXPECT_EQ(uploadedFileText(WorkUploadRoute::workFolder(service(), wid) + "/media.aac"), m_media);
    EXPECT_FALSE(outcome.result->contains("title"));
    ASSERT_FALSE(progress->values.empty());
    // The last value must be 1 itself, not just close to it, so an exact comparison fits.
    EXPECT_EQ(progress->values.back(), 1.0f);

    // Texts arrive escaped and intact; the identifiers travel as they are.
    auto row = devservice::RouteStore(service().state(), "")
                   .query("SELECT title, artist, intro, score, rid FROM works WHERE wid = ?", {wid});
    EXPECT_EQ(row, (std::vector<devservice::RouteStore::Row>{
                       {"我的 歌 & more", "Lin Ya", "sung at 7:30 #1", "88", "1001"}}));
    std::string sid = LoginManager::defaultManager().getSID();
    EXPECT_NE(sent[0].target.find("&userid=10001&"), std::string::npos);
    EXPECT_NE(sent[0].target.find("&sid=" + sid + "&"), std::string::npos);
    EXPECT_NE(sent[0].target.find("?type=audio&rid=1001&"), std::string::npos);
}

// The song's page lists the new work beside Bo's, and its singer among those who sang the song.
TEST_F(VLHTTPMusicUploadTest, anUploadedWorkIsAmongItsSongsTopWorks) {
    Outcome outcome;
    upload(outcome);
    await(outcome.done);
    ASSERT_TRUE(outcome.result);
    bool done = false;
    std::optional<nlohmann::json> works;
    music().fetchOpusWithSongID(
        1001, [&](const auto& reply) { works = reply, done = true; }, [&](const auto&) { done = true; });
    await(done);
    ASSERT_TRUE(works);
    // One work, 5001, is seeded for song 1001, so the upload brings the sum to 2.
    EXPECT_EQ(VLHTTPBaseModel::integerOf(*works, "sum"), 2);
    std::vector<std::string> wids;
    // The answer holds each wid as a number, while the upload's result holds it as text, so it is
    // converted before comparing.
    for (const auto& work : VLHTTPBaseModel::arrayOf(*works, "list"))
        wids.push_back(std::to_string(VLHTTPBaseModel::integerOf(work, "wid")));
    EXPECT_EQ(wids, (std::vector<std::string>{"5001", outcome.result->at("rid")}));
}

// The new work is one of the community's works like the seeded ones: its
// answers read back the texts it went up with, its media address names the
// media host, which serves the very file that went up, and the owner's home
// list carries it too.
TEST_F(VLHTTPMusicUploadTest, anUploadedWorkIsServedLikeTheSeededOnes) {
    // The % here starts no valid escape, so the text has to be escaped on its way up and decoded
    // on its way back to match at the end of the test.
    m_opus->intro = "击败了全国80%的网友";
    Outcome outcome;
    upload(outcome);
    await(outcome.done);
    ASSERT_TRUE(outcome.result);
    const std::string wid = outcome.result->at("rid");

    bool done = false;
    std::shared_ptr<OpusInfo> info;
    std::optional<nlohmann::json> detail, homeList;
    VLHTTPFactory::defaultWorkModel().fetchOpusInfoWithId(
        wid, [&](const auto& reply) { info = reply, done = true; }, [&](const auto&) { done = true; });
    await(done);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, m_opus->name);
    EXPECT_EQ(info->rid, 1001);
    done = false;
    VLHTTPFactory::defaultWorkModel().fetchOpusDetailInfoWithId(
        std::stoll(wid), [&](const auto& reply) { detail = reply, done = true; },
        [&](const auto&) { done = true; });
    await(done);
    ASSERT_TRUE(detail);
    // The detail carries its address escaped, unlike the title in OpusInfo above, which is already
    // plain. An address that cannot be decoded becomes empty and fails the next check.
    const std::string address = stringDecode(VLHTTPBaseModel::stringOf(*detail, "url")).value_or("");
    EXPECT_EQ(address, service().baseUrl("media") + "/works/" + wid + ".m4a");
    // Connects straight to the local port of the media role and gives the host name in the Host
    // header, so the name need not resolve on this machine.
    httplib::Client media("127.0.0.1",
                          service().effectiveProfile().json()["roles"]["media"]["port"].get<int>());
    auto served = media.Get(address.substr(address.find("/works/")).c_str(), {{"Host", "media.lyrano.test"}});
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    // With EXPECT_EQ a difference would print both bodies of 50000 raw bytes; this way only the
    // short note appears.
    EXPECT_TRUE(served->body == m_media) << "the file that went up";

    // The page decodes the list's texts.
    const auto& login = LoginManager::defaultManager();
    done = false;
    VLHTTPFactory::defaultOtherModel().fetchJsonDataWithURL(
        VLUrlUtilFactory::defaultWorkUrlUtil().buildWorkOperateURLString(login.getUID(), login.getSID(),
                                                                         login.getUID(), 1, true),
        1, [&](const auto& reply) { homeList = reply, done = true; }, [&](const auto&) { done = true; });
    await(done);
    ASSERT_TRUE(homeList);
    auto works = VLHTTPBaseModel::arrayOf(*homeList, "list");
    ASSERT_FALSE(works.empty());
    // The new work must stand first in the owner's list. The ASSERT above makes sure there is a
    // first entry.
    EXPECT_EQ(std::to_string(VLHTTPBaseModel::integerOf(works[0], "id")), wid);
    EXPECT_EQ(stringDecode(VLHTTPBaseModel::stringOf(works[0], "title")), m_opus->name);
    EXPECT_EQ(stringDecode(VLHTTPBaseModel::stringOf(works[0], "intro")), m_opus->intro);
}

// Follows both steps of an upload with pictures. The zip may hold only the .jpg files that lie
// directly in the pack, and the id from the first step must tie the media to them.
TEST_F(VLHTTPMusicUploadTest, aPackGoesFirstAsAFlatZipOfItsJpegs) {
    std::string pack = platform::Sandbox::caches() + "/MyImage/pack";
    const std::vector<std::string> names = {"a.jpg", "b.jpg", "c.jpg"};
    for (const auto& name : names)
        writeFile(pack + "/" + name, "jpeg bytes of " + name);
    // These three must stay out of the zip: another type, an ending in capitals, and a picture in
    // a folder below.
    writeFile(pack + "/cover.png", "png");
    writeFile(pack + "/shout.JPG", "upper");
    writeFile(pack + "/inner/d.jpg", "nested");
    m_opus->strLocalPicPack = pack;
    m_opus->bid = WorkUploadRoute::kSeededMatch;
    Outcome outcome;
    auto progress = std::make_shared<ProgressRecorder>();
    EXPECT_TRUE(upload(outcome, progress));
    await(outcome.done);
    ASSERT_TRUE(outcome.result) << (outcome.error ? outcome.error->localizedDescription : "");
    auto sent = uploads();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].target.find("&step=1&"), std::string::npos);
    EXPECT_EQ(zipEntries(sent[0].body), names);
    std::string kid = outcome.result->at("rid");
    // The id from the first step is stored in the song's kid and sent again with the second, so
    // the pictures and the media end up in the same work's folder.
    EXPECT_EQ(std::to_string(m_opus->kid), kid);
    EXPECT_NE(sent[1].target.find("&step=2&title="), std::string::npos);
    EXPECT_NE(sent[1].target.find("&kid=" + kid + "&"), std::string::npos);
    // The title comes with the reply because the song has a bid, and it is still percent-escaped
    // when it is handed on.
    EXPECT_EQ(outcome.result->at("title"), "match=%E5%86%AC%E5%AD%A3%E6%AD%8C%E8%B5%9B");
    // The zip is needed only for the first step and must not stay in the cache.
    EXPECT_FALSE(std::filesystem::exists(platform::Sandbox::caches() + "/TempPicPack/picpack.zip"));
    std::string folder = WorkUploadRoute::workFolder(service(), kid);
    for (const auto& name : names)
        EXPECT_EQ(uploadedFileText(folder + "/pictures/" + name), "jpeg bytes of " + name);
    EXPECT_EQ(uploadedFileText(folder + "/media.aac"), m_media);
    EXPECT_EQ(std::count(progress->values.begin(), progress->values.end(), 1.0f), 2) << "each step runs to 1";
}

// A reply is split at |. For 200|ok|5566|1|t the third field becomes rid and the fifth title;
// without a fifth field there is no title. With 500|text the status becomes the code and the text
// the domain. A reply with no usable id, whether missing, empty, 0 or 12ab, fails with code 123
// and the whole reply as its domain.
TEST_F(VLHTTPMusicUploadTest, stepRepliesComeToTheirResults) {
    struct Case {
        const char* reply;
        std::map<std::string, std::string> result;
        std::optional<std::string> domain;
        int64_t code;
    };
    const Case cases[] = {
        {"200|ok|5566|1|t", {{"rid", "5566"}, {"title", "t"}}, {}, 0},
        {"200|ok|5566|0", {{"rid", "5566"}}, {}, 0},
        {"200|ok|5566|1", {{"rid", "5566"}}, {}, 0},
        {"500|text", {}, "text", 500},
        {"noPipe", {}, "noPipe", 123},
        {"200|ok", {}, "200|ok", 123},
        {"200|ok|", {}, "200|ok|", 123},
        {"200|ok|0|1", {}, "200|ok|0|1", 123},
        {"200|ok|12ab", {}, "200|ok|12ab", 123},
        {"", {}, "", 123},
    };
    for (const auto& c : cases) {
        service().scriptNext("api", "/nvl/mobile/UploadWork", ScriptedReply(200, c.reply, "text/plain"));
        Outcome outcome;
        upload(outcome);
        await(outcome.done);
        // The loop runs on a little after the first callback, so that a second one would be
        // counted.
        platform::RunLoop::main().runUntil([] { return false; }, 0.05);
        EXPECT_EQ(outcome.calls, 1) << c.reply;
        // Asks whether there is a domain, not whether it has text: the empty reply must fail with
        // an empty domain.
        if (c.domain) {
            ASSERT_TRUE(outcome.error) << c.reply;
            EXPECT_EQ(outcome.error->domain, c.domain) << c.reply;
            EXPECT_EQ(outcome.error->code, c.code) << c.reply;
        } else {
            ASSERT_TRUE(outcome.result) << c.reply;
            EXPECT_EQ(*outcome.result, c.result) << c.reply;
        }
    }
}

TEST_F(VLHTTPMusicUploadTest, packsThatCannotBeMadeAndMissingLoginsSendNothing) {
    std::string pack = platform::Sandbox::caches() + "/MyImage/nojpeg";
    writeFile(pack + "/cover.png", "png");
    m_opus->strLocalPicPack = pack;
    Outcome noPictures;
    EXPECT_TRUE(upload(noPictures));
    // There is no await before this: the failure callback has already run when upload() returns.
    ASSERT_TRUE(noPictures.error);
    EXPECT_EQ(noPictures.error->domain, "图片打包失败");
    EXPECT_EQ(noPictures.error->code, 124);

    // The pack without pictures is still set, yet the error below is the one about the login, so
    // the login is checked before the pack.
    LoginManager::defaultManager().resetForTesting();
    Outcome loggedOut;
    EXPECT_FALSE(upload(loggedOut));
    ASSERT_TRUE(loggedOut.error);
    EXPECT_EQ(loggedOut.error->domain, "user is not logined");
    EXPECT_EQ(loggedOut.error->code, 1002);
    // Gives a request sent late the time to be recorded before the list is checked.
    platform::RunLoop::main().runUntil([] { return false; }, 0.1);
    EXPECT_TRUE(uploads().empty());
}

TEST_F(VLHTTPMusicUploadTest, theServiceRefusesExpiredSessionsAndFullAccounts) {
    // Fills the account up to its limit, so the next upload is one work too many and is refused
    // with code 500.
    WorkUploadRoute::addEmptyWorks(service(), "10001", WorkUploadRoute::kWorksPerUser);
    Outcome full;
    upload(full);
    await(full.done);
    ASSERT_TRUE(full.error);
    EXPECT_EQ(full.error->code, 500);

    // The session ends only on the service's side and the client still holds its sid. The account
    // is also still full, so code 1002 shows that the session is checked before the works are
    // counted.
    service().state().endSessions("10001");
    Outcome expired;
    upload(expired);
    await(expired.done);
    ASSERT_TRUE(expired.error);
    EXPECT_EQ(expired.error->code, 1002);
}

TEST_F(VLHTTPMusicUploadTest, cancellingASlowStepCallsNoBlock) {
    // The reply would count as a success if it got through, so a callback that still ran would
    // raise calls.
    ScriptedReply slow(200, "200|ok|1|0", "text/plain");
    slow.delaySeconds = 1.5;
    service().scriptNext("api", "/nvl/mobile/UploadWork", slow);
    Outcome outcome;
    upload(outcome);
    // Waits until the service has the request, so that the cancel meets an upload under way and
    // not one that has yet to start.
    ASSERT_TRUE(runUntil([&] { return !uploads().empty(); }));
    music().cancelUploadRequest();
    // Runs for 2.5 seconds, longer than the reply's delay of 1.5, so a late answer would arrive
    // before the calls are counted.
    platform::RunLoop::main().runUntil([] { return false; }, 2.5);
    EXPECT_EQ(outcome.calls, 0);
}

} // namespace
