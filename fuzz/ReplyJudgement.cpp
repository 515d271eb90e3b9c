// The judgement of a JSON reply on any text, for the live-room kind and the
// others: it never throws, and a success never carries an error.
#include "http/VLHTTPBaseModel.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    int kind = data[0] % 2 ? VLHTTPBaseModel::kLiveRoomKind : data[0] % 93;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    auto judgement = VLHTTPBaseModel::judgeJsonReply(text, kind);
    if (judgement.success == judgement.error.has_value())
        std::abort();
    if (judgement.failedStatus && !judgement.error)
        std::abort();
    return 0;
}
