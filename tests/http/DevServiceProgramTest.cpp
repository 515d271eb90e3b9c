// The stand-in program as a developer starts it, with the profile the app
// ships: the app's signed requests must pass its checks. Only the ports are
// moved to free ones, so the test never collides with a stand-in already
// running on the machine.
#include "base/ServiceProfile.h"
#include "devservice/server/ControlRoutes.h"
#include "http/VLHTTPManager.h"
#include "http/urlutil/VLBaseUrlUtil.h"
#include "platform/foundation/ReplyCensus.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransfer.h"
#include "support/BuildPaths.h"
#include "support/FreePorts.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this. It is handed to posix_spawn, so the child starts
// with the variables set in this process at that moment, which the census test relies on.
extern char** environ;

namespace {

using testing_support::profileOnFreePorts;

// lyrano-devservice running as a child; stopped with SIGTERM.
class StandInProgram {
public:
    StandInProgram(const std::string& profile, const std::string& state,
                   std::vector<std::string> extra = {}) {
        int out[2];
        if (pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, which is how
        // effectiveProfile() gets to read what the program prints.
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string program = testing_support::BuildPaths::devServiceProgram();
        std::vector<const char*> argv = {program.c_str(), "--profile", profile.c_str(), "--state",
                                         state.c_str()};
        // The loop goes by reference because argv keeps bare pointers: they have to point into
        // extra itself, which lives until the constructor returns, and not into a copy that is
        // gone after each round.
        for (const auto& argument : extra)
            argv.push_back(argument.c_str());
        argv.push_back(nullptr);
        // posix_spawn returns an error number and leaves the pid unspecified on failure. Setting
        // it to -1 keeps the destructor from signalling a process that was not started here.
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv.data()),
                        environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to give up its copy of the write end. While it is open, a child that dies
        // early causes no end of file, and the reader would sit out its full 30 seconds.
        close(out[1]);
        m_output = out[0];
    }

    ~StandInProgram() {
        // Waiting for the exit matters to the tests that start a second program on the same ports
        // and state folder: the first has let go of both by then. The pipe is closed only
        // afterwards, so a line printed during shutdown still has a reader.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (m_output >= 0)
            close(m_output);
    }

    // The effective profile the program names once it serves; empty when it
    // does not come up in time.
    std::string effectiveProfile() {
        const std::string marker = "effective profile ";
        // The newline is required as well, because a read may end in the middle of the path and a
        // shortened path would look complete.
        auto complete = [&] {
            auto at = m_printed.find(marker);
            return at != std::string::npos && m_printed.find('\n', at) != std::string::npos;
        };
        pollfd ready{m_output, POLLIN, 0};
        // The 30 seconds apply to each wait for output, not to the whole start. When the child
        // exits, poll reports the hang-up, read returns 0 and the loop ends without a timeout.
        while (m_pid > 0 && !complete() && poll(&ready, 1, 30000) > 0) {
            char buffer[512];
            ssize_t got = read(m_output, buffer, sizeof buffer);
            if (got <= 0)
                break;
            m_printed.append(buffer, static_cast<size_t>(got));
        }
        if (!complete())
            return {};
        auto at = m_printed.find(marker);
        auto end = m_printed.find('\n', at);
        // With "effective profile /tmp/p.json" as the first line, at is 0, the marker is 18 long
        // and end is 29, so 11 characters from position 18 are taken: /tmp/p.json.
        return m_printed.substr(at + marker.size(), end - at - marker.size());
    }

