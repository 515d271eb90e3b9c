#pragma once

#include <functional>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Starts fetching a page's stylesheets and script sources before the page is
// parsed, each on a transfer worker of its own, so that their round trips
// overlap the parsing instead of following it. The parser then takes what it
// asks for from here; an address the scan did not foresee is fetched when
// asked, as before. Whatever it fetched is waited for before it goes away.
class WebPreloader {
public:
    using Fetch = std::function<std::optional<std::string>(const std::string& url)>;
    // More subresources than this are fetched when the parser asks for them,
    // so a page of a thousand links cannot start a thousand transfers.
    static constexpr size_t kMaxPreloads = 8;

    explicit WebPreloader(Fetch fetch);
    ~WebPreloader();
    WebPreloader(const WebPreloader&) = delete;
    WebPreloader& operator=(const WebPreloader&) = delete;

    // The http(s) addresses of the stylesheets and script sources that html
    // (UTF-8, at pageUrl) links, in document order, each once. Comments and
    // the text of scripts and styles are skipped; <base> moves the base.
    static std::vector<std::string> subresourcesOf(std::string_view html, const std::string& pageUrl);

    // Starts fetching the first kMaxPreloads addresses.
    void start(const std::vector<std::string>& addresses);
    // What fetching url gave, waiting for it if it is still under way;
    // nothing when url was not preloaded.
    std::optional<std::optional<std::string>> take(const std::string& url);

private:
    Fetch m_fetch;
    std::map<std::string, std::shared_future<std::optional<std::string>>> m_fetches;
};

} // namespace platform
