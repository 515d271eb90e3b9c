#pragma once

#include <string>

namespace platform {

// Where the drawing layer reports bad input it refused (an image that does not
// decode, mark-up that does not parse). The last message is kept so that a
// caller can show or check the reason.
class GraphicsLog {
public:
    static void warn(const std::string& message);
    static std::string lastMessage();
    static void clear();
};

} // namespace platform
