#pragma once

#include <string>

namespace platform {

// Where the app keeps its files, in the phone platform's sandbox layout
// mapped onto the desktop. With LYRANO_HOME=<dir> everything lives in that
// one folder (tests always work this way):
//   <dir>, <dir>/Library, <dir>/Documents, <dir>/Library/Caches, <dir>/tmp
// Otherwise the XDG folders are used: Documents and Library under
// $XDG_DATA_HOME/lyrano (~/.local/share/lyrano), Caches under
// $XDG_CACHE_HOME/lyrano (~/.cache/lyrano), tmp in a private folder of the
// system temp directory. The bundle's resources are LYRANO_BUNDLE when set,
// else resources/ of the source tree the program was built from, else the
// installed copy. The environment is read on every call, so a test may point
// LYRANO_HOME elsewhere at any time. Paths carry no trailing slash.
class Sandbox {
public:
    static std::string home();
    static std::string library();
    static std::string documents();
    static std::string caches();
    static std::string tmp();
    static std::string bundleResources();
    // The user's own folders, whatever LYRANO_HOME says: the home folder
    // ($HOME, else the account's), and the configuration folder
    // ($XDG_CONFIG_HOME, else ~/.config).
    static std::string userHome();
    static std::string userConfiguration();

    // Makes home, Library, Documents, Caches and tmp where they are missing.
    // A tmp folder shared with other users must be ours, a real folder and
    // private; otherwise this fails rather than write into someone else's.
    static bool createDirectories(std::string* error = nullptr);
};

} // namespace platform

// The platform's names for the two roots the app asks for directly.
std::string NSHomeDirectory();
// Ends with "/", as the platform's does.
std::string NSTemporaryDirectory();
