/*
 * Checks the text, the buttons and the final act of the handler for uncaught failures. A presenter
 * replaces the system alert and answers through the main run loop, first with continue and then
 * with quit, while handleException is still waiting. The two tests that end the process run in a
 * child, so what they learn travels back through stderr and the way the child ended. The others
 * press the buttons directly or look at plain return values.
 */
#include "base/Tools/VLUncaughtExceptionHandler.h"
#include "base/Tools/VLLog.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

struct ShownAlert {
    std::string title;
    std::string message;
    std::string cancelButton;
    std::string otherButton;
};

// Stands in for the system alert: records what is shown, then answers
// "继续" on one pass of the loop and "退出" on a later one, telling stderr
// whether the handler was still waiting after the first answer.
VLUncaughtExceptionHandler::Presenter answeringPresenter(ShownAlert* shown,
                                                         VLUncaughtExceptionHandler** handler) {
    // Both captures are pointers because the presenter is built before the handler it reports on.
    // The caller fills in the handler's address after construction and before any alert is shown,
    // and both targets must outlive the loop passes below.
    return [shown, handler](const std::string& title, const std::string& message, const std::string& cancel,
                            const std::string& other, std::function<void(int)> clicked) {
        if (shown)
            *shown = {title, message, cancel, other};
        auto& loop = platform::RunLoop::main();
        // Posted, not called on the spot, so the answer arrives after the presenter has returned
        // and the handler has begun to wait.
        loop.post([clicked, handler] {
            clicked(1);
            std::fprintf(stderr, "after continue dismissed=%d\n", (*handler)->dismissed() ? 1 : 0);
        });
        // The delay puts quit after continue, so the line printed above reports the state between
        // the two answers.
        loop.scheduleAfter(0.002, [clicked] { clicked(0); });
    };
}

VLUncaughtException signalException(int signal) {
    VLUncaughtException exception;
    exception.name = VLUncaughtExceptionHandler::kSignalExceptionName;
    exception.reason = "Signal " + std::to_string(signal) + " was raised.";
    exception.signal = signal;
    // Taken from the real stack of the caller, so its text varies from run to run and no test
    // compares it.
    exception.callStack = VLUncaughtExceptionHandler::backtrace();
    return exception;
}

} // namespace

TEST(VLUncaughtExceptionHandler, backtraceKeepsAtMostFiveFrames) {
    auto frames = VLUncaughtExceptionHandler::backtrace();
    EXPECT_LE(frames.size(), 5u);
    EXPECT_FALSE(frames.empty());
}

TEST(VLUncaughtExceptionHandler, alertShowsTheReasonAndTheCallStack) {
    VLUncaughtException exception;
    exception.reason = "boom";
    exception.callStack = {"frame a", "frame b"};
    // The expected text is the advice, a blank line, the heading, the reason, then one frame per
    // line with no newline after the last.
    EXPECT_EQ(VLUncaughtExceptionHandler::messageFor(exception),
              "如果点击继续，程序有可能会出现其他的问题，建议您还是点击退出按钮并重新打开\n\n异常原因如下:"
              "\nboom\nframe "
              "a\nframe b");
}

TEST(VLUncaughtExceptionHandler, continueLogsAndKeepsTheAlertWaiting) {
    VLLog::resetForTesting();
    VLLog::setShouldWriteLog(true);
    // No presenter is needed, since the buttons are pressed directly and no alert is shown.
    VLUncaughtExceptionHandler handler(nullptr);
    // Index 1 is continue and must leave the alert waiting; index 0 is quit and ends the wait.
    handler.alertViewClickedButtonAtIndex(1);
    EXPECT_FALSE(handler.dismissed());
    handler.alertViewClickedButtonAtIndex(0);
    EXPECT_TRUE(handler.dismissed());
    VLLog::setShouldWriteLog(false);
    VLLog::resetForTesting();
    std::ifstream in(VLLog::getLogFilePath());
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("ssssssss"), std::string::npos);
}

TEST(VLUncaughtExceptionHandlerDeathTest, signalEndsByThatSignalOnceTheUserQuits) {
    // The block runs in a child process, which SIGSEGV must really kill: a handler that swallowed
    // the signal or left through exit() would fail the check. The pattern also needs dismissed=0
    // after the first answer.
    EXPECT_EXIT(
        {
            ShownAlert shown;
            VLUncaughtExceptionHandler* self = nullptr;
            VLUncaughtExceptionHandler handler(answeringPresenter(&shown, &self));
            self = &handler;
            std::fprintf(stderr, "title=%s cancel=%s other=%s\n", VLUncaughtExceptionHandler::kTitle,
                         VLUncaughtExceptionHandler::kCancelButton, VLUncaughtExceptionHandler::kOtherButton);
            handler.handleException(signalException(SIGSEGV));
        },
        testing::KilledBySignal(SIGSEGV),
        "title=抱歉，程序出现了异常 cancel=退出 other=继续\nafter continue dismissed=0");
}

TEST(VLUncaughtExceptionHandlerDeathTest, exceptionIsThrownAgainOnceTheUserQuits) {
    // In the pattern the bars are escaped, because a bare one would mean "or" and let a partial
    // match pass.
    EXPECT_EXIT(
        {
            ShownAlert shown;
            VLUncaughtExceptionHandler* self = nullptr;
            VLUncaughtExceptionHandler handler(answeringPresenter(&shown, &self));
            self = &handler;
            VLUncaughtException exception;
            exception.name = "NSRangeException";
            exception.reason = "index 3 beyond bounds";
            exception.exception = std::make_exception_ptr(std::out_of_range("index 3 beyond bounds"));
            try {
                handler.handleException(exception);
            } catch (const std::out_of_range& error) {
                // Printed inside the child because its copy of shown is never visible to the
                // parent.
                std::fprintf(stderr, "shown %s|%s|%s rethrown %s\n", shown.title.c_str(),
                             shown.cancelButton.c_str(), shown.otherButton.c_str(), error.what());
                // Code 3 marks the path where the exception came back out; a handler that simply
                // returned would reach the 0 below and fail. _Exit skips destructors, and stderr
                // is unbuffered, so the printed line is not lost.
                std::_Exit(3);
            }
            std::_Exit(0);
        },
        testing::ExitedWithCode(3),
        "after continue dismissed=0\nshown 抱歉，程序出现了异常\\|退出\\|继续 rethrown index 3");
}