    // What the program printed up to its serving line.
    const std::string& printed() const { return m_printed; }

private:
    pid_t m_pid = -1;
    int m_output = -1;
    std::string m_printed;
};

TEST(DevServiceProgram, acceptsASignedGetOfTheShippedProfile) {
    std::string folder = platform::Sandbox::tmp() + "/program";
    std::filesystem::create_directories(folder);
    StandInProgram program(profileOnFreePorts(folder), folder + "/state");
    std::string effective = program.effectiveProfile();
    ASSERT_FALSE(effective.empty());
    std::ifstream effectiveFile(effective);
    auto served = nlohmann::json::parse(effectiveFile);
    auto wrongConstant = served;
    // Only the app's side changes. The program keeps the profile it was started with, so the two
    // sign with different constants and the check must refuse the request.
    wrongConstant["constants"]["sign_constant"] = "not-the-shared-one";
    VLBaseUrlUtil::setInTestMode(false);
    auto& manager = VLHTTPManager::defaultManager();

    struct Case {
        const nlohmann::json& profile;
        std::string role;
        bool accepted; // past the checks, the program has no route there: HTTP 404
    };
    const Case cases[] = {
        {served, "api", true},
        {served, "pay", true},
        {wrongConstant, "api", false},
    };
    for (const auto& c : cases) {
        // The profile is put in place before the URL is built, since the host and the signing
        // constant are to come from this case's profile.
        ServiceProfile::setCurrent(ServiceProfile::fromText(c.profile.dump()));
        manager.resetForTesting();
        std::string url = c.role == "api" ? VLBaseUrlUtil::getServiceHostURL() + "/Probe"
                                          : VLBaseUrlUtil::getBeltoPayHostURL() + "/probe";
        std::string reply;
        int64_t errorCode = 0;
        bool done = false;
        manager.GetRequest(
            url, {{"key", "中 x"}}, [&](const std::string& text) { reply = text, done = true; },
            [&](const NSErrorPtr& error) { errorCode = error ? error->code : -1, done = true; });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }, 30)) << url;
        if (c.accepted) {
            // The bad-reply error is the good outcome here: the request got past the signature
            // check and failed only for want of a route.
            EXPECT_EQ(errorCode, VLHTTPManager::kBadReplyCode) << url << " " << reply;
        } else {
            // A refusal arrives through the success block as a JSON body with status 1009, so the
            // reply is examined and not errorCode.
            auto body = nlohmann::json::parse(reply, nullptr, false);
            EXPECT_EQ(body.value("status", -1), 1009) << url << " " << reply;
        }
    }
    // The manager and the current profile are shared by the whole process. Without this, later
    // tests would go on with the last case's wrong constant.
    manager.resetForTesting();
    ServiceProfile::reload();
}

TEST(DevServiceProgram, reviewsAWaitingFamilyWhenAskedAtStart) {
    std::string folder = platform::Sandbox::tmp() + "/review";
    std::filesystem::create_directories(folder);
    // The first run serves to create the state's database. It is a temporary whose destructor
    // waits for the program to exit, so nothing else has the file open when the rows go in below.
    const std::string profile = profileOnFreePorts(folder), state = folder + "/state";
    { ASSERT_FALSE(StandInProgram(profile, state).effectiveProfile().empty()); }
    // A family that someone created and the service has not reviewed yet.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((state + "/state.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db,
                 "INSERT INTO families (fid, name, badge, state) VALUES (40, '新家', '新', 'review');"
                 "INSERT INTO family_members VALUES (40, '10001', 'leader');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // Family 40 was inserted above in the state 'review', while 41 was not inserted, so one start
    // shows both answers. printed() is filled by effectiveProfile(), which therefore has to be
    // called first.
    StandInProgram program(profile, state, {"--approve-family", "40", "--approve-family", "41"});
    ASSERT_FALSE(program.effectiveProfile().empty()) << program.printed();
    EXPECT_NE(program.printed().find("family 40 approved"), std::string::npos) << program.printed();
    EXPECT_NE(program.printed().find("family 41 was not waiting for review"), std::string::npos);
    ASSERT_EQ(sqlite3_open((state + "/state.sqlite").c_str(), &db), SQLITE_OK);
    // The running stand-in may be writing its state still: wait for its lock.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_stmt* statement = nullptr;
    // The inner joins give a row only if family 40 has a notice and that notice is addressed to
    // 10001, its leader. Getting a row at all thus proves that the leader was told, and the
    // columns then show the new state and the name in the notice.
    ASSERT_EQ(
        sqlite3_prepare_v2(db,
                           "SELECT f.state, n.fname FROM families f JOIN family_notices n ON n.fid = f.fid "
                           "JOIN notices o ON o.id = n.notice AND o.uid = '10001' WHERE f.fid = 40",
                           -1, &statement, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
    // The column texts belong to the statement and are valid only until it is stepped again or
    // finalized, so they are compared first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "active");
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)), "新家");
    sqlite3_finalize(statement);
    sqlite3_close(db);
}

