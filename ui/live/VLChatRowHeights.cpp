/*
 * Caches measured row heights by the address of the message object, and answers from the cache
 * only while the object, the screen width and a hash of its fields are all unchanged.
 */
#include "ui/live/VLChatRowHeights.h"

#include "base/VLChatMsgInfo.h"
#include "platform/graphics/UIScreen.h"
#include "ui/live/VLLiveRoomChatCell.h"

#include <functional>
#include <string>

namespace {

// The shifts of the running seed make the order of the calls count, so two fields that swap their
// texts normally give another fingerprint.
void mix(size_t& seed, size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace

double VLChatRowHeights::heightOf(const std::shared_ptr<VLChatMsgInfo>& line) {
    if (!line)
        return 0;
    const double width = UIScreen::mainScreen().bounds().size.width;
    const size_t fingerprint = fingerprintOf(*line);
    // A new key gets a blank entry whose empty weak pointer cannot equal the non-null line, so the
    // first call measures.
    Entry& entry = m_entries[line.get()];
    // A line freed and another made at its address is a different line.
    if (entry.line.lock() == line && entry.width == width && entry.fingerprint == fingerprint)
        return entry.height;
    entry.line = line;
    entry.width = width;
    entry.fingerprint = fingerprint;
    entry.height = VLLiveRoomChatCell::heightWithCellType(
        VLLiveRoomChatCell::convertDataTypeToCellType(line->type()), *line);
    return entry.height;
}

// What the rows' texts are made of.
size_t VLChatRowHeights::fingerprintOf(const VLChatMsgInfo& line) {
    std::hash<std::string_view> text;
    std::hash<int64_t> number;
    size_t seed = number(line.type());
    mix(seed, text(line.nickName()));
    mix(seed, text(line.fnickName()));
    mix(seed, text(line.chatContent()));
    mix(seed, number(line.gfreecnt()));
    mix(seed, number(line.gnoFreecnt()));
    mix(seed, number(line.totalbi()));
    return seed;
}
