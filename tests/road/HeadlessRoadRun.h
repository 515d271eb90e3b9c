#pragma once

#include "platform/foundation/ReplyCensusFile.h"
#include "support/BuildPaths.h"
#include "support/ChildProgram.h"
#include "support/FreePorts.h"
#include "support/ReplyCensusVerdicts.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// A road as a person plays it with the run command's "--road": the start
// script starts the stand-in program, then lyrano-road with the arguments
// given, on the real clock and the paced virtual sound device, headless on a
// machine without a display, in a fresh home on free ports, with a picture
// of each step in the home's "road" folder. The app takes the reply census of
// the stand-in's replies in its own process. The file that includes it names
// the three programs (BuildPaths: the start script, the stand-in and
// lyrano-road).
class HeadlessRoadRun {
public:
    explicit HeadlessRoadRun(const std::vector<std::string>& roadArguments)
        : m_home(m_folder.path() + "/home"), m_shots(m_home + "/road"), m_census(m_folder.path() + "/census"),
          m_name(roadName(roadArguments)) {
        std::filesystem::create_directories(m_folder.path() + "/tmp");
        std::filesystem::create_directories(m_shots);
        testing_support::ChildProgram::Environment environment{
            {"HOME", m_folder.path()},
            {"XDG_DATA_HOME", std::nullopt},
            {"XDG_CACHE_HOME", std::nullopt},
            {"TMPDIR", m_folder.path() + "/tmp"},
            {"DISPLAY", std::nullopt},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"LYRANO_AUDIO", "virtual"},
            {"LYRANO_MIC_WAV", std::nullopt},
            {"LYRANO_HOME", m_home},
            {"LYRANO_SERVICE_PROFILE", testing_support::profileOnFreePorts(m_folder.path())},
            {"LYRANO_REPLY_CENSUS", m_census}};
        std::vector<std::string> command{testing_support::BuildPaths::runWithStandIn(),
                                         testing_support::BuildPaths::devServiceProgram(),
                                         testing_support::BuildPaths::roadProgram()};
        command.insert(command.end(), roadArguments.begin(), roadArguments.end());
        command.insert(command.end(), {"--shots", m_shots});
        m_program = std::make_unique<testing_support::ChildProgram>(command, environment, true);
    }

    testing_support::ChildProgram& program() { return *m_program; }
    // LYRANO_HOME of the run: the app's files and the stand-in's state below it.
    const std::string& home() const { return m_home; }
    const std::string& shots() const { return m_shots; }

    // Fails the test unless the road said every step up to its end and left a PNG picture of each.
    void expectEveryStepPictured() {
        const std::string& said = m_program->output();
        EXPECT_NE(said.find("road: done, every step passed"), std::string::npos) << said;
        size_t steps = 0;
        while (said.find("road: step " + std::to_string(steps + 1) + ": ") != std::string::npos)
            ++steps;
        size_t pictures = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_shots)) {
            std::ifstream file(entry.path(), std::ios::binary);
            std::string head(4, '\0');
            file.read(head.data(), 4);
            pictures += head == "\x89PNG";
        }
        EXPECT_EQ(pictures, steps);
    }

    // Fails the test on what the app read of the stand-in's replies and was not sent, judged after
    // the run as every test program judges its own census, and written beside theirs.
    void expectRepliesWhole() const {
        const auto census = platform::ReplyCensusFile::read(m_census);
        if (census.routes.empty()) {
            ADD_FAILURE() << "The app wrote no census of the stand-in's replies in " << m_census;
            return;
        }
        const std::string missing = testing_support::ReplyCensusVerdicts().judge(
            census.routes, census.entries, "lyrano-road." + m_name);
        if (!missing.empty())
            ADD_FAILURE() << missing;
    }

    // The rows of a query on a stand-in's state file, each column as text.
    static std::vector<std::vector<std::string>> query(const std::string& stateFile, const std::string& sql) {
        std::vector<std::vector<std::string>> rows;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(stateFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK)
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    std::vector<std::string> row;
                    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                        auto* text = sqlite3_column_text(statement, i);
                        row.push_back(text ? reinterpret_cast<const char*>(text) : "");
                    }
                    rows.push_back(row);
                }
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return rows;
    }

private:
    static std::string roadName(const std::vector<std::string>& arguments) {
        auto named = std::find(arguments.begin(), arguments.end(), "--road");
        return named != arguments.end() && named + 1 != arguments.end() ? *(named + 1) : "main";
    }

    testing_support::TempHome m_folder;
    std::string m_home;
    std::string m_shots;
    std::string m_census;
    std::string m_name;
    std::unique_ptr<testing_support::ChildProgram> m_program;
};
