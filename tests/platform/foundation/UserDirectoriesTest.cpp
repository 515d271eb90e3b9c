/*
 * Checks how a user folder such as Pictures is looked up, first in the parser alone and then
 * through the environment and the settings file. The parser gets the file's text, a key and a home
 * path, so its cases need no disk. The lookup test adds one source at a time and expects each
 * answer to change at once, which rules out remembering an earlier result.
 */
#include "platform/foundation/UserDirectories.h"
#include "support/ScopedEnvironment.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

using platform::UserDirectories;

namespace {

TEST(UserDirectories, readsTheFolderInEveryFormTheDesktopWrites) {
    struct Case {
        const char* file;
        std::optional<std::string> folder;
    };
    // The accepted forms show the rules: a trailing slash is dropped, \" and \$ lose their
    // backslash, CRLF endings are tolerated, and of two assignments the later one wins, so Old
    // then New gives /home/lin/New.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/lin/Bilder"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
         "XDG_PICTURES_DIR=\"$HOME/图片\"\n",
         "/home/lin/图片"},
        {"  XDG_PICTURES_DIR = \"/srv/photos/\"  # shared\n", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Best\\\" \\$Shots\"\n", "/home/lin/My \"Best\" $Shots"},
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", "/home/lin"},
        {"XDG_PICTURES_DIR=\"$HOME/Old\"\r\nXDG_PICTURES_DIR=\"$HOME/New\"\r\n", "/home/lin/New"},
        // Forms the writer never uses name no folder.
        {"# XDG_PICTURES_DIR=\"$HOME/Commented\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=$HOME/Unquoted\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/Unclosed\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
        {"XDG_PICTURES_DIRS=\"$HOME/Other\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt},
        {"", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/x\\", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The key is the bare middle of the variable name: PICTURES stands for XDG_PICTURES_DIR.
        EXPECT_EQ(UserDirectories::parse(c.file, "PICTURES", "/home/lin"), c.folder);
    }
}

// The environment first, then the file in the user's configuration folder.
TEST(UserDirectories, theEnvironmentWinsOverTheFile) {
    testing_support::TempHome home;
    testing_support::ScopedEnvironment env;
    env.set("HOME", home.path().c_str());
    env.set("XDG_CONFIG_HOME", (home.path() + "/settings").c_str());
    env.set("XDG_PICTURES_DIR", nullptr);
    EXPECT_EQ(UserDirectories::folder("PICTURES"), std::nullopt);
    std::filesystem::create_directories(home.path() + "/settings");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the next lookup reads it.
    std::ofstream(home.path() + "/settings/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n";
    EXPECT_EQ(UserDirectories::folder("PICTURES"), home.path() + "/Fotos");
    env.set("XDG_PICTURES_DIR", "/mnt/camera");
    EXPECT_EQ(UserDirectories::folder("PICTURES"), "/mnt/camera");
}

} // namespace
