/*
 * Checks that what a maker produces for a key is kept, so a second path asked for with that key
 * gets the same bytes without another run. CountingMake supplies the maker: its callback writes a
 * fixed text and counts its runs, and the tests set that count against what write returned. The
 * callback holds a pointer to its struct, so the struct has to outlive it.
 */
#include "devservice/content/MadeMedia.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::string contentOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Writes text to the path it is given and counts its runs.
struct CountingMake {
    std::string text;
    int runs = 0;

    content::MadeMedia::Make make() {
        return [this](const std::string& path, std::string& error) {
            ++runs;
            std::ofstream file(path, std::ios::binary);
            if (!(file << text)) {
                error = "cannot write " + path;
                return false;
            }
            return true;
        };
    }
};

TEST(MadeMediaTest, aKeyIsMadeOnceAndItsBytesServeEveryLaterPath) {
    testing_support::TempHome home;
    // The explicit length of 10 keeps the zero byte and the five letters after it; built from the
    // bare literal, the string would end at "tone".
    CountingMake tune{std::string("tone\0bytes", 10)};
    std::string error;
    ASSERT_TRUE(content::MadeMedia::write(home.path() + "/a.m4a", "test tune once", tune.make(), error))
        << error;
    ASSERT_TRUE(content::MadeMedia::write(home.path() + "/b.m4a", "test tune once", tune.make(), error))
        << error;
    EXPECT_EQ(tune.runs, 1);
    EXPECT_EQ(contentOf(home.path() + "/b.m4a"), tune.text);

    CountingMake other{"another"};
    ASSERT_TRUE(content::MadeMedia::write(home.path() + "/c.m4a", "test tune other", other.make(), error));
    EXPECT_EQ(other.runs, 1);
    EXPECT_EQ(contentOf(home.path() + "/c.m4a"), "another");
}

TEST(MadeMediaTest, aFailedMakeIsTriedAgainAndAnUnwritablePathFails) {
    testing_support::TempHome home;
    CountingMake movie{"movie"};
    std::string error;
    EXPECT_FALSE(content::MadeMedia::write(home.path() + "/none/a.mp4", "test movie", movie.make(), error));
    EXPECT_FALSE(error.empty());
    ASSERT_TRUE(content::MadeMedia::write(home.path() + "/a.mp4", "test movie", movie.make(), error))
        << error;
    EXPECT_EQ(movie.runs, 2);

    error.clear();
    EXPECT_FALSE(content::MadeMedia::write(home.path() + "/none/b.mp4", "test movie", movie.make(), error));
    // The count stays at 2, so the maker did not run for this path and the message has to come
    // from write itself.
    EXPECT_EQ(error, "cannot write " + home.path() + "/none/b.mp4");
    EXPECT_EQ(movie.runs, 2);
}

} // namespace
