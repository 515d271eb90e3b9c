/*
 * Checks the two halves of preloading a page's stylesheets and scripts: finding their addresses in
 * the HTML, and fetching them ahead of the parser. Each preloader gets a fetch function from the
 * test, so no network is used and the calls can be counted. start() hands over the addresses,
 * take() gives back what was fetched for one of them, and the destructor has to wait for fetches
 * still running.
 */
#include "platform/net/WebPreloader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using platform::WebPreloader;

TEST(WebPreloader, findsTheStylesheetsAndScriptSourcesAPageLinks) {
    struct Case {
        const char* html;
        std::vector<std::string> expected;
    };
    // The page's address is the base for relative links: "a.js" replaces the last segment and
    // gives /match/a.js, while "/web/event.css" starts at the root. A base element in the page
    // takes over that role. Links that differ only in "&amp;" against "&" are one address after
    // decoding and are listed once.
    const std::string page = "https://share.example/match/1";
    const Case cases[] = {
        {R"(<link rel="stylesheet" href="/web/event.css"><script src='a.js'></script>)",
         {"https://share.example/web/event.css", "https://share.example/match/a.js"}},
        {R"(<LINK REL="Alternate StyleSheet" HREF=x.css>)", {"https://share.example/match/x.css"}},
        {R"(<link rel="icon" href="/favicon.ico"><link rel=stylesheet>)", {}},
        {R"(<base href="https://cdn.example/s/"><link rel="stylesheet" href="a.css">)", {"https://cdn.example/s/a.css"}},
        {R"(<!-- <link rel="stylesheet" href="old.css"> --><p>1 < 2</p>)", {}},
        {R"(<script>var s = '<link rel="stylesheet" href="no.css">';</SCRIPT><style>/* <script src=no.js> */</style>)",
         {}},
        {R"(<link rel="stylesheet" href="/a.css?x=1&amp;y=2"><link rel="stylesheet" href="/a.css?x=1&y=2">)",
         {"https://share.example/a.css?x=1&y=2"}},
        {R"(<link rel="stylesheet" href="file:///etc/passwd"><script src="data:text/javascript,1"></script>)", {}},
        {R"(<link rel="stylesheet" href="/cut.css)", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebPreloader::subresourcesOf(c.html, page), c.expected) << c.html;
}

TEST(WebPreloader, fetchesEachAddressOnceAndHandsOutWhatItGot) {
    std::atomic<int> fetches = 0;
    WebPreloader preloader([&](const std::string& url) -> std::optional<std::string> {
        ++fetches;
        if (url == "https://a.example/missing.css")
            return std::nullopt;
        return "body of " + url;
    });
    std::vector<std::string> addresses = {"https://a.example/1.css", "https://a.example/missing.css",
                                          "https://a.example/1.css"};
    // With the two distinct addresses above, these go past the limit by five, so the last ones
    // must be left out.
    for (size_t i = 0; i < WebPreloader::kMaxPreloads + 3; ++i)
        addresses.push_back("https://a.example/more" + std::to_string(i) + ".js");
    preloader.start(addresses);

    EXPECT_EQ(preloader.take("https://a.example/1.css"), std::optional<std::string>("body of https://a.example/1.css"));
    // A stylesheet linked twice is taken twice.
    EXPECT_EQ(preloader.take("https://a.example/1.css"), std::optional<std::string>("body of https://a.example/1.css"));
    // The outer optional tells whether the address was preloaded at all, the inner one whether its
    // fetch brought a body. A failed fetch is thus a known answer, unlike an address that was left
    // out.
    auto missing = preloader.take("https://a.example/missing.css");
    ASSERT_TRUE(missing.has_value());
    EXPECT_FALSE(missing->has_value());
    // Past the limit, and never named: left for the parser to fetch itself.
    EXPECT_FALSE(preloader.take("https://a.example/more" + std::to_string(WebPreloader::kMaxPreloads) + ".js"));
    EXPECT_FALSE(preloader.take("https://a.example/other.css"));
    // Two of the places went to 1.css and missing.css, so more0 up to kMaxPreloads - 3 were
    // fetched. Taking each of them makes sure its fetch is over before the count is read.
    for (size_t i = 0; i + 2 < WebPreloader::kMaxPreloads; ++i)
        preloader.take("https://a.example/more" + std::to_string(i) + ".js");
    EXPECT_EQ(fetches.load(), static_cast<int>(WebPreloader::kMaxPreloads));
}

TEST(WebPreloader, waitsForAFetchNobodyTookBeforeItGoesAway) {
    std::atomic<bool> finished = false;
    {
        WebPreloader preloader([&](const std::string&) -> std::optional<std::string> {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            finished = true;
            return "late";
        });
        // Nothing takes this address, so only the preloader's destructor at the end of the block
        // can wait for the slow fetch. The flag lives outside the block because the fetch writes
        // to it until then.
        preloader.start({"https://a.example/slow.css"});
    }
    EXPECT_TRUE(finished);
}
