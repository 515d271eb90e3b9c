#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class VLAppDelegate;

// The whole program as one call, so tests start the app in process exactly
// as the lyrano executable does: it readies the foundation (signals, the
// sandbox folders, the sound device, the service's keys and hooks), installs
// every screen and service the shell reaches, then runs the application with
// VLAppDelegate until the window closes, a signal arrives or --run-for ends.
class LyranoProgram {
public:
    struct Options {
        // Quit after this many seconds of the main loop's clock.
        std::optional<double> runFor;
        // Write the last frame there as PNG when quitting.
        std::optional<std::string> snapshot;
        // Handed to the delegate's openURL after the launch.
        std::optional<std::string> url;
        // Called once the app has launched, before the main loop runs (a
        // driver of the app starts there); not set from arguments.
        std::function<void(const std::shared_ptr<VLAppDelegate>&)> afterLaunch;
    };

    // Reads "[--run-for SECONDS] [--snapshot FILE.png] [URL]"; nothing and a
    // reason in *error when the arguments are wrong.
    static std::optional<Options> parseArguments(const std::vector<std::string>& arguments,
                                                 std::string* error);

    // The exit code: 0 after a normal end, 1 when the start failed, 2 for an
    // unusable service profile or wrong arguments.
    static int run(int argc, char** argv);
    static int run(const Options& options);

    static const char* usage();

    // The steps of run() before and after the sound device, for tests that
    // start the app in process on their own device, host and clock: the
    // services the screens reach, then the launch with VLAppDelegate.
    static void installServices();
    static std::shared_ptr<VLAppDelegate> launch(const Options& options);
};
