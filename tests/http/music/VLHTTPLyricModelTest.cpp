#include "MusicStandInFixture.h"

#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "devservice/server/SongCatalog.h"
#include "platform/foundation/PercentEscapes.h"
#include "platform/foundation/Sandbox.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

using devservice::ScriptedReply;
using devservice::SongCatalog;

namespace {

// Puts the value out low byte first, so 500 (0x1F4) becomes the bytes F4 01 00 00 whatever the
// byte order of the machine.
std::string word(uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i));
    return out;
}

// A song-server reply: the header text, then the two words and the payload.
std::string reply(const std::string& header, uint32_t compressed, uint32_t inflated, size_t payload) {
    // The payload length is given apart from the compressed word so that a case can make the two
    // disagree, such as 500 announced and 501 bytes sent.
    return header + word(compressed) + word(inflated) + std::string(payload, '\x5a');
}

std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

std::unique_ptr<CLyricInfo> parseUnaligned(const std::string& bytes) {
    // One byte ahead, so that nothing in the reply sits at an aligned address.
    std::vector<uint8_t> buffer(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + 1);
    // The buffer is gone once this returns and the caller reads Data() afterwards, so the parsed
    // lyric must not refer back to these bytes.
    return VLHTTPLyricModel::parseLyric(buffer.data() + 1, bytes.size());
}

std::string readFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so a missing file shows up as a
    // difference in content.
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// By these cases a reply parses with two non-empty header lines, a type of at most 2 after the
// first = of the second line, neither word above 1 MiB (1048576), and a payload as long as the
// compressed word says. One byte more or less is refused.
TEST(VLHTTPLyricModelParse, songServerRepliesAreCheckedByteByByte) {
    const std::string head = "LYRIC=OK\r\nlrctype=2\r\n\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        // The type expected in front of the parsed data; no value means the reply must be refused.
        std::optional<uint32_t> type;
    };
    // The text k=1=2 is cut at its first =, which leaves 1=2 and reads as type 1. A leading empty
    // line is skipped, so lrctype is still the second line there.
    const Case cases[] = {
        {"two lines and an exact body", reply(head, 500, 4000, 500), 2},
        {"one extra byte", reply(head, 500, 4000, 501), std::nullopt},
        {"one byte short", reply(head, 500, 4000, 499), std::nullopt},
        {"three header lines", reply("A=1\r\nB=2\r\nlrctype=2\r\n\r\n", 500, 4000, 500), std::nullopt},
        {"one header line", reply("lrctype=2\r\n\r\n", 500, 4000, 500), std::nullopt},
        {"empty lines do not count", reply("\r\nLYRIC=OK\r\nlrctype=1\r\n\r\n", 100, 400, 100), 1},
        {"negative type reads 0", reply("LYRIC=OK\r\nlrctype=-1\r\n\r\n", 100, 400, 100), 0},
        {"type 3", reply("LYRIC=OK\r\nlrctype=3\r\n\r\n", 100, 400, 100), std::nullopt},
        {"type far too large", reply("LYRIC=OK\r\nlrctype=99999999999999999999\r\n\r\n", 100, 400, 100),
         std::nullopt},
        {"no = on line two", reply("LYRIC=OK\r\nlrctype 2\r\n\r\n", 100, 400, 100), std::nullopt},
        {"type text after the first =", reply("LYRIC=OK\r\nk=1=2\r\n\r\n", 100, 400, 100), 1},
        {"compressed above 1 MiB", reply(head, 1048577, 400, 0), std::nullopt},
        {"inflated above 1 MiB", reply(head, 100, 1048577, 100), std::nullopt},
        {"inflated exactly 1 MiB", reply(head, 100, 1048576, 100), 2},
        {"body shorter than its words", head + "\x01\x02\x03", std::nullopt},
        {"no blank line", "LYRIC=OK\r\nlrctype=2\r\n" + word(4) + word(4) + "abcd", std::nullopt},
        {"blank line at the very end", std::string(70, 'a') + "\r\n\r\n", std::nullopt},
        {"html page", "<html><head><title>502</title></head><body>\r\n\r\nBad gateway</body></html>",
         std::nullopt},
    };
    for (const auto& c : cases) {
        auto lyric = parseUnaligned(c.bytes);
        // An ASSERT, because the lines below use c.type whenever there is a lyric.
        ASSERT_EQ(lyric != nullptr, c.type.has_value()) << c.what;
        if (!lyric)
            continue;
        // A reply that parsed has a blank line, so find succeeds; the two words and the payload
        // follow it.
        std::string body = c.bytes.substr(c.bytes.find("\r\n\r\n") + 4);
        // The type takes the place of the compressed word and the rest stays. With 500, 4000 and
        // type 2, the bytes F4 01 00 00 A0 0F 00 00 turn into 02 00 00 00 A0 0F 00 00, then the
        // payload.
        std::string expected = word(*c.type) + body.substr(4);
        EXPECT_EQ(lyric->Data(), bytesOf(expected)) << c.what;
    }
    EXPECT_FALSE(VLHTTPLyricModel::parseLyric(nullptr, 100));
}

