// Room lines with names, kinds and counts from outside through the rows'
// title builders, the mark-up reader and the row heights. Input: a kind byte,
// eight count bytes, then the names and the text separated by 0x1F.
#include "base/VLChatMsgInfo.h"
#include "platform/ui/RichTextMarkup.h"
#include "ui/live/VLLiveRoomAudienceCell.h"
#include "ui/live/VLLiveRoomChatCell.h"
#include "ui/live/VLLiveRoomMicSortCell.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> fieldsOf(const std::string& text) {
    std::vector<std::string> fields(1);
    for (char c : text) {
        if (c == '\x1F')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    fields.resize(std::max<size_t>(fields.size(), 4));
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9 || size > 4000)
        return 0;
    int64_t count = 0;
    std::memcpy(&count, data + 1, sizeof count);
    const auto fields = fieldsOf(std::string(reinterpret_cast<const char*>(data + 9), size - 9));
    VLChatMsgInfo line;
    line.setType(static_cast<int8_t>(data[0]));
    line.setNickName(fields[0]);
    line.setFnickName(fields[1]);
    line.setChatContent(fields[2]);
    line.setFUid(fields[3]);
    line.setGcnt(count);
    line.setGfreecnt(count / 3);
    line.setGnoFreecnt(count / 2);
    line.setTotalbi(count);
    line.setGid(count);
    line.setRole(count % 100);
    for (const std::string& title :
         {VLLiveRoomChatCell::buildMsgTitleWithData(line), VLLiveRoomChatCell::buildChatTitleWithData(line),
          VLLiveRoomChatCell::buildGiftTitleWithData(line),
          VLLiveRoomAudienceCell::buildRoleTitleWithData(line),
          VLLiveRoomMicSortCell::buildOrderTitleWithOrder(count)})
        RichTextMarkup::plainText(title);
    for (int look = 0; look <= 4; ++look)
        VLLiveRoomChatCell::heightWithCellType(look, line);
    VLLiveRoomMicSortCell::convertSecondToString(count);
    return 0;
}
