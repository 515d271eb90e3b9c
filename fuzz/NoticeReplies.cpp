// Any reply text read as the announcement list and as a notice list of every
// kind: each dictionary becomes an announcement and a notice, and every row
// text of the lists comes out of it; a work name in the gift row is never
// cut inside a character, and the cut one is never longer than the name.
#include "base/model/MessageInfo.h"
#include "platform/graphics/Utf16.h"
#include "ui/messages/AnnounceInfo.h"
#include "ui/messages/VLMessageRowTexts.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void rows(const nlohmann::json& element) {
    AnnounceInfo::parseWithAnnounceDictionary(element);
    if (!element.is_object())
        return;
    auto notice = MessageInfo::initWithDictionary(element);
    for (int32_t kind : {0, 1, 2, 3, 4, 5, 6, 7, 100}) {
        notice->messageType = kind;
        VLMessageRowTexts::notice(*notice);
    }
    VLMessageRowTexts::giftTitle(*notice);
    VLMessageRowTexts::giftOpus(*notice);
    VLMessageRowTexts::giftGain(*notice);
    const std::string name = notice->wname.value_or("");
    if (auto cut = VLMessageRowTexts::prefixWhenLonger(name, 10)) {
        if (cut->size() >= name.size() || name.compare(0, cut->size(), *cut) != 0)
            std::abort();
        if (platform::Utf16::length(*cut) > 10)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reply = nlohmann::json::parse(reinterpret_cast<const char*>(data),
                                       reinterpret_cast<const char*>(data) + size, nullptr, false);
    if (reply.is_discarded())
        return 0;
    for (const char* key : {"msg", "list"})
        if (reply.is_object() && reply.contains(key) && reply[key].is_array())
            for (const auto& element : reply[key])
                rows(element);
    rows(reply);
    return 0;
}
