// The chat's road for any bytes in any reads: cutting into elements, the XML
// reader, the classification, every record constructor and the queue's JSON
// reader. Nothing crashes; every element cut begins with "<resp" and ends with
// "</resp>", and the pending text never outgrows its limit.
#include "base/VLChatMsgInfo.h"
#include "base/category/NSJSONSerialization.h"
#include "base/model/ModelReader.h"
#include "base/model/VLMicOrderInfo.h"
#include "http/VLXMLParser.h"
#include "ui/live/VLChatRespBuffer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void readElement(const std::string& element) {
    NSErrorPtr error;
    const nlohmann::json all = VLXMLParser::totalElements(element, &error);
    if (error || !all.is_object())
        return;
    VLChatMsgInfo::parseTypeWithDict(all);
    VLChatMsgInfo::initWithDict(all)->weight();
    const nlohmann::json& cdata = ModelReader::dictionary(all, "CDATA");
    for (auto make : {VLChatMsgInfo::initWithMicDict, VLChatMsgInfo::initWithOpDict,
                      VLChatMsgInfo::initWithRoleDict, VLChatMsgInfo::initWithGiftDict,
                      VLChatMsgInfo::initWithTotalGiftDict, VLChatMsgInfo::initWithUserDict})
        make(cdata)->isAnonyUser();
    const auto list = NSJSONSerialization::ObjectWithString(ModelReader::text(cdata, "miclist").value_or(""));
    for (const auto& entry :
         ModelReader::mapObjects(list.value.value_or(nlohmann::json()), VLMicOrderInfo::initWithMicDict))
        entry->copyUserInfo(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte cuts the rest into reads of that many bytes plus one.
    if (size == 0)
        return 0;
    const size_t readSize = data[0] + 1u;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    VLChatRespBuffer buffer;
    for (size_t at = 0; at < bytes.size(); at += readSize) {
        for (const auto& element : buffer.append(bytes.substr(at, readSize))) {
            if (element.rfind("<resp", 0) != 0 || element.size() < 12 ||
                element.compare(element.size() - 7, 7, "</resp>") != 0)
                std::abort();
            readElement(element);
        }
        if (buffer.pendingText().size() > VLChatRespBuffer::kLargestPendingText)
            std::abort();
    }
    return 0;
}
