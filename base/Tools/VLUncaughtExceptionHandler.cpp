/*
 * Holds a failing process open long enough to show an alert, then lets it fail. handleException
 * presents the message and turns the main loop until m_dismissed is set by the button callback.
 * Only then are the default signal actions restored and the failure repeated.
 */
#include "base/Tools/VLUncaughtExceptionHandler.h"

#include "base/Tools/VLLog.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/RunLoop.h"

#include <execinfo.h>
#include <signal.h>

#include <cstdlib>
#include <stdexcept>

namespace {

// The innermost 4 frames are dropped and at most 5 kept, so 9 are captured; a stack of 6 gives 2
// texts, and one of 4 or fewer gives none.
constexpr int kSkippedFrames = 4;
constexpr int kKeptFrames = 5;
constexpr double kPassSeconds = 0.001;
constexpr int kFatalSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += "\n";
        text += line;
    }
    return text;
}

} // namespace

VLUncaughtExceptionHandler::VLUncaughtExceptionHandler(Presenter presenter)
    : m_presenter(std::move(presenter)) {}

std::vector<std::string> VLUncaughtExceptionHandler::backtrace() {
    void* frames[kSkippedFrames + kKeptFrames] = {};
    const int count = ::backtrace(frames, kSkippedFrames + kKeptFrames);
    std::vector<std::string> texts;
    if (count <= kSkippedFrames)
        return texts;
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return texts;
    for (int i = kSkippedFrames; i < count; ++i)
        texts.emplace_back(symbols[i]);
    // backtrace_symbols returns one allocated block that also holds the texts, so a single free is
    // enough, and it must follow the copying.
    std::free(symbols);
    return texts;
}

std::string VLUncaughtExceptionHandler::messageFor(const VLUncaughtException& exception) {
    return platform::FormatString(
        "如果点击继续，程序有可能会出现其他的问题，建议您还是点击退出按钮并重新打开\n\n"
        "异常原因如下:\n%@\n%@",
        exception.reason, joined(exception.callStack));
}

void VLUncaughtExceptionHandler::handleException(const VLUncaughtException& exception) {
    validateAndSaveCriticalApplicationData();
    if (m_presenter) {
        // The callback captures this, so the handler must stay alive as long as the alert can call
        // it.
        m_presenter(kTitle, messageFor(exception), kCancelButton, kOtherButton,
                    [this](int index) { alertViewClickedButtonAtIndex(index); });
    }
    // The loop keeps turning so the alert can be answered; "继续" leaves
    // the app running in this pass.
    platform::RunLoop& loop = platform::RunLoop::main();
    while (!m_dismissed.load())
        loop.runUntil([this] { return m_dismissed.load(); }, kPassSeconds);

    std::set_terminate(nullptr);
    struct sigaction defaultAction = {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    // Without this, the raise in endAsIntended could enter an installed handler again instead of
    // ending the process.
    for (int signal : kFatalSignals)
        sigaction(signal, &defaultAction, nullptr);
    endAsIntended(exception);
}

void VLUncaughtExceptionHandler::alertViewClickedButtonAtIndex(int index) {
    // Only index 0 sets the flag; index 1 just logs, and the loop in handleException goes on
    // turning.
    if (index == 0)
        m_dismissed.store(true);
    else if (index == 1)
        VLLOG("ssssssss");
}

void VLUncaughtExceptionHandler::endAsIntended(const VLUncaughtException& exception) {
    if (exception.name == kSignalExceptionName) {
        raise(exception.signal);
        // A signal whose default action does not end the process.
        std::_Exit(128 + exception.signal);
    }
    // Throwing the captured pointer again keeps the original type; the runtime_error below carries
    // only the reason text.
    if (exception.exception)
        std::rethrow_exception(exception.exception);
    throw std::runtime_error(exception.reason);
}
