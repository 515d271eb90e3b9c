#include "support/ReplyCensusCheck.h"

#include "platform/foundation/ReplyCensus.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace testing_support {

namespace {

using platform::ReplyCensus;

// A key the service may leave out, on one route or ("*") on every route, and why.
struct Optional {
    std::string route;
    std::string key;
    std::string reason;
};

// Lines "route<TAB>key<TAB>reason"; blank lines and lines starting with '#' are skipped.
std::vector<Optional> readOptional(const std::string& path) {
    std::vector<Optional> optional;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Optional entry;
        if (std::getline(fields, entry.route, '\t') && std::getline(fields, entry.key, '\t') &&
            std::getline(fields, entry.reason))
            optional.push_back(entry);
    }
    return optional;
}

const Optional* optionalFor(const std::vector<Optional>& optional, const ReplyCensus::Entry& entry) {
    if (entry.finding != ReplyCensus::Finding::Absent)
        return nullptr;
    for (const auto& candidate : optional)
        if ((candidate.route == "*" || candidate.route == entry.route) && candidate.key == entry.key)
            return &candidate;
    return nullptr;
}

std::string describe(const ReplyCensus::Entry& entry) {
    return entry.route + "\t" + entry.key + "\t" +
           (entry.finding == ReplyCensus::Finding::Absent ? "absent" : entry.detail);
}

// The programs whose every test has run with the census: a missing key fails them. The others
// write their census and fail on nothing until their own gaps are listed or mended.
constexpr const char* kCheckedPrograms[] = {
    "test_devservice", "test_http",         "test_ui_messages", "test_ui_account",
    "test_ui_family",  "test_road",         "test_ui_live",     "test_ui_gifts",
    "test_ui_sing",    "test_platform_net", "test_program",     "test_app",
    "test_ui_square",  "test_ui_works",     "test_ui_songs",    "test_platform_foundation"};

bool checked(const std::string& program) {
    return std::find(std::begin(kCheckedPrograms), std::end(kCheckedPrograms), program) !=
           std::end(kCheckedPrograms);
}

// One file a program and filter, so the suites ctest runs apart keep their own.
std::string censusFileName(const std::string& program) {
    std::string name = program + "." + ::testing::GTEST_FLAG(filter);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            c = '_';
    return name + ".tsv";
}

} // namespace

ReplyCensusCheck::ReplyCensusCheck(std::string optionalPath, std::string unsentPath, std::string censusFolder,
                                   std::string programName)
    : m_optionalPath(std::move(optionalPath)), m_unsentPath(std::move(unsentPath)),
      m_censusFolder(std::move(censusFolder)), m_programName(std::move(programName)) {}

void ReplyCensusCheck::SetUp() {
    ReplyCensus::enable();
}

void ReplyCensusCheck::TearDown() {
    const std::vector<std::string> routes = ReplyCensus::routes();
    if (routes.empty())
        return;
    const std::vector<Optional> optional = readOptional(m_optionalPath);
    const std::vector<Optional> unsent = readOptional(m_unsentPath);
    std::ostringstream census;
    std::ostringstream missing;
    for (const auto& route : routes)
        census << "route\t" << route << "\n";
    for (const auto& entry : ReplyCensus::entries()) {
        const char* verdict = optionalFor(optional, entry) ? "optional"
                              : optionalFor(unsent, entry) ? "unsent"
                                                           : "missing";
        census << verdict << "\t" << describe(entry) << "\n";
        if (std::string_view(verdict) == "missing")
            missing << "  " << describe(entry) << "\n";
    }
    std::error_code ignored;
    std::filesystem::create_directories(m_censusFolder, ignored);
    std::ofstream(m_censusFolder + "/" + censusFileName(m_programName)) << census.str();
    if (!missing.str().empty() && checked(m_programName))
        ADD_FAILURE() << "The app read what the stand-in's replies did not send (route, key, finding):\n"
                      << missing.str();
}

} // namespace testing_support
