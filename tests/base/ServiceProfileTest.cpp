/*
 * These tests check how a service profile maps role names to hosts and constant names to texts.
 * The bundled profile is examined for completeness and form, while small profiles built from text,
 * from a file path or through an environment variable show parsing and error behaviour. The
 * current profile is shared by the whole process, so a change to the environment takes effect
 * through reload(), and the fixture undoes it after each test.
 */
#include "base/ServiceProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

// The lambda takes an unsigned char because the character tests are undefined for negative values,
// which a plain char can hold. An empty text passes, so callers have to check the length
// separately.
bool allOf(const std::string& text, int (*test)(int)) {
    return std::all_of(text.begin(), text.end(), [test](unsigned char c) { return test(c) != 0; });
}

int isLowerOrDigit(int c) {
    return std::islower(c) || std::isdigit(c);
}

class ServiceProfileTest : public ::testing::Test {
protected:
    // The variable has to go before the reload; in the other order the reload would still find the
    // profile that a test had named.
    void TearDown() override {
        unsetenv("LYRANO_SERVICE_PROFILE");
        ServiceProfile::reload();
    }
};

TEST_F(ServiceProfileTest, bundledProfileNamesEveryRoleOnItsOwnTestHostOnLoopback) {
    auto profile = ServiceProfile::current();
    ASSERT_TRUE(profile->loadError().empty()) << profile->loadError();
    const char* roles[] = {"api",           "api_test",         "pay",
                           "pay_test",      "receipt",          "login",
                           "login_test",    "live_room",        "live_room_test",
                           "space",         "user_percent",     "config",
                           "share",         "artist_picture",   "feedback",
                           "log_collector", "account_zone",     "song_server",
                           "lyric_server",  "statistics",       "image",
                           "weibo_api",     "login_fallback_1", "login_fallback_2"};
    std::vector<std::string> hosts;
    for (const char* role : roles) {
        auto host = profile->host(role);
        // Stops at the first role without a host, since the checks below would only repeat that
        // failure for an empty name.
        ASSERT_FALSE(host.empty()) << role;
        EXPECT_TRUE(host.host.ends_with(".test")) << role;
        EXPECT_TRUE(profile->mapsToLoopback(role)) << role;
        hosts.push_back(host.host);
    }
    // adjacent_find compares neighbours only, so equal names must first be brought together by
    // sorting.
    std::sort(hosts.begin(), hosts.end());
    EXPECT_EQ(std::adjacent_find(hosts.begin(), hosts.end()), hosts.end()) << "two roles share a host name";
    EXPECT_EQ(profile->host("pay_test").port, 8180);
    EXPECT_EQ(profile->host("feedback").port, 8080);
    EXPECT_EQ(profile->host("receipt").scheme, "https");
}

// Only the length and the kind of characters are checked, not the values, so a constant can be
// exchanged for another of the same form without touching this test.
TEST_F(ServiceProfileTest, bundledConstantsHaveTheFormsTheServiceExpects) {
    auto profile = ServiceProfile::current();
    struct Case {
        const char* name;
        size_t length;
        int (*charset)(int);
    };
    const Case cases[] = {
        {"sign_constant", 13, isLowerOrDigit},
        {"reward_salt", 17, ::islower},
        {"report_salt", 19, ::isgraph},
        {"error_log_salt", 15, ::islower},
        {"config_key", 8, ::isgraph},
        {"live_room_constant", 25, ::isgraph},
        {"picture_key_prefix", 15, ::isgraph},
        {"song_cipher_key", 8, ::islower},
        {"lrcx_key", 7, ::isgraph},
        {"qq_app_id", 9, ::isdigit},
        {"weibo_app_key", 10, ::isdigit},
    };
    for (const auto& c : cases) {
        std::string value = profile->constant(c.name);
        // This also catches an empty value, which the character check below would accept.
        EXPECT_EQ(value.size(), c.length) << c.name;
        EXPECT_TRUE(allOf(value, c.charset)) << c.name;
    }
}

TEST_F(ServiceProfileTest, baseLeavesOutOnlyTheSchemesDefaultPort) {
    struct Case {
        ServiceProfile::Host host;
        const char* expected;
    };
    const Case cases[] = {
        {{"http", "a.test", 80}, "http://a.test"},
        {{"https", "a.test", 443}, "https://a.test"},
        {{"http", "a.test", 8180}, "http://a.test:8180"},
        {{"https", "a.test", 80}, "https://a.test:80"},
        {{"http", "", 80}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.host.base(), c.expected);
}

// The rows cover empty text, broken JSON, a wrong top-level type, a wrong type for "roles" and a
// scheme other than http or https. A profile object comes back in each case, and its lookups give
// empty results, so callers need no null check.
TEST_F(ServiceProfileTest, brokenOrOddProfilesGiveAClearErrorAndNoHosts) {
    const char* texts[] = {"", "{", "[1,2]", "{\"roles\":[]}",
                           "{\"roles\":{\"api\":{\"scheme\":\"ftp\",\"host\":\"x\"}}}"};
    for (const char* text : texts) {
        auto profile = ServiceProfile::fromText(text);
        EXPECT_TRUE(profile->host("api").empty()) << text;
        EXPECT_EQ(profile->baseUrl("api"), "") << text;
        EXPECT_EQ(profile->constant("sign_constant"), "") << text;
    }
    EXPECT_FALSE(ServiceProfile::fromText("{")->loadError().empty());
    EXPECT_NE(ServiceProfile::fromFile("/nonexistent/profile.json")->loadError().find("cannot open"),
              std::string::npos);
}

TEST_F(ServiceProfileTest, environmentNamesAnotherProfile) {
    // LYRANO_HOME has to be set for this test, because building a string from a null pointer is
    // undefined.
    std::string path = std::string(std::getenv("LYRANO_HOME")) + "/other-profile.json";
    // The stream is a temporary, closed at the end of this statement, so the whole text is in the
    // file before the reload below reads it.
    std::ofstream(path) << R"({"roles":{"api":{"scheme":"http","host":"elsewhere.test","port":9}},
                              "resolve":{"elsewhere.test":"10.0.0.9"},"ca_bundle":"/x/ca.pem",
                              "constants":{"song_cipher_expansion_entry":4}})";
    setenv("LYRANO_SERVICE_PROFILE", path.c_str(), 1);
    ServiceProfile::reload();
    auto profile = ServiceProfile::current();
    EXPECT_EQ(profile->baseUrl("api"), "http://elsewhere.test:9");
    EXPECT_FALSE(profile->mapsToLoopback("api"));
    EXPECT_EQ(profile->caBundle(), "/x/ca.pem");
    // The JSON holds the number 4, yet constants are handed out as text.
    EXPECT_EQ(profile->constant("song_cipher_expansion_entry"), "4");
}

} // namespace
