// The user's own work, once uploaded, plays as every other work does: the
// seeded user logs in through the app, a saved take goes up through the
// app's upload request to the stand-in in process, and a tap on it where the
// app lists it plays it, heard at the virtual speaker in the take's own
// pitch. Where the service lists it (the user's own home page, the square's
// newest works) the play centre plays the file that went up, asked of the
// service's media host; the user's local works play the take kept on disk.
#include "road/RoadWalkFixture.h"

#include "RoadControls.h"
#include "RoadSteps.h"
#include "SpeakerRecording.h"

#include "app/Root/VLBaseNavigationController.h"
#include "base/Tools/VLFileManager.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/OpusInfo.h"
#include "devservice/content/WorkMediaWriter.h"
#include "devservice/server/LoginRoutes.h"
#include "devservice/server/WorkUploadRoute.h"
#include "http/VLHTTPFactory.h"
#include "http/music/VLHTTPMusicModel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/VLWorkPublicViewController.h"

#include <filesystem>
#include <fstream>

namespace {

// Texts the pages decode: each holds a "%" that is no escape.
constexpr const char* kTitle = "满分100%";
constexpr const char* kIntro = "击败了全国80%的网友";
// No seeded work and no song of the stand-in sounds at this pitch.
constexpr double kTakeHz = 1500;
constexpr double kTakeSeconds = 8;
constexpr double kListenSeconds = 2;
constexpr double kHeardTone = 0.05;

std::string bytesOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

template <typename Screen> std::shared_ptr<Screen> topScreen() {
    auto navigation = VLAppDelegate::rootNavController();
    return std::dynamic_pointer_cast<Screen>(navigation ? navigation->topViewController() : nullptr);
}

std::shared_ptr<UIView> homePageRow() {
    auto page = topScreen<PersonHomePageViewController>();
    return page && page->tableView()
               ? RoadControls::reachable(RoadControls::withText(kTitle, page->tableView().get()))
               : nullptr;
}

std::shared_ptr<UIView> newestWorksTile() {
    auto list = topScreen<VLWorkPublicViewController>();
    return list ? RoadControls::reachable(RoadControls::withText(kTitle, list->view().get())) : nullptr;
}

std::shared_ptr<UIView> localWorksRow() {
    return RoadControls::reachable(RoadControls::rowWithText(kTitle));
}

// The song tab's segment of the local works, until the take's row shows.
RoadDriver::Step openLocalWorks() {
    return {"open the local works",
            [] {
                if (localWorksRow())
                    return true;
                if (!RoadDriver::tap(RoadSteps::reachableText("本地作品")))
                    RoadDriver::tap(RoadSteps::songTab());
                return false;
            },
            [] { return localWorksRow() != nullptr; },
            30,
            60,
            true};
}

// Where the app lists the user's works: the way there, the control that
// plays the new one, and whether the play centre plays it from the service.
struct Listing {
    const char* name;
    RoadDriver::Step (*open)();
    std::shared_ptr<UIView> (*work)();
    bool fromTheService;
};

void PrintTo(const Listing& listing, std::ostream* out) {
    *out << listing.name;
}

const Listing kListings[] = {
    {"OwnHomePage", [] { return RoadSteps::openOwnHomePageAtWorks([] { return homePageRow() != nullptr; }); },
     homePageRow, true},
    {"NewestWorks",
     [] { return RoadSteps::openSquareCategory("s_new", [] { return newestWorksTile() != nullptr; }); },
     newestWorksTile, true},
    {"LocalWorks", openLocalWorks, localWorksRow, false},
};

class OwnWorkPlaybackTest : public RoadWalkFixture, public ::testing::WithParamInterface<Listing> {
protected:
    class Walk : public Road {
    public:
        explicit Walk(std::vector<RoadDriver::Step> steps) : m_driver(std::move(steps)) {}
        RoadDriver& driver() override { return m_driver; }
        void poll() override {
            RoadSteps::tapGuidesAway();
            m_driver.poll();
        }

    private:
        RoadDriver m_driver;
    };

