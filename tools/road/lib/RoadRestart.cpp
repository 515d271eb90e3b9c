/*
 * Replaces the running process with a fresh start of the same executable and passes the place to
 * go on from as an argument. execAgain() rebuilds the command line from /proc, adds the resume
 * pair, saves and flushes what must survive, and calls execv; parse() reads that pair back.
 */
#include "RoadRestart.h"

#include "platform/foundation/ReplyCensusFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace {

// The program's own arguments as it was started, without an earlier resume.
std::vector<std::string> ownArguments() {
    // The kernel separates the arguments with NUL bytes, hence the binary read and the split
    // below, which keeps empty arguments.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    for (size_t start = 0; start < all.size();) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos)
            end = all.size();
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    // Starts at 1 to leave the program's name alone. After an erase the next argument has moved
    // into place i, so i stays. Without this, each restart would add another resume pair.
    for (size_t i = 1; i < arguments.size();) {
        if (arguments[i] == RoadRestart::kResumeArgument && i + 1 < arguments.size())
            arguments.erase(arguments.begin() + static_cast<long>(i),
                            arguments.begin() + static_cast<long>(i) + 2);
        else
            ++i;
    }
    return arguments;
}

// The new start must not inherit the old one's files, sockets and window.
void closeOnExec() {
    DIR* folder = opendir("/proc/self/fd");
    if (!folder)
        return;
    const int own = dirfd(folder);
    while (dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        // Descriptors are marked rather than closed, so they still work if execv fails. The
        // standard streams 0 to 2 stay open across the restart, and "." and ".." read as 0 and are
        // passed over.
        if (fd > 2 && fd != own)
            fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    closedir(folder);
}

} // namespace

void RoadRestart::execAgain(size_t nextStep, const std::string& memo) {
    auto arguments = ownArguments();
    if (arguments.empty())
        return;
    arguments.push_back(kResumeArgument);
    arguments.push_back(std::to_string(nextStep) + ":" + memo);
    // These pointers lead into the strings of arguments, which must not be changed from here until
    // execv.
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // What this start counted of the stand-in's replies would go with it.
    platform::ReplyCensusFile::save();
    // execv discards unwritten stdio buffers, so they are flushed first.
    std::fflush(stdout);
    std::fflush(stderr);
    closeOnExec();
    execv("/proc/self/exe", argv.data());
    std::perror("lyrano-road: cannot start again");
}

// Splits at the first colon, so the memo may hold colons itself: "7:a:b" gives 7 and "a:b". ":a"
// and "7x:a" are refused, leaving step and memo untouched.
bool RoadRestart::parse(const std::string& argument, size_t& step, std::string& memo) {
    const size_t colon = argument.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(argument.c_str(), &end, 10);
    if (end != argument.c_str() + colon)
        return false;
    step = value;
    memo = argument.substr(colon + 1);
    return true;
}
