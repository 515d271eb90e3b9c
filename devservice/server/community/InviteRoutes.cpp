/*
 * Answers an invitation link with a small HTML page showing the inviter's uid and the source. The
 * "s" parameter is cut from the raw request target, Base64-decoded and split into fields, and the
 * two shown values are escaped before they enter the markup. A parameter that doesn't decode gets
 * a 400 page instead.
 */
#include "devservice/server/community/InviteRoutes.h"

#include "devservice/server/DevService.h"
#include "devservice/server/WireText.h"

#include <map>

namespace devservice {

namespace {

// The value of "s" in a raw query, taken as sent.
std::string rawParameter(const std::string& target, const std::string& name) {
    const size_t query = target.find('?');
    if (query == std::string::npos)
        return {};
    size_t start = query + 1;
    while (start < target.size()) {
        size_t end = target.find('&', start);
        if (end == std::string::npos)
            end = target.size();
        const std::string piece = target.substr(start, end - start);
        // The name must match together with its "=", at the start of the piece, and the first
        // match wins. For "/downRewriteC?s=dWlkPTE=" this returns "dWlkPTE=" with its padding,
        // which decodes to "uid=1".
        if (piece.rfind(name + "=", 0) == 0)
            return piece.substr(name.size() + 1);
        start = end + 1;
    }
    return {};
}

std::map<std::string, std::string> fieldsOf(const std::string& text) {
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string piece = text.substr(start, end - start);
        // Splitting at the first "=" keeps later ones in the value: "source=a=b" gives "a=b". A
        // piece without "=" is dropped, and a repeated name keeps its last value.
        const size_t equals = piece.find('=');
        if (equals != std::string::npos)
            fields[piece.substr(0, equals)] = piece.substr(equals + 1);
        start = end + 1;
    }
    return fields;
}

// Working character by character means that the "&" of an entity just written isn't escaped again.
std::string htmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void invitePage(const httplib::Request& request, httplib::Response& response) {
    auto decoded = WireText::base64Decode(rawParameter(request.target, "s"));
    if (!decoded) {
        response.status = 400;
        response.set_content("<html><body><p>邀请链接无效</p></body></html>", "text/html; charset=utf-8");
        return;
    }
    auto fields = fieldsOf(*decoded);
    // Looking up an absent field yields an empty string, so its span stays empty.
    response.set_content("<html><body><h1>澜韵</h1><p>uid: <span id=\"uid\">" + htmlEscaped(fields["uid"]) +
                             "</span></p><p>source: <span id=\"source\">" + htmlEscaped(fields["source"]) +
                             "</span></p></body></html>",
                         "text/html; charset=utf-8");
}

} // namespace

void InviteRoutes::install(DevService& service) {
    service.addRoute({"invite", "/downRewriteC", invitePage});
}

} // namespace devservice
