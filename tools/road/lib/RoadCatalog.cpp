/*
 * Maps a road's name to a maker that builds it. One static table serves both make() and names(),
 * so each listed name can be made and the listing keeps the table's order. Nothing is prepared for
 * a road until make() runs its maker, which first sets up what that road needs and then constructs
 * it with its account and the output stream.
 */
#include "RoadCatalog.h"

#include "CensusRoad.h"
#include "FamilyRoad.h"
#include "LiveRoad.h"
#include "MainRoad.h"
#include "PeopleRoad.h"
#include "RoadAlbum.h"
#include "WorksRoad.h"

#include "devservice/content/RoadSong.h"
#include "devservice/server/LoginRoutes.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <utility>

namespace {

using Maker = std::function<std::unique_ptr<Road>(FILE*)>;

// The stand-in keeps its state file beside the effective profile it hands the
// app (the run command passes that profile on).
std::string standInStateFile() {
    // An unset and an empty variable are treated alike: the result is an empty path, and no file
    // name is made up.
    const char* profile = std::getenv("LYRANO_SERVICE_PROFILE");
    if (!profile || !*profile)
        return {};
    // Only the profile's folder counts, not its file name: /tmp/run/profile.json gives
    // /tmp/run/state.sqlite, and a bare profile.json gives the relative state.sqlite.
    return (std::filesystem::path(profile).parent_path() / "state.sqlite").string();
}

// One entry per road; a new road adds its line here.
const std::vector<std::pair<std::string, Maker>>& roads() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Building the table stores the makers without running them.
    static const std::vector<std::pair<std::string, Maker>> table = {
        {"main",
         [](FILE* out) {
             return std::make_unique<MainRoad>(RoadSteps::Account{devservice::LoginRoutes::kSeededUserName,
                                                                  devservice::LoginRoutes::kSeededPassword},
                                               content::RoadSong::kName, SpeakerRecording::listen(), out);
         }},
        {"works",
         [](FILE* out) {
             return std::make_unique<WorksRoad>(RoadSteps::Account{devservice::LoginRoutes::kSeededUserName,
                                                                   devservice::LoginRoutes::kSeededPassword},
                                                standInStateFile(), out);
         }},
        {"people",
         [](FILE* out) {
             // Both preparations come before the constructor, so the road finds them in place from
             // its start. The last argument 0 keeps setenv from replacing a value that is already
             // there, even an empty one.
             RoadAlbum::prepare();
             // Nearby people and the region chooser need a position: Shanghai's, unless the person set one.
             setenv("LYRANO_LOCATION", "31.2304,121.4737", 0);
             return std::make_unique<PeopleRoad>(RoadSteps::Account{devservice::LoginRoutes::kSeededUserName,
                                                                    devservice::LoginRoutes::kSeededPassword},
                                                 standInStateFile(), out);
         }},
        {"family",
         [](FILE* out) {
             RoadAlbum::prepare();
             using devservice::LoginRoutes;
             // Three accounts take part and share one password: the founder walks the road,
             // identified by uid as well, and the two others are each passed with the name they
             // are shown by.
             return std::make_unique<FamilyRoad>(
                 RoadSteps::Account{LoginRoutes::kFounderUserName, LoginRoutes::kSeededPassword},
                 LoginRoutes::kFounderUid,
                 FamilyRoad::Person{{LoginRoutes::kCommenterUserName, LoginRoutes::kSeededPassword},
                                    LoginRoutes::kCommenterName},
                 FamilyRoad::Person{{LoginRoutes::kApplicantUserName, LoginRoutes::kSeededPassword},
                                    LoginRoutes::kApplicantName},
                 out);
         }},
        {"live",
         [](FILE* out) {
             return std::make_unique<LiveRoad>(RoadSteps::Account{devservice::LoginRoutes::kSeededUserName,
                                                                  devservice::LoginRoutes::kSeededPassword},
                                               SpeakerRecording::prepare(), LiveRoad::Fault::None, out);
         }},
        {"census",
         [](FILE* out) {
             return std::make_unique<CensusRoad>(RoadSteps::Account{devservice::LoginRoutes::kSeededUserName,
                                                                    devservice::LoginRoutes::kSeededPassword},
                                                 standInStateFile(), out);
         }},
        {"live-drop",
         [](FILE* out) {
             // Differs from "live" only in the fault it passes, so a change to one entry's account
             // or recording usually belongs in the other too.
             return std::make_unique<LiveRoad>(RoadSteps::Account{devservice::LoginRoutes::kSeededUserName,
                                                                  devservice::LoginRoutes::kSeededPassword},
                                               SpeakerRecording::prepare(), LiveRoad::Fault::RelayDrops, out);
         }},
    };
    return table;
}

} // namespace

// The whole name must match, case included, so "live" never picks "live-drop". If two entries had
// the same name, the earlier one would win.
std::unique_ptr<Road> RoadCatalog::make(const std::string& name, FILE* out) {
    for (const auto& [roadName, maker] : roads())
        if (roadName == name)
            return maker(out);
    return nullptr;
}

// Copies the names out without running a maker, so listing the roads has none of their side
// effects.
std::vector<std::string> RoadCatalog::names() {
    std::vector<std::string> list;
    for (const auto& entry : roads())
        list.push_back(entry.first);
    return list;
}
