/*
 * Turns rows of several reply shapes into one common entry type, with one constructor per shape
 * that maps its keys onto the shared fields. A field's meaning therefore depends on the
 * constructor: digest may hold a song count, a type, a user id or a status. Picture addresses are
 * mostly taken as sent, but singer types send a file name that goes through a replaceable builder.
 * That builder is state shared by the whole process and guarded by a mutex.
 */
#include "base/model/ListInfo.h"

#include "base/model/ModelReader.h"

#include <mutex>

using R = ModelReader;

namespace {

// Replies are parsed on the global queue too, so the builder is swapped and
// read under a lock.
std::mutex& builderMutex() {
    // A function-local static exists from its first use, so a builder can be installed even while
    // other files' globals are still being set up.
    static std::mutex mutex;
    return mutex;
}

// Returns the shared object itself, so callers hold builderMutex for as long as they use the
// reference.
ListInfo::PictureUrlBuilder& installedBuilder() {
    static ListInfo::PictureUrlBuilder builder;
    return builder;
}

// The shared shape of the constructors: an empty dictionary gives a blank entry.
template <class Fill> std::shared_ptr<ListInfo> makeEntry(const nlohmann::json& dic, Fill fill) {
    // The result is never nullptr. fill runs before this returns, which is why the constructors
    // can capture dic by reference.
    auto entry = std::make_shared<ListInfo>();
    if (!R::isEmptyDictionary(dic))
        fill(*entry);
    return entry;
}

} // namespace

void ListInfo::setHotArtistPicUrlBuilder(PictureUrlBuilder builder) {
    std::lock_guard lock(builderMutex());
    installedBuilder() = std::move(builder);
}

std::string ListInfo::hotArtistPicUrl(std::string_view fileName) {
    // The builder is copied under the lock and called after its release. A slow builder then holds
    // up no other thread, and one that calls back into these two functions does not deadlock on
    // the non-recursive mutex.
    PictureUrlBuilder builder;
    {
        std::lock_guard lock(builderMutex());
        builder = installedBuilder();
    }
    // With no builder installed the address is empty text.
    return builder ? builder(fileName) : std::string();
}

std::shared_ptr<ListInfo> ListInfo::rankListInfoWithDic(const nlohmann::json& dic) {
    return makeEntry(dic, [&](ListInfo& entry) {
        entry.rid = R::integer(dic, "id");
        entry.digest = R::integer(dic, "digest");
        entry.name = R::text(dic, "name");
        entry.imageUrl = R::text(dic, "img");
        entry.detail = R::text(dic, "desc");
        entry.num = R::integer(dic, "num");
    });
}

std::shared_ptr<ListInfo> ListInfo::rankListInfoWithNewDic(const nlohmann::json& dic) {
    // This shape sets three fields; digest, detail and num keep their initial values.
    return makeEntry(dic, [&](ListInfo& entry) {
        entry.rid = R::integer(dic, "boardId");
        entry.name = R::text(dic, "title");
        entry.imageUrl = R::text(dic, "pic");
    });
}

std::shared_ptr<ListInfo> ListInfo::typeListInfoWithDic(const nlohmann::json& dic) {
    return makeEntry(dic, [&](ListInfo& entry) {
        entry.rid = R::integer(dic, "id");
        entry.digest = R::integer(dic, "digest");
        entry.name = R::text(dic, "name");
        entry.imageUrl = R::text(dic, "img");
        entry.detail = R::text(dic, "desc");
    });
}

std::shared_ptr<ListInfo> ListInfo::singerTypeListInfoWithDic(const nlohmann::json& dic) {
    return makeEntry(dic, [&](ListInfo& entry) {
        entry.rid = R::integer(dic, "id");
        entry.digest = R::integer(dic, "song_num");
        entry.name = R::text(dic, "name");
        // An entry without a picture still calls the builder, with an empty file name. The call
        // takes the builder lock itself, so this constructor must not run with that lock held.
        entry.imageUrl = hotArtistPicUrl(R::text(dic, "pic").value_or(std::string()));
        entry.detail = R::text(dic, "hot");
    });
}

std::shared_ptr<ListInfo> ListInfo::musicImageListInfoWithDic(const nlohmann::json& dic) {
    return makeEntry(dic, [&](ListInfo& entry) {
        entry.rid = R::integer(dic, "id");
        entry.digest = R::integer(dic, "type");
        entry.name = R::text(dic, "text");
        entry.imageUrl = R::text(dic, "attach");
        entry.detail = R::text(dic, "link");
    });
}

std::shared_ptr<ListInfo> ListInfo::singerListInfoWithDic(const nlohmann::json& dic) {
    return makeEntry(dic, [&](ListInfo& entry) {
        entry.rid = R::integer(dic, "id");
        // The same key fills digest here and num below: a reply with num 12 gives 12 in both.
        entry.digest = R::integer(dic, "num");
        entry.name = R::text(dic, "name");
        entry.imageUrl = R::text(dic, "img");
        entry.detail = R::text(dic, "desc");
        entry.num = R::integer(dic, "num");
    });
}

std::shared_ptr<ListInfo> ListInfo::wealthListInfoWithDic(const nlohmann::json& dic) {
    return makeEntry(dic, [&](ListInfo& entry) {
        // In this shape and the fans one, the user's id is in digest. rid holds the SORT value
        // here and the pm value there, so it does not identify the user.
        entry.rid = R::integer(dic, "SORT");
        entry.digest = R::integer(dic, "USER_ID");
        entry.name = R::text(dic, "USER_NAME");
        entry.imageUrl = R::text(dic, "HEAD_PIC_PATH");
        entry.detail = R::text(dic, "RANK_NAME");
    });
}

std::shared_ptr<ListInfo> ListInfo::fansListInfoWithDic(const nlohmann::json& dic) {
    return makeEntry(dic, [&](ListInfo& entry) {
        entry.rid = R::integer(dic, "pm");
        entry.digest = R::integer(dic, "USER_ID");
        entry.name = R::text(dic, "USER_NAME");
        entry.imageUrl = R::text(dic, "HEAD_PIC_PATH");
        entry.detail = R::text(dic, "RANK_NAME");
    });
}

std::shared_ptr<ListInfo> ListInfo::gameListInfoWithDic(const nlohmann::json& dic) {
    // Built without makeEntry, so the reads run for an empty dictionary too. rid is not set from
    // the reply.
    auto entry = std::make_shared<ListInfo>();
    entry->digest = R::integer(dic, "status");
    entry->name = R::text(dic, "text");
    entry->imageUrl = R::text(dic, "attach");
    entry->detail = R::text(dic, "link");
    return entry;
}

std::vector<std::shared_ptr<ListInfo>> ListInfo::fansListInfoArrayWithArray(const nlohmann::json& list) {
    return R::mapObjects(list, [](const nlohmann::json& row) { return fansListInfoWithDic(row); });
}

std::shared_ptr<ListInfo> ListInfo::copy() const {
    auto entry = std::make_shared<ListInfo>();
    entry->rid = rid;
    entry->digest = digest;
    entry->name = name;
    entry->imageUrl = imageUrl;
    entry->detail = detail;
    return entry;
}
