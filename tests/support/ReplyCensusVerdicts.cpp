/*
 * Sorts census findings into optional, unsent and missing with the help of two tab-separated lists
 * read at construction. Each judgement writes all routes and findings to a file, but hands back
 * only the missing ones as text for a test failure.
 */
#include "support/ReplyCensusVerdicts.h"
#include "support/BuildPaths.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace testing_support {

namespace {

using platform::ReplyCensus;

std::string describe(const ReplyCensus::Entry& entry) {
    return entry.route + "\t" + entry.key + "\t" +
           (entry.finding == ReplyCensus::Finding::Absent ? "absent" : entry.detail);
}

} // namespace

ReplyCensusVerdicts::ReplyCensusVerdicts()
    : m_optional(readList(BuildPaths::replyCensusOptional())),
      m_unsent(readList(BuildPaths::replyCensusUnsent())) {}

// Lines "route<TAB>key<TAB>reason"; blank lines and lines starting with '#' are skipped.
std::vector<ReplyCensusVerdicts::Listed> ReplyCensusVerdicts::readList(const std::string& path) {
    std::vector<Listed> list;
    // A file that cannot be opened gives an empty list, so its keys are then judged missing.
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Listed entry;
        // All three fields are needed: a line "route<TAB>key" with no reason after it is dropped
        // and excuses nothing. The reason runs to the end of the line and may hold tabs.
        if (std::getline(fields, entry.route, '\t') && std::getline(fields, entry.key, '\t') &&
            std::getline(fields, entry.reason))
            list.push_back(entry);
    }
    return list;
}

bool ReplyCensusVerdicts::lists(const std::vector<Listed>& list, const ReplyCensus::Entry& entry) {
    // The lists excuse absent keys only; a key read as another kind than was sent is always
    // missing.
    if (entry.finding != ReplyCensus::Finding::Absent)
        return false;
    for (const auto& candidate : list)
        if ((candidate.route == "*" || candidate.route == entry.route) && candidate.key == entry.key)
            return true;
    return false;
}

std::string ReplyCensusVerdicts::judge(const std::vector<std::string>& routes,
                                       const std::vector<ReplyCensus::Entry>& entries,
                                       std::string name) const {
    std::ostringstream census;
    std::ostringstream missing;
    for (const auto& route : routes)
        census << "route\t" << route << "\n";
    for (const auto& entry : entries) {
        // The optional list is asked first, so a key on both lists is "optional".
        const char* verdict = lists(m_optional, entry) ? "optional"
                              : lists(m_unsent, entry) ? "unsent"
                                                       : "missing";
        census << verdict << "\t" << describe(entry) << "\n";
        if (std::string_view(verdict) == "missing")
            missing << "  " << describe(entry) << "\n";
    }
    // Test filters hold characters unfit for a file name: "Suite.*:Other/1" becomes
    // "Suite.__Other_1". Names that differ only in such characters share one file.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-')
            c = '_';
    // A folder that already exists or cannot be made does not throw; the verdict is returned
    // either way.
    std::error_code ignored;
    std::filesystem::create_directories(BuildPaths::replyCensusFolder(), ignored);
    std::ofstream(std::string(BuildPaths::replyCensusFolder()) + "/" + name + ".tsv") << census.str();
    if (missing.str().empty())
        return {};
    return "The app read what the stand-in's replies did not send (route, key, finding):\n" + missing.str();
}

} // namespace testing_support
