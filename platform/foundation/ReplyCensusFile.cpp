/*
 * Carries a census from one process to another through a folder named in the environment. The
 * counting program calls startFromEnvironment before its replies arrive and save once they are
 * counted; save writes tab-separated lines to a fresh file. read merges the regular files of a
 * folder through sets, so repeated lines come back once and sorted. The writer and the reader must
 * agree on the order of the fields.
 */
#include "platform/foundation/ReplyCensusFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

namespace platform {

namespace {

// Lines "route<TAB>ROUTE" and "finding<TAB>KIND<TAB>ROUTE<TAB>KEY<TAB>DETAIL". Routes and keys
// hold no tab or line break, and a detail's value is written as JSON, which escapes them.
void write(std::ostream& out) {
    // routes and entries return copies, so the census is not locked while the file is written.
    for (const auto& route : ReplyCensus::routes())
        out << "route\t" << route << "\n";
    for (const auto& entry : ReplyCensus::entries())
        out << "finding\t" << ReplyCensus::findingName(entry.finding) << "\t" << entry.route << "\t"
            << entry.key << "\t" << entry.detail << "\n";
}

void readFile(const std::filesystem::path& path, std::set<std::string>& routes,
              std::set<ReplyCensus::Entry>& entries) {
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        std::istringstream fields(line);
        std::string kind, name;
        std::getline(fields, kind, '\t');
        if (kind == "route" && std::getline(fields, name)) {
            routes.insert(name);
            continue;
        }
        ReplyCensus::Entry entry;
        // A line of another kind, or one that ends before its key, is skipped and the rest of the
        // file still counts.
        if (kind != "finding" || !std::getline(fields, name, '\t') ||
            !std::getline(fields, entry.route, '\t') || !std::getline(fields, entry.key, '\t'))
            continue;
        auto finding = ReplyCensus::findingNamed(name);
        if (!finding)
            continue;
        entry.finding = *finding;
        // Takes the rest of the line. An absent finding has no detail: this read then fails, the
        // detail stays empty and the entry is kept.
        std::getline(fields, entry.detail);
        entries.insert(entry);
    }
}

} // namespace

std::string ReplyCensusFile::folderFromEnvironment() {
    const char* folder = std::getenv("LYRANO_REPLY_CENSUS");
    return folder ? folder : "";
}

void ReplyCensusFile::startFromEnvironment() {
    if (!folderFromEnvironment().empty())
        ReplyCensus::enable();
}

void ReplyCensusFile::save() {
    const std::string folder = folderFromEnvironment();
    if (folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // A program that starts again in its own place keeps its process id: each file gets a name of its own.
    std::string path = folder + "/replies-XXXXXX";
    // mkstemp creates the file and replaces the X's inside path, which afterwards holds the real
    // name. If the folder could not be made, this fails and nothing is saved.
    const int descriptor = mkstemp(path.data());
    if (descriptor < 0)
        return;
    // The descriptor only served to claim the name; the stream opens the file again by its path.
    close(descriptor);
    std::ofstream file(path);
    write(file);
}

ReplyCensusFile::Census ReplyCensusFile::read(const std::string& folder) {
    std::set<std::string> routes;
    std::set<ReplyCensus::Entry> entries;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty census instead of an
    // exception.
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        if (item.is_regular_file())
            readFile(item.path(), routes, entries);
    return {{routes.begin(), routes.end()}, {entries.begin(), entries.end()}};
}

} // namespace platform
