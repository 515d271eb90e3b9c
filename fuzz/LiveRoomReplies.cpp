// The stream descriptor's three readers and the bottom bar's reader on any
// enter reply, signature reply or turn notice (key=value lines): nothing
// crashes, a turn notice never gives more than five pictures and no empty one.
#include "SettleRequests.h"
#include "platform/foundation/Json.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"
#include "ui/live/VLRtmpRoomInfo.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace {

// The lines of a notice as the XML reader gives them: split at the first "=", lines without one dropped.
nlohmann::json noticeFields(std::string_view text) {
    nlohmann::json fields = nlohmann::json::object();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        if (auto equals = line.find('='); equals != std::string_view::npos)
            fields[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
        start = end + 1;
    }
    return fields;
}

void checkPictures(const VLRtmpRoomInfo& info, size_t most) {
    if (info.picList.size() > most)
        std::abort();
    for (const auto& picture : info.picList)
        if (picture.empty())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto bar = std::make_shared<VLLiveRoomBottomControlBar>(CGRectMake(0, 0, 320, 60));
    std::string_view text(reinterpret_cast<const char*>(data), size);
    VLRtmpRoomInfo notice;
    notice.parseDict(noticeFields(text));
    checkPictures(notice, 5);
    notice.md5UrlIsPublish(true, "1");

    auto parsed = platform::Json::parse(text);
    if (!parsed)
        return 0;
    const nlohmann::json& reply = *parsed.value;
    VLRtmpRoomInfo entered;
    entered.parseEnterLiveDict(platform::Json::getObject(reply, "micinfo"));
    entered.parseEnterLiveDict(reply);
    checkPictures(entered, 10);
    entered.parseLiveSigDict(platform::Json::getObject(reply, "live"));
    entered.parseLiveSigDict(reply);
    entered.md5UrlIsPublish(false, "1");
    bar->updateUIWithMicInfoDict(platform::Json::getObject(reply, "micinfo"));
    bar->updateUIWithMicInfoDict(reply);
    // The bar loads the singer's photo a reply names.
    settleRequests();
    return 0;
}
