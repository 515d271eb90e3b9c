/*
 * Starts a program with its standard output and error joined in one pipe, and gathers what it
 * writes while a test waits for a text, a match or its end. Output is read only inside those
 * waits, all of which go through readSome, so the collected text grows during a wait and stands
 * still between them. The exit status, once collected, marks the child as gone: later waits reuse
 * it and signals are no longer sent.
 */
#include "support/ChildProgram.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace testing_support {

namespace {

// A change with a value replaces the inherited variable, and one with nullopt removes it:
// {"DISPLAY", nullopt} drops DISPLAY and adds nothing back.
std::vector<std::string> environmentWith(const ChildProgram::Environment& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        if (!changes.count(text.substr(0, text.find('='))))
            result.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value)
            result.push_back(name + "=" + *value);
    return result;
}

// The pointers lead into the given strings, so these must outlive the result and stay unmodified;
// the null ends the list, as posix_spawnp expects.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

} // namespace

ChildProgram::ChildProgram(const std::vector<std::string>& argv, const Environment& environment,
                           bool ownGroup)
    : m_ownGroup(ownGroup) {
    int out[2];
    if (pipe(out) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (ownGroup) {
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the child the leader of a new group whose id is its own pid, which lets
        // signal() address the group as -m_pid.
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    auto arguments = argv;
    auto variables = environmentWith(environment);
    if (posix_spawnp(&m_pid, arguments[0].c_str(), &actions, &attributes, pointers(arguments).data(),
                     pointers(variables).data()) != 0)
        m_pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // While this copy of the write end stayed open, the pipe would never report its end.
    close(out[1]);
    m_pipe = out[0];
}

ChildProgram::~ChildProgram() {
    if (m_pid > 0 && !m_status) {
        signal(SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_pipe >= 0)
        close(m_pipe);
}

// Returns the bytes added, 0 when nothing came in time, and -1 at the end of the output or on a
// read error.
int ChildProgram::readSome(int milliseconds) {
    pollfd ready{m_pipe, POLLIN, 0};
    if (m_pipe < 0)
        return -1;
    if (poll(&ready, 1, milliseconds) <= 0)
        return 0;
    char buffer[4096];
    ssize_t got = read(m_pipe, buffer, sizeof buffer);
    if (got <= 0)
        return -1;
    m_output.append(buffer, static_cast<size_t>(got));
    return static_cast<int>(got);
}

bool ChildProgram::readUntil(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done())
        if (readSome(100) < 0 || std::chrono::steady_clock::now() > end)
            return done();
    return true;
}

bool ChildProgram::waitFor(const std::string& text, double seconds) {
    return readUntil([&] { return m_output.find(text) != std::string::npos; }, seconds);
}

std::string ChildProgram::waitForMatch(const std::regex& pattern, double seconds) {
    std::smatch match;
    readUntil([&] { return std::regex_search(m_output, match, pattern); }, seconds);
    return match.size() > 1 ? match[1].str() : std::string();
}

// Reading goes on while the child runs, since a full pipe would block it and it would never exit.
// A timeout gives -1 and leaves it running; death by a signal gives 128 plus its number, so
// SIGKILL (9) gives 137.
int ChildProgram::wait(double seconds) {
    if (m_pid <= 0)
        return -1;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!m_status) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_status = status;
        else if (std::chrono::steady_clock::now() > end)
            return -1;
        else if (readSome(100) < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // What it wrote last; a program it left running may keep the output open.
    while (readSome(0) > 0) {
    }
    return WIFEXITED(*m_status) ? WEXITSTATUS(*m_status) : 128 + WTERMSIG(*m_status);
}

void ChildProgram::signal(int number) {
    // A collected pid may already belong to another process.
    if (m_pid > 0 && !m_status)
        kill(m_ownGroup ? -m_pid : m_pid, number);
}

} // namespace testing_support
