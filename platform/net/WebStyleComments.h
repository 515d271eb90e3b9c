#pragma once

#include <string>
#include <string_view>

namespace platform {

// Style sheet comments taken out before the layout engine sees a sheet. The
// engine removes comments by itself, but an unended one at the start of a
// sheet made its removal loop for ever (and one that closes a "/" and "*"
// around it starts a comment anew). Here each comment becomes one space, so
// that no new "/*" forms, and one without an end runs to the end of the sheet.
class WebStyleComments {
public:
    // A style sheet without its comments.
    static std::string strip(std::string_view sheet);
    // A page whose <style> elements hold their sheets without comments; the
    // rest of the page is as it was.
    static std::string stripInStyleElements(std::string_view page);
};

} // namespace platform
