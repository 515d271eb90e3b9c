#include "MainRoad.h"

#include "RoadControls.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/VLAppDelegate.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/OpusInfo.h"
#include "devservice/server/SongCatalog.h"
#include "media/Core/Video/COnlineVideoPlayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableView.h"
#include "ui/square/PersonHomePageViewController.h"
#include "ui/works/MyOpusManager.h"
#include "ui/works/NowPlayingSongViewController.h"

#include <regex>

namespace {

constexpr double kReviewSeconds = 3;
// How long the uploaded work is listened to, and how strongly its
// accompaniment's tone must sound over the last half second of it.
constexpr double kUploadListenSeconds = 3;
constexpr double kUploadHeardTone = 0.05;

// The row of the user's own home page that shows the text.
std::shared_ptr<UIView> ownHomePageRow(const std::string& text) {
    auto navigation = VLAppDelegate::rootNavController();
    auto page = std::dynamic_pointer_cast<PersonHomePageViewController>(
        navigation ? navigation->topViewController() : nullptr);
    auto table = page ? page->tableView() : nullptr;
    return table ? RoadControls::reachable(RoadControls::withText(text, table.get())) : nullptr;
}

} // namespace

MainRoad::MainRoad(Account account, std::string songName, SpeakerRecording speaker, FILE* out)
    : m_account(std::move(account)), m_songName(std::move(songName)), m_speaker(std::move(speaker)),
      m_driver(std::make_unique<RoadDriver>(steps(), out)) {}

void MainRoad::poll() {
    RoadSteps::tapGuidesAway();
    m_driver->poll();
}

void MainRoad::keepChange(std::vector<std::string>& list, const std::string& text) {
    if (list.empty() || list.back() != text)
        list.push_back(text);
}

// The app's own record of the take, once the service took it.
int64_t MainRoad::uploadedWork() const {
    for (const auto& work : MyOpusManager::defaultManager()->opusArray())
        if (work->eumLocalState == MyOpusInfo::kLocalStateUploaded)
            return work->kid;
    return 0;
}

// The play centre plays the uploaded work, has played some seconds of it,
// and the sound output carries the song's accompaniment.
bool MainRoad::heardTheUpload() const {
    auto centre = NowPlayingSongViewController::defaultPlayCenterViewCtrl();
    const int64_t work = uploadedWork();
    if (!work || !centre->isInPlayingState() || !centre->opusInfo() || centre->opusInfo()->kid != work ||
        !centre->player() || centre->player()->GetCurrentTime() < kUploadListenSeconds * 1000)
        return false;
    const auto window = static_cast<int64_t>(SpeakerRecording::kRate / 2);
    const int64_t now = m_speaker.frames();
    return now - m_listenedFrom >= kUploadListenSeconds * SpeakerRecording::kRate &&
           m_speaker.toneAmplitude(now - window, window, devservice::SongCatalog::kAccompanimentHz) >
               kUploadHeardTone;
}

void MainRoad::addPlayTheUpload(std::vector<RoadDriver::Step>& road) {
    road.push_back(
        RoadSteps::openOwnHomePageAtWorks([this] { return ownHomePageRow(m_songName) != nullptr; }));
    road.push_back({"play the uploaded work from the home page",
                    [this] {
                        m_listenedFrom = m_speaker.frames();
                        return RoadDriver::tap(ownHomePageRow(m_songName));
                    },
                    [this] { return heardTheUpload(); }, 60, 60, true});
}

// The sing screen's two score lines, read as a person reads them while singing.
void MainRoad::watchTheTake() {
    static const std::regex sentence(R"(单句得分:\d+分)");
    static const std::regex sum(R"(\d+分)");
    for (const auto& view :
         RoadControls::all([](const UIView& v) { return dynamic_cast<const UILabel*>(&v); })) {
        const std::string text = RoadControls::shownText(*view);
        if (std::regex_match(text, sentence))
            keepChange(m_sentenceScores, text);
        else if (std::regex_match(text, sum))
            keepChange(m_runningSums, text);
    }
}

std::vector<RoadDriver::Step> MainRoad::steps() {
    using S = RoadSteps;
    std::vector<RoadDriver::Step> road = S::startAndLogIn(m_account);
    road.push_back({"choose tab 2", [] { return RoadDriver::tap(S::songTab()); },
                    [this] { return RoadControls::rowWithText(m_songName) != nullptr; }, 60, 60, true});
    road.push_back({"download the road song",
                    [this] {
                        auto row = RoadControls::rowWithText(m_songName);
                        return row && RoadDriver::tap(S::button("演唱", row.get()));
                    },
                    [this] {
                        auto row = RoadControls::rowWithText(m_songName);
                        return row && RoadControls::withPicture("ml_play", row.get());
                    },
                    180, 180, true});
    road.push_back({"open the sing screen",
                    [this] {
                        auto row = RoadControls::rowWithText(m_songName);
                        return row && RoadDriver::tap(RoadControls::reachable(
                                          RoadControls::withPicture("ml_play", row.get())));
                    },
                    [] { return S::button("完成录制") != nullptr; }, 60, 60, true});
    road.push_back({"sing the whole take", [] { return true; },
                    [this] {
                        watchTheTake();
                        return S::button("保存作品") != nullptr;
                    },
                    90, 600});
    road.push_back({"let the review play 3 s",
                    [this] {
                        m_reviewStart = S::now();
                        return true;
                    },
                    [this] { return S::now() - m_reviewStart >= kReviewSeconds; }, 10, 60});
    road.push_back({"put the score card away",
                    [] {
                        RoadDriver::tap(S::reachablePicture("s_ShowScoreClose"));
                        return true;
                    },
                    [] { return !RoadControls::withPicture("s_ShowScoreClose") && S::button("保存作品"); },
                    10, 30});
    road.push_back({"pause the review", [] { return RoadDriver::tap(S::reachablePicture("s_pauseMedia")); },
                    [] { return S::reachablePicture("s_playMedia") != nullptr; }, 10, 30});
    road.push_back({"save the take", [] { return RoadDriver::tap(S::button("保存作品")); },
                    [] { return S::button("上传作品") != nullptr; }, 180, 180, true});
    road.push_back({"upload the work", [] { return RoadDriver::tap(S::button("上传作品")); },
                    [this] {
                        return !RoadControls::withText("上传作品") && S::songTabShown() &&
                               RoadControls::rowWithText(m_songName);
                    },
                    180, 180, true});
    addPlayTheUpload(road);
    return road;
}
