#pragma once

// The question a screen asks before an action that needs a logged-in user:
// "您还没有登录，现在去登录?", whose "确定" pushes the login screen on the
// root navigation. Main thread.
class VLLoginPrompt {
public:
    // True when a user is logged in; otherwise asks the question and answers
    // false at once, whatever the user chooses later.
    static bool checkLoginState();
    static void show();

    static constexpr const char* kQuestion = "您还没有登录，现在去登录?";
};
