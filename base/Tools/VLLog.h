#pragma once

#include "base/Tools/FunctionName.h"
#include "platform/foundation/FormatString.h"

#include <atomic>
#include <string>
#include <string_view>

// The app's one diagnostic log: Caches/Log/log.txt, moved to log_backup.txt
// once it has grown past 2 MiB. Off at start; the server configuration
// switches it. While it is off a call costs one test.
class VLLog {
public:
    static constexpr long kRotateAfterBytes = 2097152;

    // The paths of the two files; the Log folder is made when missing.
    static std::string getLogFilePath();
    static std::string getBackupLogFilePath();

    // Appends text, rotating first when the file has grown past the limit.
    // The first write of a run empties an older log.txt. A line that cannot
    // be written is dropped; the next write tries again.
    static void writeLog(std::string_view text);

    static bool shouldWriteLog() { return s_shouldWriteLog.load(std::memory_order_relaxed); }
    static void setShouldWriteLog(bool shouldWrite);

    // Closes the file, so that the next write starts a new run.
    static void resetForTesting();

    // Writes one dated line: "yyyy-MM-dd hh:mm:ss function:line message\r\n".
    static void writeLine(const char* function, int line, std::string_view message);

private:
    static inline std::atomic<bool> s_shouldWriteLog{false};
};

// Formats with printf conversions and "%@" and logs the line, only while the
// log is on. Callers use VLLOG, which fills in the function and the line.
template <class... Args>
void VLLogPrint(const char* function, int line, std::string_view format, const Args&... args) {
    if (!VLLog::shouldWriteLog())
        return;
    VLLog::writeLine(function, line, platform::FormatString(format, args...));
}

#define VLLOG(format, ...)                                                                                   \
    do {                                                                                                     \
        static constexpr ::vl_function_name::Name vlLogFunctionName_(__PRETTY_FUNCTION__);                   \
        VLLogPrint(vlLogFunctionName_.c_str(), __LINE__, format __VA_OPT__(, ) __VA_ARGS__);                 \
    } while (0)
