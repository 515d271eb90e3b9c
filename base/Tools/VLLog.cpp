#include "base/Tools/VLLog.h"

#include "base/Tools/VLFileManager.h"
#include "platform/foundation/NSDateFormatter.h"

#include <cstdio>
#include <mutex>

namespace {

// The open file and the lock around it, shared by every thread.
struct LogFile {
    std::mutex mutex;
    FILE* file = nullptr;
    // Later opens of the same run append; only the first empties the file.
    bool openedThisRun = false;
};

LogFile& logFile() {
    static LogFile log;
    return log;
}

std::string logFolder() {
    return VLFileManager::getPathWithType(5);
}

bool open(LogFile& log, bool truncate) {
    log.file = std::fopen(VLLog::getLogFilePath().c_str(), truncate ? "w+" : "a+");
    if (log.file)
        log.openedThisRun = true;
    return log.file != nullptr;
}

void close(LogFile& log) {
    if (log.file)
        std::fclose(log.file);
    log.file = nullptr;
}

// Moves log.txt to log_backup.txt and starts an empty log.txt.
bool rotate(LogFile& log) {
    close(log);
    std::string current = VLLog::getLogFilePath();
    std::string backup = VLLog::getBackupLogFilePath();
    std::remove(backup.c_str());
    std::rename(current.c_str(), backup.c_str());
    return open(log, true);
}

const NSDateFormatter& lineDateFormatter() {
    // "hh" is the 12-hour clock without a marker, as the log has always been written.
    static const NSDateFormatter formatter("yyyy-MM-dd hh:mm:ss");
    return formatter;
}

} // namespace

std::string VLLog::getLogFilePath() {
    return logFolder() + "/log.txt";
}

std::string VLLog::getBackupLogFilePath() {
    return logFolder() + "/log_backup.txt";
}

void VLLog::setShouldWriteLog(bool shouldWrite) {
    s_shouldWriteLog.store(shouldWrite, std::memory_order_relaxed);
}

void VLLog::writeLog(std::string_view text) {
    LogFile& log = logFile();
    std::lock_guard lock(log.mutex);
    if (!log.file && !open(log, !log.openedThisRun))
        return;
    while (true) {
        if (std::fseek(log.file, 0, SEEK_END) != 0) {
            close(log);
            return;
        }
        long size = std::ftell(log.file);
        if (size <= kRotateAfterBytes)
            break;
        if (!rotate(log))
            return;
    }
    bool written = std::fwrite(text.data(), 1, text.size(), log.file) == text.size();
    if (std::fflush(log.file) != 0 || !written)
        close(log);
}

void VLLog::writeLine(const char* function, int line, std::string_view message) {
    std::string text = lineDateFormatter().stringFromDate(NSDate::date());
    text += ' ';
    text += function ? function : "";
    text += ':';
    text += std::to_string(line);
    text += ' ';
    text += message;
    text += "\r\n";
    writeLog(text);
}

void VLLog::resetForTesting() {
    LogFile& log = logFile();
    std::lock_guard lock(log.mutex);
    close(log);
    log.openedThisRun = false;
}
