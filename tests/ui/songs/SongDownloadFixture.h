/*
 * Provides the ground that song download tests stand on: a local song service, a logged-in client
 * and an empty library. SetUp starts the service, points the process-wide managers at it and
 * clears what an earlier test left; TearDown undoes this in a careful order. Tests script the next
 * reply, start a download, run the main loop and then look at three records: the notifications in
 * NoticeLog, the service's request log and the alerts shown. Since the managers are singletons,
 * whatever a test changes in them lasts until it is reset here.
 */
#pragma once

#include "platform/ui/UiTest.h"

#include "base/Core/LyricParser/CLrcxLyricParser.h"
#include "base/ServiceProfile.h"
#include "base/Tools/CAppInfo.h"
#include "base/Tools/VLFileManager.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/CacheManagerFactory.h"
#include "base/db/ConfigDBManager.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/MySongDBManager.h"
#include "devservice/server/LocalStandIn.h"
#include "devservice/server/ReplyScript.h"
#include "devservice/server/SongCatalog.h"
#include "devservice/server/SongQuery.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/system/AnalyticsService.h"
#include "platform/system/NSBundle.h"
#include "platform/ui/AlertStack.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIButton.h"
#include "ui/songs/DownloadRequestManager.h"
#include "ui/songs/MySongManager.h"

#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// One download notification as it was posted.
struct Notice {
    std::string name;
    int64_t rid = 0;
    float progress = 0;
};

// Keeps every download notification in the order it was posted.
class NoticeLog {
public:
    // One block handles all the names and holds a bare pointer to this log. The log must therefore
    // stay at its address and unregister before it goes away.
    NoticeLog() {
        for (const char* name :
             {DownloadRequestManager::kAccompanySongStart, DownloadRequestManager::kAccompanySongProgress,
              DownloadRequestManager::kAccompanySongSuccess, DownloadRequestManager::kAccompanySongFailed,
              DownloadRequestManager::kOriginalSongProgress, DownloadRequestManager::kOriginalSongSuccess,
              DownloadRequestManager::kOriginalSongFailed, DownloadRequestManager::kClearSingClick})
            NSNotificationCenter::defaultCenter().addObserver(this, name, [this](const NSNotification& note) {
                notices.push_back({note.name, DownloadRequestManager::notificationRid(note),
                                   DownloadRequestManager::notificationProgress(note)});
            });
    }
    ~NoticeLog() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    // A copy would not be registered itself, and its destructor would have nothing to remove, so
    // copying is ruled out.
    NoticeLog(const NoticeLog&) = delete;
    NoticeLog& operator=(const NoticeLog&) = delete;

    // The names, progress notices left out.
    std::vector<std::string> names() const {
        // Starts, successes, failures and the clear click remain, in posting order. Progress is
        // dropped because the number of such notices depends on how the data arrives.
        std::vector<std::string> out;
        for (const auto& notice : notices)
            if (notice.name != DownloadRequestManager::kAccompanySongProgress &&
                notice.name != DownloadRequestManager::kOriginalSongProgress)
                out.push_back(notice.name);
        return out;
    }
    // Values stay in posting order, so a test can check that progress does not run backwards. No
    // match gives an empty vector.
    std::vector<float> progress(const char* name, int64_t rid) const {
        std::vector<float> out;
        for (const auto& notice : notices)
            if (notice.name == name && notice.rid == rid)
                out.push_back(notice.progress);
        return out;
    }
    bool has(const char* name, int64_t rid) const {
        for (const auto& notice : notices)
            if (notice.name == name && notice.rid == rid)
                return true;
        return false;
    }

    // Public, so a test can walk the raw sequence when the order across songs matters.
    std::vector<Notice> notices;
};

// Song downloads against the stand-in started in-process, on the offscreen
// host with the virtual clock: a logged-in client known to the song server,
// my songs and the download queue emptied, 100 MiB free, the loopback
// network counting as Wi-Fi, and the mobile-data warning never shown yet.
class SongDownloadFixture : public UiTest {
protected:
    static constexpr int64_t kLrcSong = 1001;
    static constexpr int64_t kLrcxSong = 1002;
    static constexpr int64_t kPcLyricSong = 1004;
    static constexpr int64_t kNoLyricSong = 1005;
    static constexpr int64_t kOtherLrcSong = 1006;

