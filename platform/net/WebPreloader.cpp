/*
 * Scans HTML for the stylesheets and scripts it links and fetches them on transfer workers ahead
 * of the parser. subresourcesOf() goes from one "<" to the next and reads each tag, start() gives
 * each address a promise for a worker to fulfil, and take() waits on the matching future. Workers
 * use the fetch function and their own promise but never the map, which therefore has no lock and
 * belongs to the calling thread.
 */
#include "platform/net/WebPreloader.h"

#include "platform/net/TransferWorkers.h"
#include "platform/net/WebDocumentContainer.h"
#include "platform/net/WebPage.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace platform {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string lower(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Where the first case-insensitive occurrence of needle (lower case) starts at
// or after from; npos when there is none.
size_t findCaseless(std::string_view text, std::string_view needle, size_t from) {
    // The start is clamped to the length, so a from past the end finds nothing instead of forming
    // an iterator out of range. Only the text is lowered, hence the demand on needle.
    auto at = std::search(text.begin() + static_cast<std::ptrdiff_t>(std::min(from, text.size())), text.end(),
                          needle.begin(), needle.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return at == text.end() ? std::string_view::npos : static_cast<size_t>(at - text.begin());
}

// The one character reference addresses carry in practice; the parser undoes
// every reference, so an address with others is simply not foreseen.
std::string unescapeAmpersands(std::string value) {
    // The search resumes after the ampersand it kept, so one that was escaped twice loses only one
    // layer.
    for (size_t at = value.find("&amp;"); at != std::string::npos; at = value.find("&amp;", at + 1))
        value.erase(at + 1, 4);
    return value;
}

// One start tag: its lower-case name, its attributes (names lower case) and
// where it ends. The scan is forgiving: a tag left open ends the text.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attributes;
    // Stays npos when the tag is never closed, which tells the caller to stop scanning.
    size_t end = std::string_view::npos;
};

// Expects at to point at "<". The slash of a closing tag ends the name at once, so such a tag
// comes back with an empty name and matches none of the names the caller looks for.
Tag readTag(std::string_view html, size_t at) {
    Tag tag;
    size_t i = at + 1;
    while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '/')
        ++i;
    tag.name = lower(html.substr(at + 1, i - at - 1));
    while (i < html.size() && html[i] != '>') {
        if (isSpace(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        size_t nameStart = i;
        // Each round moves forward: a stray "=" gives an empty name here but is then stepped over
        // as the sign before a value.
        while (i < html.size() && !isSpace(html[i]) && html[i] != '=' && html[i] != '>')
            ++i;
        std::string name = lower(html.substr(nameStart, i - nameStart));
        std::string value;
        if (i < html.size() && html[i] == '=') {
            ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                // A quoted value is skipped as a whole, so a ">" inside it does not end the tag.
                size_t close = html.find(html[i], i + 1);
                if (close == std::string_view::npos)
                    return tag;
                value = html.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                // Slashes belong to an unquoted value, so href=/a/b.css is read in full.
                size_t valueStart = i;
                while (i < html.size() && !isSpace(html[i]) && html[i] != '>')
                    ++i;
                value = html.substr(valueStart, i - valueStart);
            }
        }
        // emplace keeps the first of two attributes with the same name, as HTML parsers do.
        tag.attributes.emplace(std::move(name), unescapeAmpersands(std::move(value)));
    }
    if (i < html.size())
        tag.end = i + 1;
    return tag;
}

} // namespace

WebPreloader::WebPreloader(Fetch fetch) : m_fetch(std::move(fetch)) {}

WebPreloader::~WebPreloader() {
    // The fetches use m_fetch and what it holds: none may outlive this.
    for (auto& [url, fetched] : m_fetches)
        fetched.wait();
}

std::vector<std::string> WebPreloader::subresourcesOf(std::string_view html, const std::string& pageUrl) {
    std::vector<std::string> found;
    auto add = [&](const std::string& base, const std::string& reference) {
        if (reference.empty())
            return;
        std::string url = WebDocumentContainer::resolveAgainst(base, reference);
        if (WebPage::isHttpUrl(url) && std::find(found.begin(), found.end(), url) == found.end())
            found.push_back(url);
    };
    // Changes as the scan meets base tags: links before one resolve against the old base, links
    // after it against the new one.
    std::string base = pageUrl;
    size_t at = html.find('<');
    while (at != std::string_view::npos) {
        if (html.substr(at, 4) == "<!--") {
            size_t close = html.find("-->", at + 4);
            // An unclosed comment sets the position to npos and so ends the scan.
            at = close == std::string_view::npos ? close : html.find('<', close + 3);
            continue;
        }
        Tag tag = readTag(html, at);
        if (tag.end == std::string_view::npos)
            break;
        auto attribute = [&](const char* name) {
            auto it = tag.attributes.find(name);
            return it == tag.attributes.end() ? std::string() : it->second;
        };
        size_t next = tag.end;
        // A substring match, so a rel of "alternate stylesheet" counts as well.
        if (tag.name == "link" && lower(attribute("rel")).find("stylesheet") != std::string::npos)
            add(base, attribute("href"));
        else if (tag.name == "base" && !attribute("href").empty())
            base = WebDocumentContainer::resolveAgainst(base, attribute("href"));
        else if (tag.name == "script")
            add(base, attribute("src"));
        if (tag.name == "script" || tag.name == "style") {
            // Their text is not markup: a "<link" inside it links nothing.
            next = findCaseless(html, "</" + tag.name, tag.end);
            // An unclosed script or style swallows the rest of the text, so no further links can
            // follow.
            if (next == std::string_view::npos)
                break;
        }
        at = html.find('<', next);
    }
    return found;
}

void WebPreloader::start(const std::vector<std::string>& addresses) {
    for (const std::string& url : addresses) {
        // Nothing is ever erased from the map, so the cap covers all calls on this object
        // together.
        if (m_fetches.size() >= kMaxPreloads)
            break;
        if (m_fetches.count(url))
            continue;
        auto promise = std::make_shared<std::promise<std::optional<std::string>>>();
        // The future is in the map before the worker starts, so the destructor waits for this
        // fetch however early it runs. It is a shared one so that take() can be asked for the same
        // address again.
        m_fetches.emplace(url, promise->get_future().share());
        TransferWorkers::shared().run([this, url, promise] {
            // A fetch that throws counts as a failed one. Leaving the promise unset would make
            // get() throw in take() instead.
            try {
                promise->set_value(m_fetch(url));
            } catch (...) {
                promise->set_value(std::nullopt);
            }
        });
    }
}

std::optional<std::optional<std::string>> WebPreloader::take(const std::string& url) {
    auto it = m_fetches.find(url);
    if (it == m_fetches.end())
        return std::nullopt;
    return it->second.get();
}

} // namespace platform
