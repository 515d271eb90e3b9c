/*
 * Answers requests about users: search and recommendations, follows, profile edits, pictures, the
 * home page and the password. profileOf builds the part common to answers about a user, and
 * userEntry and userIndexInfo add their own fields to it. Requests that follow, edit a profile,
 * store or delete pictures or change the password resolve the user through sessionUser first and
 * stop when it gives none; the lists and the home page take the uid as sent. A picture is a row in
 * pictures, and its id in the address leads servePicture back to it.
 */
#include "devservice/server/community/UserRoutes.h"

#include "devservice/content/PictureWriter.h"
#include "devservice/server/DevService.h"
#include "devservice/server/FamilyCall.h"
#include "devservice/server/WireSigning.h"
#include "devservice/server/community/CommunityStore.h"
#include "devservice/server/community/TaskRoutes.h"

#include <openssl/evp.h>

namespace devservice {

namespace {

// Pictures are served back from the image host; an album lists each as a
// thumbnail address, which names the full picture with "_s" added.
constexpr const char* kPicturePath = "/userpic/picture";
constexpr const char* kThumbnailPath = "/userpic/picture_s";
// Counted in characters, not bytes; see characterCount.
constexpr size_t kLongestSignature = 64;
constexpr int kNoUserFound = 300;

std::string pictureAddress(DevService& service, const std::string& id) {
    return service.baseUrl("image") + kPicturePath + "?id=" + id;
}

std::string thumbnailAddress(DevService& service, const std::string& id) {
    return service.baseUrl("image") + kThumbnailPath + "?id=" + id;
}

// The account behind a user: its login name and where it signs in (0 the service's own, 1 QQ, 2 Weibo).
std::pair<std::string, int64_t> accountOf(CommunityStore& store, const std::string& uid,
                                          const std::string& nickname) {
    // A null platform is read as empty text, which counts as the service's own sign-in below.
    auto rows = store.query("SELECT username, COALESCE(platform, '') FROM accounts WHERE uid = ?", {uid});
    // Without an account row the nickname stands in for the login name.
    if (rows.empty())
        return {nickname, 0};
    return {rows[0][0], rows[0][1] == "qq" ? 1 : rows[0][1] == "weibo" ? 2 : 0};
}

// When the user first left a trace: the first work, follow or picture.
int64_t registeredAt(CommunityStore& store, const std::string& uid) {
    // The single uid is bound once and used three times as ?1. A MIN over no rows is null and the
    // outer MIN skips nulls, so a first work at 500, a first follow at 300 and no picture give
    // 300. The fixed time is used when all three are null. Works marked deleted still count.
    return std::stoll(store.scalar("SELECT COALESCE(MIN(t), 1417000000) FROM (SELECT MIN(created) AS t FROM "
                                   "community_works WHERE uid = ?1 "
                                   "UNION ALL SELECT MIN(created) FROM follows WHERE uid = ?1 UNION ALL "
                                   "SELECT MIN(created) FROM pictures "
                                   "WHERE uid = ?1)",
                                   {uid}, "1417000000"));
}

// What every answer about a user tells of the profile, levels and account; nothing when there is no profile.
std::optional<nlohmann::json> profileOf(const DevService& service, CommunityStore& store,
                                        const std::string& uid) {
    // The fields below read this row by index: the nickname is row[0], the region row[7] and the
    // two levels row[8] and row[9]. A column added in the middle shifts all that follow it.
    auto rows = store.query("SELECT nickname, " + CommunityStore::userPictureSql("profiles.uid") +
                                ", gender, signature, address, birthday, constellation, region, " +
                                CommunityStore::richLevelSql("profiles.uid") + ", " +
                                CommunityStore::hotLevelSql("profiles.uid") + " FROM profiles WHERE uid = ?",
                            {uid});
    if (rows.empty())
        return std::nullopt;
    const auto& row = rows[0];
    const auto [name, source] = accountOf(store, uid, row[0]);
    // "name" is the account's login name. The nickname is not part of this object; userEntry and
    // userIndexInfo each add it themselves.
    return nlohmann::json{{"pic", CommunityStore::pictureAddress(service, row[1])},
                          {"two_pic", CommunityStore::pictureAddress(service, row[1])},
                          {"gender", std::stoll(row[2])},
                          {"signature", WireSigning::escapeAll(row[3])},
                          {"address", WireSigning::escapeAll(row[4])},
                          {"birthday", std::stoll(row[5])},
                          {"constellation", std::stoll(row[6])},
                          {"regionid", std::stoll(row[7])},
                          {"richlevel", std::stoll(row[8])},
                          {"hotlevel", std::stoll(row[9])},
                          {"status", 0},
                          {"source", source},
                          {"name", name},
                          {"regtm", registeredAt(store, uid)}};
}

// A user of the search and recommendation lists: the escaped "nickname" of
// the older screens beside the plain "nickName" the find-users screen shows
// as sent, and whether the viewer follows the user as "isatt" and "isPayAtt".
nlohmann::json userEntry(const DevService& service, CommunityStore& store, const CommunityStore::Row& row,
                         const std::string& viewer) {
    // Asks whether the viewer follows this user, not the reverse: uid is the follower in this
    // table and attuid the one followed.
    const bool followed =
        store.count("SELECT COUNT(*) FROM follows WHERE uid = ? AND attuid = ?", {viewer, row[0]}) > 0;
    // An empty object stands in when there is no profile, so that the update below still has an
    // object to fill.
    nlohmann::json user = profileOf(service, store, row[0]).value_or(nlohmann::json::object());
    // The follow state is sent in two types, "isatt" as true or false and "isPayAtt" as 1 or 0.
    user.update({{"uid", std::stoll(row[0])},
                 {"nickname", WireSigning::escapeAll(row[1])},
                 {"nickName", row[1]},
                 {"fans", store.count("SELECT COUNT(*) FROM follows WHERE attuid = ?", {row[0]})},
                 {"isatt", followed},
                 {"isPayAtt", followed ? 1 : 0}});
    return user;
}

// The non-empty items of a comma-separated list.
std::vector<std::string> commaSeparated(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    while (start <= text.size()) {
        // When no comma is left, find gives npos, the largest size_t, and the minimum turns it
        // into the end of the text. Thus "7,,9" gives "7", skips the empty piece at 2, takes "9"
        // from 3 to 4 and stops with start at 5.
        size_t end = std::min(text.find(',', start), text.size());
        // Items are not trimmed: a space after a comma stays part of the item.
        if (end > start)
            items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

// userEntry relies on this order, uid in row[0] and nickname in row[1]. The space at the end lets
// a WHERE be appended directly.
const char* const kUserColumns = "SELECT uid, nickname FROM profiles ";

void searchUsers(const DevService& service, CommunityStore& store, const httplib::Request& request,
                 httplib::Response& response) {
    std::string key = CommunityStore::param(request, "key");
    nlohmann::json list = nlohmann::json::array();
    // An empty key runs no query and so ends in the answer for no user found. The query uses instr
    // and not LIKE, so "%" and "_" in the key are ordinary characters and letter case matters.
    if (!key.empty())
        for (const auto& row :
             store.query(std::string(kUserColumns) + "WHERE instr(nickname, ?) > 0 ORDER BY uid", {key}))
            list.push_back(userEntry(service, store, row, CommunityStore::param(request, "uid")));
    // The service answers a search that finds no one with its own status.
    if (list.empty())
        return CommunityStore::refuse(response, kNoUserFound, "no user found");
    CommunityStore::reply(response, {{"status", 0}, {"list", list}, {"key", key}});
}

void recommendedUsers(const DevService& service, CommunityStore& store, const httplib::Request& request,
                      httplib::Response& response) {
    std::string viewer = CommunityStore::param(request, "uid");
    nlohmann::json list = nlohmann::json::array();
    // Leaves out the viewer and those the viewer already follows, and puts the most followed
    // first; the uid settles ties so that the order is stable. There is no limit, so everyone else
    // is listed.
    for (const auto& row :
         store.query(std::string(kUserColumns) +
                         "WHERE uid <> ? AND uid NOT IN (SELECT attuid FROM follows WHERE uid = ?) "
                         "ORDER BY (SELECT COUNT(*) FROM follows f WHERE f.attuid = profiles.uid) DESC, uid",
                     {viewer, viewer}))
        list.push_back(userEntry(service, store, row, viewer));
    CommunityStore::reply(response, {{"status", 0}, {"list", list}});
}

void followMany(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    // This request carries the user in "userid" instead of the default parameter.
    auto uid = store.sessionUser(request, response, "userid");
    if (!uid)
        return;
    int followed = 0;
    for (const auto& target : commaSeparated(CommunityStore::param(request, "attuids"))) {
        // The user's own uid and unknown uids are passed over without an error, so the number in
        // the reply can be smaller than the list sent.
        if (target == *uid || store.count("SELECT COUNT(*) FROM profiles WHERE uid = ?", {target}) == 0)
            continue;
        // Only a follow that was really added counts; one that exists already is ignored by the
        // insert.
        if (store.execute("INSERT OR IGNORE INTO follows VALUES (?, ?, ?)",
                          {*uid, target, std::to_string(CommunityStore::now())}))
            ++followed;
    }
    // Called once after the loop, because the task looks at the total number of follows and needs
    // the new ones stored.
    TaskRoutes::followed(store, *uid);
    CommunityStore::reply(response, {{"status", 0}, {"msg", "已关注" + std::to_string(followed) + "位用户"}});
}

// The code points of UTF-8 text; nothing when it is not UTF-8 of at most three bytes a character.
std::optional<std::vector<uint32_t>> codePoints(const std::string& text) {
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three.
        // Anything else gives 0, which covers a stray continuation byte and the lead of a
        // four-byte character such as an emoji.
        size_t length = byte < 0x80 ? 1 : (byte >> 5) == 6 ? 2 : (byte >> 4) == 14 ? 3 : 0;
        // Also refuses a character cut off by the end of the text, so the inner loop never reads
        // past it.
        if (length == 0 || i + length > text.size())
            return std::nullopt;
        // Strips the length marks from the lead byte, leaving five bits of a two-byte character or
        // four of a three-byte one.
        uint32_t point = length == 1 ? byte : byte & (length == 2 ? 0x1F : 0x0F);
        for (size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return std::nullopt;
            // Each continuation byte adds six bits. For E4 B8 AD the value goes from 4 to 0x138 to
            // 0x4E2D.
            point = point << 6 | (next & 0x3F);
        }
        points.push_back(point);
        i += length;
    }
    return points;
}

// 2 to 16 characters, each an ASCII letter or digit or a Chinese character.
bool isValidNickname(const std::string& name) {
    auto points = codePoints(name);
    // The length is in code points, so two Chinese characters, six bytes, are enough.
    if (!points || points->size() < 2 || points->size() > 16)
        return false;
    // The test for ASCII must come before isalnum, which is defined only for values that fit an
    // unsigned char. Spaces, underscores and full-width letters fail both halves of the condition.
    for (uint32_t point : *points)
        if (!(point < 0x80 && std::isalnum(static_cast<int>(point))) && !(point >= 0x4E00 && point <= 0x9FFF))
            return false;
    return true;
}

// Counts every byte that is not a UTF-8 continuation byte, so a letter and a Chinese character,
// four bytes, give 2. Unlike codePoints it does not validate, and a four-byte character counts as
// one.
size_t characterCount(const std::string& text) {
    size_t characters = 0;
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    return characters;
}

void updateUserInfo(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    std::string nickname = CommunityStore::param(request, "nickName");
    std::string signature = CommunityStore::param(request, "signature");
    // Both checks come before the first write, so a refused request leaves the profile as it was.
    if (!isValidNickname(nickname))
        return CommunityStore::refuse(response, 405, "bad nickname");
    if (characterCount(signature) > kLongestSignature)
        return CommunityStore::refuse(response, 406, "signature too long");
    // Writes all six columns each time, so the client has to send the unchanged fields too.
    // "constellaion" is how the request spells its key; the column has the usual spelling.
    store.execute("UPDATE profiles SET nickname = ?, gender = ?, birthday = ?, address = ?, signature = ?, "
                  "constellation = ? WHERE uid = ?",
                  {nickname, CommunityStore::param(request, "gender"),
                   CommunityStore::param(request, "birthday"), CommunityStore::param(request, "address"),
                   signature, CommunityStore::param(request, "constellaion"), *uid});
    // The nickname is held in users as well, and both copies have to change together.
    store.execute("UPDATE users SET nickname = ? WHERE uid = ?", {nickname, *uid});
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

void updateRegion(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    // The region has its own request: updateUserInfo does not write it, and this one leaves the
    // other fields alone.
    store.execute("UPDATE profiles SET region = ? WHERE uid = ?",
                  {CommunityStore::param(request, "regionid"), *uid});
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

std::optional<std::string> base64Decode(const std::string& text) {
    std::string compact;
    // Whitespace is dropped first, because encoders often break base64 into lines and the length
    // test below must count only the real characters.
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c)))
            compact += c;
    if (compact.empty() || compact.size() % 4 != 0)
        return std::nullopt;
    // Every four characters decode to three bytes, and EVP_DecodeBlock needs room for all of them,
    // padding included.
    std::string bytes(compact.size() / 4 * 3, '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                 reinterpret_cast<const unsigned char*>(compact.data()),
                                 static_cast<int>(compact.size()));
    // The decoder returns -1 for input that is not valid base64.
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes, which have to be cut off again. "TQ==" decodes
    // to a length of 3, and with 2 removed the single byte "M" remains.
    size_t padding = compact.ends_with("==") ? 2 : compact.ends_with("=") ? 1 : 0;
    bytes.resize(static_cast<size_t>(length) - padding);
    return bytes;
}

bool isPicture(const std::string& bytes) {
    // Compares only the opening bytes with the PNG, JPEG and GIF signatures; the picture itself is
    // not decoded.
    return bytes.starts_with("\x89PNG\r\n\x1a\n") || bytes.starts_with("\xFF\xD8\xFF") ||
           bytes.starts_with("GIF8");
}

// Stores the posted picture of kind for the user and answers its address.
void storePicture(DevService& service, CommunityStore& store, const httplib::Request& request,
                  httplib::Response& response, const char* uidKey, const char* kind) {
    // The two uploads name the user differently, "uid" for the avatar and "userid" for the album,
    // so install passes the key in.
    auto uid = store.sessionUser(request, response, uidKey);
    if (!uid)
        return;
    // A missing file part and bad base64 both give nothing here and share one answer with data
    // that is no picture.
    auto bytes =
        request.has_file("file") ? base64Decode(request.get_file_value("file").content) : std::nullopt;
    if (!bytes || !isPicture(*bytes))
        return CommunityStore::reply(response, {{"status", 500}, {"info", "not a picture"}});
    std::string hex;
    static const char* digits = "0123456789ABCDEF";
    // Two digits for each byte, high half first: 0xD8 becomes "D8". pictureBytes reverses this.
    for (unsigned char c : *bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    store.execute("INSERT INTO pictures (uid, kind, bytes, created) VALUES (?, ?, ?, ?)",
                  {*uid, kind, hex, std::to_string(CommunityStore::now())});
    std::string id = store.scalar("SELECT MAX(id) FROM pictures");
    std::string address = pictureAddress(service, id);
    // The kind is made a string because comparing two char pointers would compare addresses, not
    // text. An avatar also becomes the profile's headpic, stored as the whole address and not as
    // an id; an album picture leaves the profile alone.
    if (std::string(kind) == "avatar")
        store.execute("UPDATE profiles SET headpic = ? WHERE uid = ?", {address, *uid});
    // A stored picture answers 200, while most other requests here answer 0 for success.
    CommunityStore::reply(response, {{"status", 200}, {"msg", address}, {"id", std::stoll(id)}});
}

// Uploaded pictures are kept as hex text; the seed's as blobs.
std::string pictureBytes(CommunityStore& store, const std::string& id) {
    auto rows = store.query("SELECT typeof(bytes), hex(bytes), bytes FROM pictures WHERE id = ?", {id});
    if (rows.empty())
        return {};
    // The column type tells the two forms apart. Text is hex already, so running hex over it would
    // encode it twice.
    std::string hex = rows[0][0] == "blob" ? rows[0][1] : rows[0][2];
    std::string bytes;
    // Takes two digits at a time, so "FFD8" gives the bytes 0xFF and 0xD8; a single digit left at
    // the end is ignored.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

// Seeded album pictures hold no more than a format's signature (or nothing):
// they are shown as flat art drawn from their id, the same at every size.
constexpr size_t kShortestPicture = 16;
constexpr int kAlbumPictureSide = 136;

void servePicture(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    const std::string id = CommunityStore::param(request, "id");
    // Existence needs its own query, because pictureBytes gives empty bytes both for an unknown id
    // and for a picture stored empty. The first is a 404, the second gets drawn art.
    if (store.count("SELECT COUNT(*) FROM pictures WHERE id = ?", {id}) == 0) {
        response.status = 404;
        return;
    }
    std::string bytes = pictureBytes(store, id);
    if (bytes.size() < kShortestPicture)
        bytes = content::PictureWriter::png(kAlbumPictureSide, kAlbumPictureSide,
                                            content::PictureWriter::seedOf("album/" + id));
    response.set_content(bytes, bytes.starts_with("\xFF\xD8") ? "image/jpeg" : "image/png");
}

void listPictures(DevService& service, CommunityStore& store, const httplib::Request& request,
                  httplib::Response& response) {
    nlohmann::json list = nlohmann::json::array();
    // Avatars live in the same table, so the kind keeps them out of the album. The uid is the one
    // asked about, which lets the album of another user be listed.
    for (const auto& row :
         store.query("SELECT id, created FROM pictures WHERE uid = ? AND kind = 'album' ORDER BY id",
                     {CommunityStore::param(request, "uid")}))
        list.push_back({{"id", std::stoll(row[0])},
                        {"url", thumbnailAddress(service, row[0])},
                        {"tm", std::stoll(row[1])}});
    CommunityStore::reply(response, {{"status", 0}, {"msg", list}});
}

void deletePictures(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response, "userid");
    if (!uid)
        return;
    // An empty list passes the check and answers ok with nothing deleted. The id of an avatar is
    // refused even when it is the user's own.
    std::vector<std::string> wanted = commaSeparated(CommunityStore::param(request, "ids"));
    // Nothing is deleted unless every picture named is the user's own.
    for (const auto& id : wanted)
        if (store.count("SELECT COUNT(*) FROM pictures WHERE id = ? AND uid = ? AND kind = 'album'",
                        {id, *uid}) == 0)
            return CommunityStore::refuse(response, 401, "not your picture");
    // A second loop, so that the first deletion comes after the last ownership check.
    for (const auto& id : wanted)
        store.execute("DELETE FROM pictures WHERE id = ?", {id});
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

// The user's family as the home page names it; no family gives id 0 and empty texts.
nlohmann::json familyOfUser(CommunityStore& store, const std::string& uid) {
    // Takes the first membership found, since the page has room for one family.
    auto rows = store.query("SELECT f.fid, f.name, f.badge, m.role FROM family_members m "
                            "JOIN families f ON f.fid = m.fid WHERE m.uid = ?",
                            {uid});
    if (rows.empty())
        return {{"FM_ID", 0}, {"FM_NAME", ""}, {"FM_BADGE", ""}, {"familyrole", 0}};
    // The role is stored as text and sent as a number. Both returns carry the same four keys, so
    // the page finds them with or without a family.
    return {{"FM_ID", std::stoll(rows[0][0])},
            {"FM_NAME", rows[0][1]},
            {"FM_BADGE", rows[0][2]},
            {"familyrole", FamilyCall::roleNumber(rows[0][3])}};
}

void userIndexInfo(const DevService& service, CommunityStore& store, const httplib::Request& request,
                   httplib::Response& response) {
    std::string uid = CommunityStore::param(request, "uid");
    // Looked up before the visit is counted, so an unknown uid leaves no row in home_visits.
    auto user = profileOf(service, store, uid);
    if (!user)
        return CommunityStore::refuse(response, 301, "user not found");
    // Every look at the page counts as a visit.
    store.execute("INSERT OR IGNORE INTO home_visits (uid, count) VALUES (?, 0)", {uid});
    // The row has been made at 0 if it was missing, and "fc" is read after this step, so the first
    // visit already shows 1.
    store.execute("UPDATE home_visits SET count = count + 1 WHERE uid = ?", {uid});
    // "fanscot" counts those who follow the user and "attscot" those the user follows: the same
    // table, read by attuid and by uid.
    user->update(
        {{"id", std::stoll(uid)},
         {"nickname",
          WireSigning::escapeAll(store.scalar("SELECT nickname FROM profiles WHERE uid = ?", {uid}))},
         {"fc", store.count("SELECT count FROM home_visits WHERE uid = ?", {uid})},
         {"fanscot", store.count("SELECT COUNT(*) FROM follows WHERE attuid = ?", {uid})},
         {"attscot", store.count("SELECT COUNT(*) FROM follows WHERE uid = ?", {uid})},
         {"workscot",
          store.count("SELECT COUNT(*) FROM community_works WHERE uid = ? AND deleted = 0", {uid})}});
    user->update(familyOfUser(store, uid));
    CommunityStore::reply(response, {{"status", 0}, {"msg", *user}});
}

void changePassword(CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
    auto uid = store.sessionUser(request, response);
    if (!uid)
        return;
    std::string newPassword = CommunityStore::param(request, "newpwd");
    // The login host's accounts hold the password where they know the user.
    std::string current = store.scalar("SELECT password FROM accounts WHERE uid = ?", {*uid},
                                       store.scalar("SELECT password FROM profiles WHERE uid = ?", {*uid}));
    // The old password is checked before the new one is judged, so a request wrong in both gets
    // 401.
    if (current != CommunityStore::param(request, "oldpwd"))
        return CommunityStore::refuse(response, 401, "wrong password");
    // Stands before the length test, which would otherwise answer 407 for an empty password as
    // well.
    if (newPassword.empty())
        return CommunityStore::refuse(response, 406, "empty password");
    // The length is in bytes, and both 6 and 16 are allowed.
    if (newPassword.size() < 6 || newPassword.size() > 16)
        return CommunityStore::refuse(response, 407, "password length");
    store.execute("UPDATE profiles SET password = ? WHERE uid = ?", {newPassword, *uid});
    // Both tables have to be written. The check above prefers the password in accounts, so
    // changing profiles alone would leave the old one in force. For a user without an account row
    // this changes nothing.
    store.execute("UPDATE accounts SET password = ? WHERE uid = ?", {newPassword, *uid});
    CommunityStore::reply(response, {{"status", 0}, {"msg", "ok"}});
}

} // namespace

void UserRoutes::install(DevService& service) {
    // These name pictures on the service's picture host.
    auto withService = [&service](auto handler) {
        // Adapts handlers that take the service as their first argument to the form the routes
        // expect. The handler is copied into the lambda but the service is held by reference, so
        // it must outlive the routes.
        return
            [&service, handler](CommunityStore& store, const httplib::Request& request,
                                httplib::Response& response) { handler(service, store, request, response); };
    };
    CommunityStore::apiRoute(service, "/SearchUserInfo", withService(searchUsers));
    CommunityStore::apiRoute(service, "/GetRecUserList", withService(recommendedUsers));
    CommunityStore::apiRoute(service, "/PayAttentionMore", followMany);
    CommunityStore::apiRoute(service, "/UpdateUserInfo", updateUserInfo);
    CommunityStore::apiRoute(service, "/UpdateUserInfoOFRegion", updateRegion);
    // Both uploads share storePicture and differ only in the user's parameter and the kind stored.
    for (auto [path, uidKey, kind] :
         {std::tuple{"/UpdateHeadPicVl", "uid", "avatar"}, std::tuple{"/uploaduserpic", "userid", "album"}}) {
        // The lambda copies the two pointers, and they point to string literals, so they stay
        // valid after the loop has ended.
        CommunityStore::apiRoute(service, path,
                                 [&service, uidKey = uidKey, kind = kind](CommunityStore& store,
                                                                          const httplib::Request& request,
                                                                          httplib::Response& response) {
                                     storePicture(service, store, request, response, uidKey, kind);
                                 });
    }
    CommunityStore::route(service, "image", kPicturePath, servePicture);
    // The thumbnail path has the same handler, so it sends the same bytes as the full picture.
    CommunityStore::route(service, "image", kThumbnailPath, servePicture);
    CommunityStore::apiRoute(
        service, "/userpic",
        [&service](CommunityStore& store, const httplib::Request& request, httplib::Response& response) {
            listPictures(service, store, request, response);
        });
    CommunityStore::apiRoute(service, "/deleteuserpic", deletePictures);
    CommunityStore::apiRoute(service, "/userindexinfo", withService(userIndexInfo));
    // The password change is registered under the "account_zone" host, apart from the API routes
    // above.
    CommunityStore::route(service, "account_zone", "/mlog/ChangePwdZuk", changePassword);
}

} // namespace devservice