    // The steps build on each other: the service must run before its profile can be read, and the
    // profile must be current before its key is used. If the service does not start, the ASSERT
    // ends SetUp and the test body is skipped, while TearDown still runs.
    void SetUp() override {
        UiTest::SetUp();
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        ServiceProfile::setCurrent(ServiceProfile::fromFile(service().effectiveProfilePath()));
        VLBaseUrlUtil::setInTestMode(false);
        VLHTTPManager::defaultManager().resetForTesting();
        // Set after the manager's reset, so that the reset can't take it away. A fixed identity
        // keeps requests the same on every machine.
        VLHTTPManager::defaultManager().setDeviceIdentityProvider([] {
            return VLDeviceIdentity{"x86_64", "D1CE-ID", "lyrano_ip_3.3.4"};
        });
        // The version has to be in place before CAppInfo is initialised on the next line.
        NSBundle::setInfoDictionaryForTesting(nlohmann::json{{"CFBundleShortVersionString", "3.3.4"}});
        CAppInfo::Instance().Init();
        CLrcxLyricParser::Instance().SetKey(ServiceProfile::current()->constant("lrcx_key"));
        LoginManager::defaultManager().resetForTesting();
        // This is a reference, so the writes below log the client in directly. The uid must be set
        // first, because opening the session reads it.
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = devservice::ServiceState::kSeededUid;
        info.sid = service().state().openSession(*info.uid);
        platform::AlertStack::shared().reset();
        VLAlertView::resetForTesting();
        platform::AnalyticsService::shared().resetForTesting();
        auto config = DBManagerFactory::getConfigDBManager();
        // False means the mobile-data warning has not been shown yet, so the first download over a
        // mobile link brings it up.
        config->setShowDownMusicTip(false);
        config->setIsNewUser(true);
        setFreeMebibytes(100);
        // Both managers are installed before downloads() and mySongs() are first used below.
        MySongManager::installInCacheManagerFactory();
        DownloadRequestManager::installInCacheManagerFactory();
        downloads().resetForTesting();
        // The table is emptied before the reload, so the songs held in memory start out empty as
        // well. The other way round, old rows would be read back in.
        DBManagerFactory::getMySongDBManager()->clearMySongTable();
        mySongs().reloadForTesting();
        // A directory that does not exist is no error for remove_all, so this also works on a
        // first run.
        std::filesystem::remove_all(VLFileManager::getPathWithType(6));
        std::filesystem::remove_all(VLFileManager::getPathWithType(7));
    }

    void TearDown() override {
        // Downloads are reset first, while the HTTP manager and the profile they rely on are still
        // set up. The base class is torn down last, the reverse of SetUp.
        downloads().resetForTesting();
        VLFileManager::setFileSystemStatisticsForTesting(nullptr);
        VLHTTPManager::defaultManager().resetForTesting();
        VLAlertView::resetForTesting();
        platform::AlertStack::shared().reset();
        LoginManager::defaultManager().resetForTesting();
        NSBundle::setInfoDictionaryForTesting(std::nullopt);
        VLBaseUrlUtil::setInTestMode(false);
        // Drops the profile taken from this test's service, which ends together with the fixture.
        ServiceProfile::reload();
        UiTest::TearDown();
    }

    devservice::DevService& service() { return m_standIn.service(); }
    static MySongManager& mySongs() { return *MySongManager::defaultManager(); }
    static DownloadRequestManager& downloads() { return *DownloadRequestManager::defaultManager(); }

    // The result tells whether the condition came true in time, so callers should assert on it.
    bool runUntil(const std::function<bool()>& done, double seconds = 30) {
        return platform::RunLoop::main().runUntil(done, seconds);
    }

