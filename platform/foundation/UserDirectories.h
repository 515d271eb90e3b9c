#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The user's well-known folders as the desktop names them (xdg-user-dirs):
// XDG_<NAME>_DIR from the environment, else from user-dirs.dirs in the user's
// configuration folder, which the desktop writes when the user picks another
// folder or a language with other folder names.
class UserDirectories {
public:
    // name as the file spells it ("PICTURES", "MUSIC"); none when neither the
    // environment nor the file names the folder.
    static std::optional<std::string> folder(const std::string& name);

    // The folder XDG_<name>_DIR names in the text of a user-dirs.dirs file, in
    // either form the file's writer uses: "$HOME/Path" or "/Path", in double
    // quotes, with a backslash taking the next character as it is. The last
    // line that names it wins; lines of any other form are skipped.
    static std::optional<std::string> parse(std::string_view text, const std::string& name,
                                            const std::string& home);
};

} // namespace platform