// A census of a road whose stand-in runs as a program apart: started with the setting, the stand-in
// names the route of each reply its routes give, and the app's transfers note the reply by that name.
// A reply a test scripted, a stand-in started without the setting and an app that takes no census
// name nothing, so that such a reply is never counted and the header is never trusted.
TEST(DevServiceProgram, namesARouteReplyForTheAppsCensusOnlyWhenBothSidesTakeIt) {
    using platform::ReplyCensus;
    const std::string stage = std::string(devservice::ControlRoutes::kBase) + "/live-stage";
    struct Case {
        const char* what;
        bool standInMarks;
        bool scripted;
        bool appCounts;
        std::string named;
    };
    const Case cases[] = {
        {"a route's reply", true, false, true, stage},
        {"a reply the test scripted", true, true, true, ""},
        {"a stand-in without the setting", false, false, true, ""},
        {"an app that takes no census", true, false, false, ""},
    };
    const std::string folder = platform::Sandbox::tmp() + "/census";
    std::filesystem::create_directories(folder);
    const std::string profileFile = profileOnFreePorts(folder);
    // The shared client's resolve map is replaced for each case's profile, so the map found here
    // is put back at the end for later tests.
    const auto keptResolve = platform::HttpClient::shared().resolveMap();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so that each round's program is stopped before the next one
        // starts with the same profile and state folder.
        std::unique_ptr<StandInProgram> program;
        {
            testing_support::ScopedEnvironment environment;
            // The setting has to be in place only while the program is spawned, as the child takes
            // its own copy of the environment. The inner scope keeps it from reaching the app's
            // side in this process, which the case controls through appCounts.
            environment.set("LYRANO_REPLY_CENSUS", c.standInMarks ? (folder + "/replies").c_str() : nullptr);
            program = std::make_unique<StandInProgram>(profileFile, folder + "/state");
        }
        const std::string effective = program->effectiveProfile();
        ASSERT_FALSE(effective.empty()) << program->printed();
        std::ifstream effectiveFile(effective);
        const auto profile = ServiceProfile::fromText(
            std::string(std::istreambuf_iterator<char>(effectiveFile), std::istreambuf_iterator<char>()));
        platform::HttpClient::shared().setResolveMap(profile->resolveMap());
        const std::string base = profile->baseUrl("api_test");
        platform::HttpRequest request;
        // The scripted reply is set for the same path as the real route, so the two cases differ
        // only in where the reply comes from.
        if (c.scripted) {
            const std::string script = base + devservice::ControlRoutes::kBase +
                                       "/script-next?role=api_test&reply=junk&path=" + stage;
            ASSERT_EQ(platform::HttpClient::shared()
                          .perform(platform::HttpTransfer(script), request)
                          .response.status,
                      200);
        }
        if (!c.appCounts)
            ReplyCensus::disable();
        const platform::HttpResult result =
            platform::HttpClient::shared().perform(platform::HttpTransfer(base + stage), request);
        // Switched on again before the assertions, because a failing ASSERT returns from the test
        // at once and would leave the census off for later tests.
        ReplyCensus::enable();
        ASSERT_FALSE(result.error);
        EXPECT_EQ(result.response.status, 200);
        EXPECT_EQ(result.response.censusRoute, c.named);
        if (!c.named.empty()) {
            const auto routes = ReplyCensus::routes();
            EXPECT_NE(std::find(routes.begin(), routes.end(), c.named), routes.end());
        }
    }
    platform::HttpClient::shared().setResolveMap(keptResolve);
}

} // namespace
