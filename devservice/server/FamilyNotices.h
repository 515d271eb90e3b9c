#pragma once

#include "devservice/server/StateSql.h"

#include <cstdint>
#include <string>

namespace devservice {

// One family notice for one user's message list.
struct FamilyNotice {
    std::string to;
    // The user the notice comes from ("" for the service itself).
    std::string from;
    // The kind of family notice: 2 created, 4 application accepted, 8 a comment on one's post,
    // 9 a reply to one's comment, 10 group message, 11 dividend …
    int ftype = 0;
    // The post a comment notice is about (its "wid").
    std::string post = "0";
    std::string fid;
    std::string fname;
    // The text the list shows: a group message's words.
    std::string text;
    // The coins and shells a dividend brought.
    int64_t fqc = 0;
    int64_t fbk = 0;
};

// Puts family notices on message lists: a row of the family kind (7) in the
// notice list with its family details beside it. Runs inside the state's lock.
class FamilyNotices {
public:
    static void post(StateSql& sql, const FamilyNotice& notice);
    // The same notice to every member of its family but the sender.
    static void postToMembers(StateSql& sql, FamilyNotice notice);
};

} // namespace devservice