    // A take saved as the finish screen saves it: a tone in the works
    // folder, sung to no song, kept among the user's local works.
    std::shared_ptr<MyOpusInfo> savedTake() {
        auto work = std::make_shared<MyOpusInfo>();
        work->name = kTitle;
        work->intro = kIntro;
        work->uiPoints = 80;
        work->uiDuration = kTakeSeconds * 1000;
        work->eumFormat = MyOpusInfo::kFormatAudioM4A;
        work->eumLocalState = MyOpusInfo::kLocalStateSaved;
        work->recodeID = "20261217120000";
        work->recordDate = 1797508800;
        std::filesystem::create_directories(VLFileManager::getPathWithType(10));
        work->strLocalPath = VLFileManager::getPathWithType(10) + "/" + *work->recodeID + ".m4a";
        std::string error;
        EXPECT_TRUE(content::WorkMediaWriter::writeTune(*work->strLocalPath, kTakeSeconds, kTakeHz, error))
            << error;
        MyOpusManager::defaultManager()->updateMyOpus(work);
        return work;
    }

    RoadDriver::Step upload() {
        return {
            "upload a take",
            [this] {
                if (LoginManager::defaultManager().getSID().empty())
                    return false;
                m_take = savedTake();
                VLHTTPFactory::defaultMusicModel().uploadOpusToServer(
                    m_take, VLProgressDelegate{},
                    [this](const std::map<std::string, std::string>& result) { m_wid = result.at("rid"); },
                    [this](const NSErrorPtr&) { m_wid = "failed"; });
                return true;
            },
            [this] { return !m_wid.empty(); },
            30,
            60,
            true};
    }

    RoadDriver::Step play(const Listing& listing) {
        return {"play the uploaded work",
                [this, listing] {
                    m_listenedFrom = m_speaker.frames();
                    m_introShown = RoadControls::withText(kIntro) != nullptr;
                    return RoadDriver::tap(listing.work());
                },
                [this, listing] { return (!listing.fromTheService || centrePlaysTheWork()) && heard(); },
                60,
                60,
                true};
    }

    bool centrePlaysTheWork() const {
        auto centre = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
        return centre->isInPlayingState() && centre->opusInfo() &&
               std::to_string(centre->opusInfo()->kid) == m_wid;
    }
    // The speaker has sounded the take's tone for a while.
    bool heard() const {
        const auto window = static_cast<int64_t>(SpeakerRecording::kRate / 2);
        const int64_t now = m_speaker.frames();
        return now - m_listenedFrom >= kListenSeconds * SpeakerRecording::kRate &&
               m_speaker.toneAmplitude(now - window, window, kTakeHz) > kHeardTone;
    }

    SpeakerRecording m_speaker{folder.path() + "/out.wav"};
    std::shared_ptr<MyOpusInfo> m_take;
    std::string m_wid;
    int64_t m_listenedFrom = 0;
    bool m_introShown = false;
};

TEST_P(OwnWorkPlaybackTest, theUploadedWorkPlaysFromWhereItIsListed) {
    const Listing& listing = GetParam();
    start();
    std::vector<RoadDriver::Step> steps = RoadSteps::startAndLogIn(
        {devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword});
    steps.push_back(upload());
    steps.push_back(listing.open());
    steps.push_back(play(listing));
    Walk road(std::move(steps));
    road.driver().setShotFolder(folder.path());
    ASSERT_TRUE(walk(road)) << "stopped at " << road.driver().failedStep();
    ASSERT_NE(m_wid, "failed");

    auto& service = standIn.service();
    EXPECT_EQ(bytesOf(devservice::WorkUploadRoute::mediaFile(service, m_wid)),
              bytesOf(*m_take->strLocalPath));
    if (listing.fromTheService) {
        // The play centre read the work as it was written, and its player
        // asked the media host for the file that went up.
        auto centre = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
        EXPECT_EQ(centre->opusInfo()->title.value_or(""), kTitle);
        EXPECT_FALSE(requests("media", "/works/" + m_wid + ".m4a").empty());
    }
    if (listing.work == homePageRow) {
        EXPECT_TRUE(m_introShown) << "the introduction, not the empty one's text";
    }
}

INSTANTIATE_TEST_SUITE_P(Listings, OwnWorkPlaybackTest, ::testing::ValuesIn(kListings),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
