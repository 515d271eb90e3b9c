#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <string>
#include <vector>

// What the crash handler is handed: an uncaught exception, or a made-up one
// for a fatal signal, named kSignalExceptionName and carrying the signal.
struct VLUncaughtException {
    std::string name;
    std::string reason;
    // The call-stack texts, as backtrace() gives them.
    std::vector<std::string> callStack;
    int signal = 0;
    // The exception to throw again; empty for a signal.
    std::exception_ptr exception;
};

// The last-chance alert for an uncaught exception or a fatal signal: it
// shows the reason and the call stack, keeps the main loop turning until the
// user answers "退出", then ends the process the way it was going to end.
// Nothing installs it; an installer hands it the exception on the main thread.
class VLUncaughtExceptionHandler {
public:
    static constexpr const char* kSignalExceptionName = "UncaughtExceptionHandlerSignalExceptionName";
    static constexpr const char* kTitle = "抱歉，程序出现了异常";
    static constexpr const char* kCancelButton = "退出";
    static constexpr const char* kOtherButton = "继续";

    // Shows an alert and calls clicked with the index of the button pressed
    // (0 the cancel button, 1 the other), on the main thread.
    using Presenter = std::function<void(const std::string& title, const std::string& message,
                                         const std::string& cancelButton, const std::string& otherButton,
                                         std::function<void(int index)> clicked)>;

    explicit VLUncaughtExceptionHandler(Presenter presenter);

    // The symbol texts of the current call stack, frames 4 to 8.
    static std::vector<std::string> backtrace();
    // The alert's message for exception.
    static std::string messageFor(const VLUncaughtException& exception);

    // Does not return: after the alert is dismissed the signal is raised again
    // with its default action, or the exception is thrown again.
    void handleException(const VLUncaughtException& exception);
    void alertViewClickedButtonAtIndex(int index);
    void validateAndSaveCriticalApplicationData() {}

    bool dismissed() const { return m_dismissed.load(); }

private:
    [[noreturn]] static void endAsIntended(const VLUncaughtException& exception);

    Presenter m_presenter;
    std::atomic<bool> m_dismissed{false};
};
