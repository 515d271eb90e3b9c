#include "platform/net/WebStyleComments.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// Where `word` next starts in `text` from `from`, letters in any case; npos when nowhere.
size_t findIgnoringCase(std::string_view text, std::string_view word, size_t from) {
    auto found = std::search(text.begin() + static_cast<long>(std::min(from, text.size())), text.end(),
                             word.begin(), word.end(), [](char a, char b) {
                                 return std::tolower(static_cast<unsigned char>(a)) ==
                                        std::tolower(static_cast<unsigned char>(b));
                             });
    return found == text.end() ? std::string_view::npos : static_cast<size_t>(found - text.begin());
}

// Whether a tag name ends at `at`: the page's parser reads "<styles>" as another element.
bool endsTagName(std::string_view page, size_t at) {
    if (at >= page.size())
        return true;
    const char c = page[at];
    return c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c));
}

} // namespace

std::string WebStyleComments::strip(std::string_view sheet) {
    std::string out;
    out.reserve(sheet.size());
    size_t at = 0;
    while (at < sheet.size()) {
        const size_t start = sheet.find("/*", at);
        if (start == std::string_view::npos)
            break;
        out.append(sheet.substr(at, start - at));
        out += ' ';
        const size_t end = sheet.find("*/", start + 2);
        at = end == std::string_view::npos ? sheet.size() : end + 2;
    }
    if (at < sheet.size())
        out.append(sheet.substr(at));
    return out;
}

std::string WebStyleComments::stripInStyleElements(std::string_view page) {
    std::string out;
    size_t at = 0;
    while (at < page.size()) {
        size_t open = findIgnoringCase(page, "<style", at);
        while (open != std::string_view::npos && !endsTagName(page, open + 6))
            open = findIgnoringCase(page, "<style", open + 6);
        const size_t body = open == std::string_view::npos ? open : page.find('>', open);
        if (body == std::string_view::npos)
            break;
        // The sheet is raw text up to the first "</style", or to the end of the page.
        const size_t close = std::min(findIgnoringCase(page, "</style", body + 1), page.size());
        out.append(page.substr(at, body + 1 - at));
        out += strip(page.substr(body + 1, close - body - 1));
        at = close;
    }
    if (at < page.size())
        out.append(page.substr(at));
    return out;
}

} // namespace platform
