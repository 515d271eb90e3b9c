#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

// The current singer's stream as the service describes it: the stream's
// address, the signature (time stamp and digest) the service made, the
// singer, and the singer's pictures for the room's slide show. Both the
// singer and the listeners open the address with a signed query.
class VLRtmpRoomInfo {
public:
    // The turn notice of the chat socket: every field anew, the pictures from empty.
    void parseDict(const nlohmann::json& dict);
    // The "live" object of the listening-signature reply: the stream and its signature only.
    void parseLiveSigDict(const nlohmann::json& dict);
    // The "micinfo" of the enter reply; its pictures are appended.
    void parseEnterLiveDict(const nlohmann::json& dict);

    // "opstr=…&tm=…&uid=…&roomid=…&Md5=…" for this user (uid) on the singer's stream.
    std::string verStrPublish(bool isPublish, const std::string& uid) const;
    // The address to open: the stream, "?" and the signed query; publishing
    // adds the connection options live=1, swfUrl and pageUrl.
    std::string md5UrlIsPublish(bool isPublish, const std::string& uid) const;

    // The page address handed to the relay as swfUrl and pageUrl: the share host's "/liveroom".
    static std::string pageUrl();

    std::string uid;
    std::string url;
    bool isPublish = false;
    int64_t tm = 0;
    std::string md5;
    std::vector<std::string> picList;

private:
    void parseStream(const nlohmann::json& dict);
    void appendPictures(const nlohmann::json& dict);
};