// Sixty bytes is the shortest reply let through on either path. With true no header is looked for:
// sixty letters k are kept just as they came.
TEST(VLHTTPLyricModelParse, shortRepliesAreRefusedAndPcRepliesKeptWhole) {
    EXPECT_FALSE(VLHTTPLyricModel::ParseLyric(std::string(59, 'k'), true));
    auto kept = VLHTTPLyricModel::ParseLyric(std::string(60, 'k'), true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Data(), bytesOf(std::string(60, 'k')));
    EXPECT_FALSE(VLHTTPLyricModel::ParseLyric("", true));
    // The header takes 10 bytes and the words 8, so 42 bytes of payload make exactly 60. The first
    // line, A, has no = and need not have one.
    std::string exact = reply("A\r\nt=0\r\n\r\n", 42, 100, 42);
    ASSERT_GE(exact.size(), 60u);
    EXPECT_TRUE(VLHTTPLyricModel::ParseLyric(exact, false));
    // Well formed but 58 bytes long, so only its length can refuse it.
    std::string tiny = reply("A\r\nt=0\r\n\r\n", 40, 100, 40);
    ASSERT_LT(tiny.size(), 60u);
    EXPECT_FALSE(VLHTTPLyricModel::ParseLyric(tiny, false));
}

class VLHTTPLyricModelTest : public MusicStandInFixture {
protected:
    void SetUp() override {
        MusicStandInFixture::SetUp();
        // The parser is one shared instance, so its key is set before every test and does not
        // depend on which test ran earlier.
        CLrcxLyricParser::Instance().SetKey(ServiceProfile::current()->constant("lrcx_key"));
        m_folder = platform::Sandbox::documents() + "/Lyric";
        std::filesystem::create_directories(m_folder);
    }

    // Either callback sets done, but only the success callback sets succeeded; error stays null
    // unless the failure callback brought one.
    struct Outcome {
        bool done = false;
        bool succeeded = false;
        NSErrorPtr error;
    };

    // The callbacks write to a local by reference, so this has to wait for one of them before it
    // returns. A wait that runs out marks the test as failed and still returns, with done false.
    Outcome fetch(int64_t rid, bool pcServer, const std::string& path) {
        auto song = SongInfoOf(rid);
        Outcome outcome;
        VLHTTPFactory::defaultLyricModel().fetchLyricWithSongInfo(
            *song, true, pcServer, path, {},
            [&](const std::string&) { outcome.succeeded = outcome.done = true; },
            [&](const NSErrorPtr& error) {
                outcome.error = error;
                outcome.done = true;
            });
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    }

    // A rid the catalog does not know still gives a complete song, so that a fetch for it can be
    // sent.
    static std::shared_ptr<SongInfo> SongInfoOf(int64_t rid) {
        const auto* seeded = SongCatalog::song(rid);
        auto song = std::make_shared<SongInfo>();
        song->rid = rid;
        song->name = seeded ? seeded->name : "missing";
        song->artist = seeded ? seeded->artist : "nobody";
        return song;
    }

    // Skips the first four characters of the query and unescapes the rest before comparing it with
    // the plain address. Text that cannot be unescaped counts as empty.
    bool logCollectorHeardOf(const std::string& url) {
        for (const auto& request : seen())
            if (request.role == "log_collector" &&
                platform::PercentEscapes::unescape(request.query().substr(4)).value_or("") == url)
                return true;
        return false;
    }

    std::string m_folder;
};

