#include "MainRoad.h"

#include "RoadControls.h"

#include "platform/ui/UILabel.h"

#include <regex>

namespace {

constexpr double kReviewSeconds = 3;

} // namespace

MainRoad::MainRoad(Account account, std::string songName, FILE* out)
    : m_account(std::move(account)), m_songName(std::move(songName)),
      m_driver(std::make_unique<RoadDriver>(steps(), out)) {}

void MainRoad::poll() {
    RoadSteps::tapGuidesAway();
    m_driver->poll();
}

void MainRoad::keepChange(std::vector<std::string>& list, const std::string& text) {
    if (list.empty() || list.back() != text)
        list.push_back(text);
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
    return road;
}
