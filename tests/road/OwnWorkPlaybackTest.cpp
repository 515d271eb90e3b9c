// The user's own work, once uploaded, plays as every other work does: the
// seeded user logs in through the app, a take goes up through the app's
// upload request to the stand-in in process, and a tap on it where the app
// lists it (the user's own home page, the square's newest works) plays the
// file that went up, heard at the virtual speaker in the take's own pitch.
#include "RoadWalkFixture.h"

#include "RoadControls.h"
#include "RoadSteps.h"
#include "SpeakerRecording.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/Tools/VLFileManager.h"
#include "base/account/LoginManager.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/OpusInfo.h"
#include "devservice/content/WorkMediaWriter.h"
#include "devservice/server/LoginRoutes.h"
#include "devservice/server/WorkUploadRoute.h"
#include "http/VLHTTPFactory.h"
#include "http/music/VLHTTPMusicModel.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/works/NowPlayingSongViewController.h"
#include "ui/works/VLWorkPublicViewController.h"

#include <filesystem>
#include <fstream>

namespace {

// Texts the service keeps as they came and the pages decode: each holds a
// "%" that is no escape.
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

// Where the app lists the user's works: the way there and the control that plays the new one.
struct Listing {
    const char* name;
    RoadDriver::Step (*open)();
    std::shared_ptr<UIView> (*work)();
};

std::shared_ptr<UIView> homePageRow() {
    auto page = topScreen<PersonHomePageViewController>();
    return page && page->tableView() ? RoadControls::reachable(RoadControls::withText(kTitle, page->tableView().get()))
                                     : nullptr;
}

std::shared_ptr<UIView> newestWorksTile() {
    auto list = topScreen<VLWorkPublicViewController>();
    return list ? RoadControls::reachable(RoadControls::withText(kTitle, list->view().get())) : nullptr;
}

const Listing kListings[] = {
    {"the own home page",
     [] { return RoadSteps::openOwnHomePageAtWorks([] { return homePageRow() != nullptr; }); }, homePageRow},
    {"the square's newest works",
     [] { return RoadSteps::openSquareCategory("s_new", [] { return newestWorksTile() != nullptr; }); },
     newestWorksTile},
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

    // A saved take: a tone in the works folder, sung to no song.
    std::shared_ptr<MyOpusInfo> take() {
        auto work = std::make_shared<MyOpusInfo>();
        work->name = kTitle;
        work->intro = kIntro;
        work->uiPoints = 80;
        work->eumFormat = MyOpusInfo::kFormatAudioM4A;
        std::filesystem::create_directories(VLFileManager::getPathWithType(10));
        work->strLocalPath = VLFileManager::getPathWithType(10) + "/20261217120000.m4a";
        std::string error;
        EXPECT_TRUE(content::WorkMediaWriter::writeTune(*work->strLocalPath, kTakeSeconds, kTakeHz, error))
            << error;
        return work;
    }

    RoadDriver::Step upload() {
        return {"upload a take",
                [this] {
                    if (LoginManager::defaultManager().getSID().empty())
                        return false;
                    m_take = take();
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

    RoadDriver::Step play(std::shared_ptr<UIView> (*work)()) {
        return {"play the uploaded work",
                [this, work] {
                    m_listenedFrom = m_speaker.frames();
                    m_introShown = RoadControls::withText(kIntro) != nullptr;
                    return RoadDriver::tap(work());
                },
                [this] { return heard(); },
                60,
                60,
                true};
    }

    // The play centre plays the work and the speaker has sounded its tone for a while.
    bool heard() const {
        auto centre = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
        if (!centre->isInPlayingState() || !centre->opusInfo() ||
            std::to_string(centre->opusInfo()->kid) != m_wid)
            return false;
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

TEST_P(OwnWorkPlaybackTest, theUploadedWorkPlaysItsOwnFileFromWhereItIsListed) {
    start();
    std::vector<RoadDriver::Step> steps = RoadSteps::startAndLogIn(
        {devservice::LoginRoutes::kSeededUserName, devservice::LoginRoutes::kSeededPassword});
    steps.push_back(upload());
    steps.push_back(GetParam().open());
    steps.push_back(play(GetParam().work));
    Walk road(std::move(steps));
    road.driver().setShotFolder(folder.path());
    ASSERT_TRUE(walk(road)) << "stopped at " << road.driver().failedStep();

    // The media host gave the player the very file that went up.
    auto& service = standIn.service();
    ASSERT_NE(m_wid, "failed");
    EXPECT_EQ(bytesOf(devservice::WorkUploadRoute::mediaFile(service, m_wid)), bytesOf(*m_take->strLocalPath));
    EXPECT_FALSE(requests("media", "/works/" + m_wid + ".m4a").empty());
    // The page shows the introduction the take went up with.
    if (GetParam().work == homePageRow) {
        EXPECT_TRUE(m_introShown) << "the introduction, not the empty one's text";
    }
}

INSTANTIATE_TEST_SUITE_P(Listings, OwnWorkPlaybackTest, ::testing::ValuesIn(kListings),
                         [](const auto& info) {
                             return std::string(info.param.name == kListings[0].name ? "OwnHomePage"
                                                                                     : "NewestWorks");
                         });

} // namespace
