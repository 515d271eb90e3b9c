#pragma once

#include "StandInFixture.h"

#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "http/VLHTTPFactory.h"

#include <httplib.h>
#include <sqlite3.h>

#include <functional>
#include <optional>
#include <string>

// Request models against the stand-in's own routes and state, with a
// user logged in as the stand-in knows them.
class ModelStandInFixture : public StandInFixture {
protected:
    void SetUp() override {
        StandInFixture::SetUp();
        VLAlertView::resetForTesting();
        LoginManager::defaultManager().resetForTesting();
    }
    void TearDown() override {
        LoginManager::defaultManager().resetForTesting();
        StandInFixture::TearDown();
    }

    void logInAs(const std::string& uid) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = uid;
        info.sid = service().state().openSession(uid);
    }

    void addUser(const std::string& uid) {
        stateRun("INSERT OR IGNORE INTO users (uid, nickname) VALUES ('" + uid + "', 'U" + uid + "')");
    }

    void stateRun(const std::string& sql) {
        service().state().withDatabase([&](sqlite3* db) { sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr); });
    }

    // One value of the stand-in's state as bytes; "" when no row.
    std::string stateValue(const std::string& sql) {
        std::string value;
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
            if (statement && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_blob(statement, 0))
                value.assign(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                             static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
            sqlite3_finalize(statement);
        });
        return value;
    }

    // Requests the stand-in saw whose target holds `part`. An earlier test's
    // expired session may still send its report to the log collector while
    // this one runs, so tests count their own requests only.
    size_t seenWith(const std::string& part) {
        size_t count = 0;
        for (const auto& request : seen())
            count += request.target.find(part) != std::string::npos;
        return count;
    }

    // A value of the last request whose path holds `path`, read as the
    // stand-in reads it.
    std::string received(const std::string& path, const char* name) {
        std::string value;
        for (const auto& request : seen()) {
            if (request.path.find(path) == std::string::npos)
                continue;
            httplib::Params params;
            httplib::detail::parse_query_text(request.query(), params);
            auto found = params.find(name);
            value = found == params.end() ? "<none>" : found->second;
        }
        return value;
    }

    struct Outcome {
        bool done = false;
        std::optional<nlohmann::json> value;
        NSErrorPtr error;
    };
    Outcome run(const std::function<void(VLHTTPBaseModel::JsonSuccess, VLHTTPBaseModel::Failure)>& send) {
        Outcome outcome;
        send(
            [&](const std::optional<nlohmann::json>& value) {
                outcome.value = value;
                outcome.done = true;
            },
            [&](const NSErrorPtr& error) {
                outcome.error = error;
                outcome.done = true;
            });
        EXPECT_TRUE(runUntil([&] { return outcome.done; }));
        return outcome;
    }

    // Runs a request whose success block takes a T and waits for either block.
    template <typename T, typename Send>
    std::optional<T> fetch(Send send) {
        std::optional<T> got;
        bool done = false;
        send([&](const T& value) { got = value, done = true; }, [&](const NSErrorPtr&) { done = true; });
        EXPECT_TRUE(runUntil([&] { return done; }));
        return got;
    }

    std::string lastAlert() {
        const auto& shown = VLAlertView::shownForTesting();
        return shown.empty() ? "" : shown.back().text;
    }
};
