#pragma once

#include "base/db/DBManagerFactory.h"
#include "base/db/MessageDBManager.h"
#include "ui/messages/VLMessageManagerFactory.h"
#include "ui/messages/VLOtherMessageManager.h"
#include "ui/messages/VLSessionManager.h"

#include <cstdint>

namespace testing_support {

// Forgets the user's stored messages, sessions and notices and sets every
// unread counter to zero, as a fresh install has them.
inline void forgetStoredMessages() {
    auto store = DBManagerFactory::getMessageDBManager();
    store->clearChatMessageTable();
    store->clearChatSessionTable();
    auto notices = VLMessageManagerFactory::getOtherMessageManager();
    for (int32_t kind : {1, 2, 3, 4, 5, 7, 100}) {
        store->clearOtherMessageWithType(kind);
        notices->clearUnreadCount(kind);
    }
    VLMessageManagerFactory::getSessionManager()->initSessionArray();
}

} // namespace testing_support
