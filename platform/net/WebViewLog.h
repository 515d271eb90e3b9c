#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Where the web view engine reports what pages do wrong (script errors,
// stopped scripts, refused loads) and what they log. The app routes the
// lines into its own log; the last lines are kept for a look in tests.
class WebViewLog {
public:
    static void write(const std::string& line);
    static void setSink(std::function<void(const std::string&)> sink);
    static std::vector<std::string> recentLines();
    static void clear();
};

} // namespace platform
