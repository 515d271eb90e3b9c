#pragma once

#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace testing_support {

// A program started as a child of the test, with its standard output and
// error read together as they come. The environment is the test's with the
// given variables set (or, for nullopt, removed). A child still running when
// the object dies is killed.
class ChildProgram {
public:
    using Environment = std::map<std::string, std::optional<std::string>>;

    // ownGroup: the child leads a process group of its own, so that signal()
    // reaches it and everything it starts, as Ctrl-C on a terminal does.
    ChildProgram(const std::vector<std::string>& argv, const Environment& environment = {},
                 bool ownGroup = false);
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    pid_t pid() const { return m_pid; }
    // Reads until the output holds text; false when the program ended or
    // the seconds passed first.
    bool waitFor(const std::string& text, double seconds = 60);
    // Reads until the output matches the pattern: its first group, or empty
    // when the program ended or the seconds passed first.
    std::string waitForMatch(const std::regex& pattern, double seconds = 60);
    // Reads to the end and reaps the program: its exit code, 128 + the
    // signal that ended it, or -1 when it still runs after the seconds.
    int wait(double seconds = 60);
    void signal(int number);
    const std::string& output() const { return m_output; }

private:
    // Reads what is there, waiting up to the milliseconds: the bytes read,
    // 0 when none came, -1 at the end of the output.
    int readSome(int milliseconds);
    // Reads until done() holds; false when the output ended or the seconds passed first.
    bool readUntil(const std::function<bool()>& done, double seconds);

    pid_t m_pid = -1;
    int m_pipe = -1;
    bool m_ownGroup = false;
    std::string m_output;
    std::optional<int> m_status;
};

} // namespace testing_support