// Song 1004 is fetched on both paths, into 1004.lrc and 1004.kdtx. The file must match the
// catalog's bytes, and loading it back must give the type and at least one sentence.
TEST_F(VLHTTPLyricModelTest, everySeededLyricIsWrittenAsTheServiceBuiltIt) {
    SongCatalog catalog(service());
    struct Case {
        int64_t rid;
        bool pcServer;
        int type;
    };
    for (const auto& c : {Case{1001, false, 0}, Case{1002, false, 1}, Case{1003, false, 2},
                          Case{1004, false, 2}, Case{1004, true, 2}}) {
        std::string path = m_folder + "/" + std::to_string(c.rid) + (c.pcServer ? ".kdtx" : ".lrc");
        Outcome outcome = fetch(c.rid, c.pcServer, path);
        ASSERT_TRUE(outcome.succeeded) << c.rid;
        auto expected = c.pcServer ? catalog.pcLyric(c.rid) : catalog.lyricContainer(c.rid);
        ASSERT_TRUE(expected);
        EXPECT_EQ(bytesOf(readFile(path)), *expected) << c.rid;
        CLyricInfo lyric(c.pcServer);
        ASSERT_TRUE(lyric.LoadFromFile(path));
        EXPECT_EQ(lyric.GetLyricType(), c.type) << c.rid;
        EXPECT_GT(lyric.GetSentenceCount(), 0u) << c.rid;
    }
    // Relies on the pcServer case standing last in the list, so that its request is the latest one
    // recorded.
    std::string plain = seen().back().target;
    EXPECT_NE(plain.find("/wmv.dat?id=1004&type=kdatx"), std::string::npos);
}

// All the fetches share one path, so a file left behind by any of them fails an exists check.
TEST_F(VLHTTPLyricModelTest, missingAndBrokenLyricsWriteNothing) {
    std::string path = m_folder + "/missing.lrc";
    for (bool pcServer : {false, true}) {
        Outcome missing = fetch(pcServer ? 1001 : 1005, pcServer, path);
        ASSERT_TRUE(missing.error);
        EXPECT_EQ(missing.error->code, 1402) << "the service answers 404";
    }
    service().scriptNext("song_server", "/melno.s", ScriptedReply::dropped(30, std::string(400, 'z')));
    EXPECT_TRUE(fetch(1001, false, path).error);
    EXPECT_FALSE(std::filesystem::exists(path));

    // This page is longer than 60 bytes and has a blank line, so neither of those checks stops it.
    // It is refused because only one line comes before the blank line.
    std::string html =
        "<html><head><title>Welcome</title></head><body>\r\n\r\nSign in to continue</body></html>";
    service().scriptNext("song_server", "/melno.s", ScriptedReply(200, html, "text/html"));
    Outcome unreadable = fetch(1001, false, path);
    ASSERT_TRUE(unreadable.error);
    EXPECT_EQ(unreadable.error->code, 111);
    EXPECT_EQ(unreadable.error->domain, "歌词解析错误");
    EXPECT_FALSE(std::filesystem::exists(path));
    // Built with the same flags as the fetch above, so it is the address that was asked for. The
    // report may arrive after the failure callback, hence the wait.
    std::string url = VLHTTPLyricModel::lyricURLString(*SongInfoOf(1001), true, false);
    EXPECT_TRUE(runUntil([&] { return logCollectorHeardOf(url); }));
}

TEST_F(VLHTTPLyricModelTest, aLyricThatCannotBeSavedIsAFailure) {
    std::string locked = m_folder + "/locked";
    std::filesystem::create_directories(locked);
    // With 0500 the owner may read and enter the folder but not create a file in it.
    chmod(locked.c_str(), 0500);
    std::string path = locked + "/1001.lrc";
    // Where folder rights are not enforced (a root account), a path below a
    // plain file cannot be written either.
    if (access(locked.c_str(), W_OK) == 0) {
        std::ofstream(m_folder + "/plain") << "x";
        path = m_folder + "/plain/1001.lrc";
    }
    Outcome outcome = fetch(1001, false, path);
    // The rights come back before the first ASSERT, which could leave the test and keep a folder
    // that cannot be emptied.
    chmod(locked.c_str(), 0700);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 112);
    EXPECT_EQ(outcome.error->domain, "歌词保存失败");
    EXPECT_FALSE(std::filesystem::exists(path));
    // Nothing signals that a report will not come, so the loop runs for a fixed 0.2 seconds before
    // the requests are searched.
    platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    for (const auto& request : seen())
        EXPECT_NE(request.role, "log_collector");
}

} // namespace