    static void setFreeMebibytes(uint64_t mebibytes) {
        VLFileManager::setFileSystemStatisticsForTesting(
            [mebibytes](const char*, struct statvfs* statistics) {
                *statistics = {};
                // With a block size of 1 MiB the block count equals the mebibytes: 100 gives 100 *
                // 1048576 = 104857600 bytes free. Both size fields and both free counts are set,
                // so it does not matter which pair the reader multiplies. Returning 0 is success,
                // as with statvfs.
                statistics->f_bsize = statistics->f_frsize = 1048576;
                statistics->f_bavail = statistics->f_bfree = mebibytes;
                return 0;
            });
    }
    // "wifi": the machine's own interfaces (the stand-in on loopback counts
    // as reachable); "cellular": a mobile link alone; "none": nothing up.
    static void setNetwork(const std::string& kind) {
        // Any string other than "wifi" and "cellular", a misspelt one included, ends in the last
        // branch and leaves no interface up.
        auto& manager = VLHTTPManager::defaultManager();
        if (kind == "wifi")
            manager.setInterfaceLister(platform::Reachability::systemInterfaces);
        else if (kind == "cellular")
            manager.setInterfaceLister([] {
                return std::vector<platform::NetworkInterface>{{"wwan0", true, true, false, true}};
            });
        else
            manager.setInterfaceLister([] { return std::vector<platform::NetworkInterface>{}; });
    }

    // A rid the catalog does not know still gives a usable song, named "missing", so a test can
    // ask for one the service does not have.
    static std::shared_ptr<SongInfo> songOf(int64_t rid) {
        const auto* seeded = devservice::SongCatalog::song(rid);
        auto song = std::make_shared<SongInfo>();
        song->rid = rid;
        song->name = seeded ? seeded->name : "missing";
        song->artist = seeded ? seeded->artist : "nobody";
        return song;
    }

    // The bytes the stand-in serves for a song's accompaniment (1) or original vocal (2).
    std::string served(int64_t rid, int ktype) {
        devservice::SongCatalog catalog(service());
        return readFile(catalog.mediaPath(rid, ktype));
    }
    // Binary mode keeps the bytes unchanged for comparing. A file that can't be opened reads as an
    // empty string without an error.
    static std::string readFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    // The path within a URL, such as /media/1001_1.mp3 for an accompaniment. It must match what
    // the scripted replies and the request log use, and is not the file path that served() reads.
    static std::string mediaPath(int64_t rid, int ktype) {
        return "/media/" + std::to_string(rid) + "_" + std::to_string(ktype) + ".mp3";
    }

    // A song address reply as the song server writes it, and the next
    // request of the song server answered with one.
    std::string addressReply(int64_t rid, int ktype, const std::string& filesize, bool haskdatx) {
        // The address points back at the local service, so the media request that follows also
        // lands in its log. The size is passed as text, so a test can announce one that is wrong
        // or not a number.
        return "url=" + service().baseUrl("song_server") + mediaPath(rid, ktype) +
               "\r\nfilesize=" + filesize + "\r\nhaskdatx=" + (haskdatx ? "1" : "0") + "\r\n";
    }
    // Other song server queries share this path, and the reply goes to whichever request comes
    // next. Script it just before the address request it is meant for.
    void scriptAddress(const std::string& reply) {
        service().scriptNext("song_server", "/melno.s", devservice::ScriptedReply(200, reply, "text/plain"));
    }
    // The song's accompaniment is served a little at a time, or hangs after its first bytes.
    void trickleAccompaniment(int64_t rid, size_t pieces = 40) {
        // Adding 1 keeps a piece from being empty when the file has fewer bytes than pieces, and
        // keeps the number of pieces within the limit. For example, 1000 bytes in 40 pieces gives
        // 26 bytes each, sent in 39 pieces. The count must not be zero.
        const std::string bytes = served(rid, 1);
        service().scriptNext("song_server", mediaPath(rid, 1),
                             devservice::ScriptedReply::trickle(bytes.size() / pieces + 1, 0.05, bytes));
    }
    void stallAccompaniment(int64_t rid) {
        const std::string bytes = served(rid, 1);
        service().scriptNext("song_server", mediaPath(rid, 1),
                             devservice::ScriptedReply::stalled(1024, bytes));
    }
    // Whether the song server was asked for the song's accompaniment file.
    bool accompanimentAsked(int64_t rid) {
        // Searches the whole log of this test's service, so a request made before the latest step
        // counts too.
        for (const auto& request : service().requests().all())
            if (request.role == "song_server" && request.path == mediaPath(rid, 1))
                return true;
        return false;
    }
    // Whether the song server was asked for the song's accompaniment address.
    bool addressAsked(int64_t rid) {
        for (const auto& request : service().requests().all())
            if (request.role == "song_server" && request.path == "/melno.s") {
                // Song server queries share one path and carry their fields enciphered, so the
                // query has to be decoded to learn the song and the kind of file.
                auto items = songQueryItems(request.target);
                if (items["type"] == "convert_url" && items["rid"] == std::to_string(rid) &&
                    items["ktype"] == "1")
                    return true;
            }
        return false;
    }

