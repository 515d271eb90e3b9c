// Any reply text handled as the answer to the private-message fetch, over a
// database of its own with a user logged in: nothing throws or crashes, every
// session kept is named by a decimal user id and counts no negative unread
// messages, and the session table holds the list as it stands.
#include "base/db/DBManager.h"
#include "base/db/MessageDBManager.h"
#include "platform/foundation/Json.h"
#include "ui/messages/VLChatManager.h"
#include "ui/messages/VLSessionManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

namespace {

struct Chat {
    std::shared_ptr<MessageDBManager> store;
    std::shared_ptr<VLSessionManager> sessions;
    std::shared_ptr<VLChatManager> chat;
};

Chat& chat() {
    static Chat* made = [] {
        char folder[] = "/tmp/lyrano-fuzz-chat-XXXXXX";
        if (!mkdtemp(folder))
            std::abort();
        // An empty bundle: no chime to play while fuzzing.
        setenv("LYRANO_BUNDLE", folder, 1);
        static const std::string created = folder;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(created, ec);
        });
        auto* c = new Chat;
        c->store = std::make_shared<MessageDBManager>(
            std::make_shared<DBManager>(std::string(folder) + "/messages.sqlite"), [] { return "42"; });
        c->sessions = std::make_shared<VLSessionManager>(c->store);
        c->chat = std::make_shared<VLChatManager>(c->sessions, c->store);
        return c;
    }();
    return *made;
}

bool isDecimal(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto parsed = platform::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed)
        return 0;
    Chat& c = chat();
    c.chat->handleRecvReply(*parsed.value);
    const auto& list = *c.sessions->sessionArray();
    for (const auto& session : list)
        if (!isDecimal(session->sessionID.value_or("")) || session->unreadCount < 0)
            std::abort();
    if (c.store->getChatSession().value_or(VLSessionManager::SessionList{}).size() != list.size())
        std::abort();
    // The list is rebuilt from the tables now and then, as a login change does.
    if (list.size() > 64) {
        c.sessions->deleteAllSession();
        c.sessions->saveMysongToDB();
    }
    c.sessions->initSessionArray();
    return 0;
}
