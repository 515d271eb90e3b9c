#pragma once

#include <string>
#include <vector>

class UIApplication;

// Where an address that opens the app leads: the social SDKs' answers go
// back to their SDKs with the receivers the share wrappers registered, the
// payment return to the payment service, a sibling app's launch to the sing
// screen, and the app's own scheme to an event page or the play centre.
// Main thread.
class VLOpenURLRouter {
public:
    // The scheme table, tried in order; false for a scheme the app does not own.
    static bool openURL(UIApplication& application, const std::string& url);
    // The older entry: the Weibo redirect page goes to the Weibo SDK, any other
    // address to the QQ login handler.
    static bool handleOpenURL(const std::string& url);
    // A sibling app's launch for a song: "rid", "songname", "artist", the
    // whole query decoded before it is split. True when the sing screen opened.
    static bool openFromZuvoMusic(const std::string& query);
    // The app's own scheme: host "match" opens the event page, host "play"
    // the play centre. True when a screen opened.
    static bool handleOpenUrl(const std::string& url);

    // Every scheme the table answers, for registering with the application.
    static std::vector<std::string> schemes();
};
