/*
 * Checks which folders the sandbox derives from the environment and how it creates them.
 * LYRANO_HOME puts the whole tree under one root; without it the XDG variables, HOME and TMPDIR
 * decide. Each test sets the variables it relies on before asking for a path, and changes them
 * midway to see the answer follow. Folders are made inside a temporary root.
 */
#include "platform/foundation/Sandbox.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;
using platform::Sandbox;

namespace {

using testing_support::ScopedEnvironment;

TEST(Sandbox, lyranoHomeHoldsEveryFolder) {
    testing_support::TempHome root;
    ScopedEnvironment env;
    env.set("LYRANO_HOME", root.path().c_str());
    EXPECT_EQ(Sandbox::home(), root.path());
    EXPECT_EQ(NSHomeDirectory(), root.path());
    EXPECT_EQ(Sandbox::library(), root.path() + "/Library");
    EXPECT_EQ(Sandbox::documents(), root.path() + "/Documents");
    EXPECT_EQ(Sandbox::caches(), root.path() + "/Library/Caches");
    EXPECT_EQ(Sandbox::tmp(), root.path() + "/tmp");
    // The NS function ends its path with a slash, while Sandbox::tmp() does not.
    EXPECT_EQ(NSTemporaryDirectory(), root.path() + "/tmp/");
    std::string error;
    ASSERT_TRUE(Sandbox::createDirectories(&error)) << error;
    for (const std::string& folder :
         {Sandbox::library(), Sandbox::documents(), Sandbox::caches(), Sandbox::tmp()})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
}

TEST(Sandbox, xdgFoldersWithoutLyranoHome) {
    testing_support::TempHome root;
    ScopedEnvironment env;
    env.set("LYRANO_HOME", nullptr);
    env.set("HOME", (root.path() + "/user").c_str());
    env.set("TMPDIR", root.path().c_str());
    env.set("XDG_DATA_HOME", (root.path() + "/data").c_str());
    env.set("XDG_CACHE_HOME", (root.path() + "/cache").c_str());
    // The user id in the name keeps users who share one TMPDIR apart.
    std::string privateTmp = root.path() + "/lyrano-" + std::to_string(getuid());
    EXPECT_EQ(Sandbox::home(), root.path() + "/data/lyrano");
    EXPECT_EQ(Sandbox::documents(), root.path() + "/data/lyrano/Documents");
    EXPECT_EQ(Sandbox::library(), root.path() + "/data/lyrano/Library");
    // Here the caches lie under the cache root, not inside Library as they do with LYRANO_HOME.
    EXPECT_EQ(Sandbox::caches(), root.path() + "/cache/lyrano");
    EXPECT_EQ(Sandbox::tmp(), privateTmp);

    // Unset or relative XDG values fall back to the folders under HOME.
    env.set("XDG_DATA_HOME", nullptr);
    // One variable is unset and the other relative, so each fallback is seen once.
    env.set("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(Sandbox::documents(), root.path() + "/user/.local/share/lyrano/Documents");
    EXPECT_EQ(Sandbox::caches(), root.path() + "/user/.cache/lyrano");

    std::string error;
    ASSERT_TRUE(Sandbox::createDirectories(&error)) << error;
    struct stat info {};
    ASSERT_EQ(stat(privateTmp.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving 0700: access for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(Sandbox, refusesATmpFolderThatIsALinkOrOpenToOthers) {
    testing_support::TempHome root;
    ScopedEnvironment env;
    env.set("LYRANO_HOME", nullptr);
    env.set("HOME", root.path().c_str());
    env.set("TMPDIR", root.path().c_str());
    fs::path planted = fs::path(root.path()) / ("lyrano-" + std::to_string(getuid()));
    fs::create_directory(fs::path(root.path()) / "elsewhere");
    // The link leads to a real directory, so a check that followed links would accept it.
    fs::create_directory_symlink(fs::path(root.path()) / "elsewhere", planted);
    std::string error;
    EXPECT_FALSE(Sandbox::createDirectories(&error));
    EXPECT_NE(error.find("not a private folder"), std::string::npos) << error;

    // Removes the link only; the folder it points to stays.
    fs::remove(planted);
    fs::create_directory(planted);
    // Set explicitly, because the mode of a newly created folder depends on the umask. A real
    // folder that is too open is narrowed to the owner and accepted, unlike the link above.
    fs::permissions(planted, fs::perms::all);
    EXPECT_TRUE(Sandbox::createDirectories(&error)) << error;
    EXPECT_EQ(fs::status(planted).permissions(), fs::perms::owner_all);
}

TEST(Sandbox, bundleIsOverriddenForTests) {
    ScopedEnvironment env;
    env.set("LYRANO_BUNDLE", "/some/bundle");
    EXPECT_EQ(Sandbox::bundleResources(), "/some/bundle");
    env.set("LYRANO_BUNDLE", nullptr);
    // Only the ending is compared, since the default location is not fixed by the test.
    EXPECT_TRUE(Sandbox::bundleResources().ends_with("resources")) << Sandbox::bundleResources();
}

} // namespace
