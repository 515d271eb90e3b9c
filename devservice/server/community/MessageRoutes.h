#pragma once

namespace devservice {

class DevService;

// Private messages ("/message") and notices ("/NoticeNew"): push tokens,
// sending (refused, and nothing delivered, when the receiver blacklisted
// the sender or restricts who may write), the messages since the last
// fetch, the blacklist, the message permission, and the notice counts and
// lists made from follows, comments, gifts, shares, families and the system.
class MessageRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
