// Any reply text read as the notice counters and as the list of one kind of
// notice, over a notice table of its own with a user logged in: nothing
// throws or crashes, and the table then holds every notice of the list but a
// family's applicants notice, each with its sender and text as they came.
// Input: a kind byte, then the reply.
#include "base/db/DBManager.h"
#include "base/db/MessageDBManager.h"
#include "platform/foundation/Json.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSessionManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::shared_ptr<VLOtherMessageManager> notices() {
    static std::shared_ptr<VLOtherMessageManager> made = [] {
        char folder[] = "/tmp/lyrano-fuzz-notices-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        static const std::string created = folder;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(created, ec);
        });
        auto store = std::make_shared<MessageDBManager>(
            std::make_shared<DBManager>(std::string(folder) + "/messages.sqlite"), [] { return "42"; });
        auto chat = std::make_shared<VLChatManager>(std::make_shared<VLSessionManager>(store), store);
        return std::make_shared<VLOtherMessageManager>(chat, store);
    }();
    return made;
}

using Row = std::pair<std::string, std::string>;

std::vector<Row> rowsOf(const std::vector<std::shared_ptr<MessageInfo>>& list, bool keptOnly) {
    std::vector<Row> rows;
    for (const auto& notice : list)
        if (!keptOnly || !(notice->ftype == 1 && notice->fid > 0))
            rows.emplace_back(notice->uid.value_or(""), notice->content.value_or(""));
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    static const int32_t kinds[] = {0, 1, 2, 3, 4, 5, 7, 100};
    const int32_t kind = kinds[data[0] % std::size(kinds)];
    auto parsed = platform::Json::parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (!parsed)
        return 0;
    auto manager = notices();
    manager->takeCounts(*parsed.value);
    manager->getTotalNoticeCount();
    manager->clearOtheMessage(kind);
    const auto list = manager->takeList(kind, *parsed.value);
    for (const auto& notice : list)
        if (notice->messageType != kind)
            std::abort();
    if (rowsOf(manager->getOtheMessageFromDB(kind), false) != rowsOf(list, true))
        std::abort();
    return 0;
}