    // What the song server and the PC lyric server were asked, in order:
    // "url acc", "url ori", "lyric" (the old server), "pc lyric", "media".
    std::vector<std::string> songRequests() {
        std::vector<std::string> asked;
        for (const auto& request : service().requests().all()) {
            if (request.role == "lyric_server") {
                asked.push_back("pc lyric");
            } else if (request.role == "song_server" && request.path.rfind("/media/", 0) == 0) {
                // Media paths are picked out before the general song server case, because they
                // carry no query to decode.
                asked.push_back("media");
            } else if (request.role == "song_server") {
                auto items = songQueryItems(request.target);
                std::string type = items["type"];
                // Address requests are split by ktype, with anything but "1" listed as "url ori".
                // Other queries appear under their own type, and one that can't be decoded leaves
                // an empty string.
                if (type == "convert_url")
                    asked.push_back(items["ktype"] == "1" ? "url acc" : "url ori");
                else
                    asked.push_back(type);
            }
        }
        return asked;
    }
    std::map<std::string, std::string> songQueryItems(const std::string& target) {
        auto at = target.find("q=");
        if (at == std::string::npos)
            return {};
        std::string q = target.substr(at + 2);
        // Cuts at the next parameter, so "q=ABC&s=1" gives "ABC". Without an "&" the find returns
        // npos and the rest of the target is kept.
        q = q.substr(0, q.find('&'));
        auto plain = devservice::SongQuery::decipher(q, service().effectiveProfile());
        // A query that can't be deciphered gives an empty map, so callers see empty fields and not
        // an error.
        return plain ? devservice::SongQuery::items(*plain) : std::map<std::string, std::string>{};
    }
    // The statistics counts the stand-in received with this action code.
    size_t countsOf(int64_t act) {
        // The "&" after the number keeps code 1 from also matching 12. Each comparison adds 0 or 1
        // to the count.
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.role == "statistics" &&
                     request.target.find("ACT:" + std::to_string(act) + "&") != std::string::npos;
        return count;
    }
    // The analytics events of one name as "type res" (or the label).
    static std::vector<std::string> analytics(const std::string& event) {
        std::vector<std::string> out;
        for (const auto& counted : platform::AnalyticsService::shared().events()) {
            if (counted.event != event)
                continue;
            // A label takes precedence. An event without one must carry both "type" and "res", as
            // at() throws for a missing key.
            if (counted.label)
                out.push_back(*counted.label);
            else
                out.push_back(counted.attributes.at("type") + " " + counted.attributes.at("res"));
        }
        return out;
    }

    // The alert on top of the screen, and a tap on one of its buttons.
    static std::shared_ptr<UIAlertView> shownAlert() {
        // Null when no panel is up, and also when the top panel is of another kind.
        return std::dynamic_pointer_cast<UIAlertView>(platform::AlertStack::shared().topPanel());
    }
    void tapAlertButton(const std::string& title) {
        auto alert = shownAlert();
        // A failed ASSERT leaves just this helper, and the test that called it goes on.
        ASSERT_TRUE(alert);
        for (long index = 0; index < alert->numberOfButtons(); ++index) {
            if (alert->buttonTitleAtIndex(index) != title)
                continue;
            frame();
            touch.tap(*alert->buttonAtIndex(index));
            // Gives the tap time to take effect, then returns, so the failure below is reached
            // only when no title matched.
            touch.wait(0.3);
            return;
        }
        FAIL() << "no button " << title;
    }
    static std::vector<std::string> tips() {
        std::vector<std::string> out;
        for (const auto& shown : VLAlertView::shownForTesting())
            if (shown.kind == VLAlertView::Shown::Kind::TipAlert)
                out.push_back(shown.text);
        return out;
    }

    // A member, so every test gets its own service and request log, and it is still alive while
    // TearDown runs.
    devservice::LocalStandIn m_standIn;
    // The host comes from the base class and is therefore built before this member uses it.
    platform::TouchDriver touch{host};
};
