/*
 * Loads the information list on first use and keeps it in one process-wide cache behind a mutex.
 * Lookups by key go through infoDictionary(), and a test can replace or empty the cache.
 */
#include "platform/system/NSBundle.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Sandbox.h"
#include "platform/system/PrivateFile.h"

#include <mutex>

namespace {

struct Info {
    std::mutex mutex;
    std::optional<nlohmann::json> dictionary;
};

Info& info() {
    static Info i;
    return i;
}

nlohmann::json load() {
    // Tried in order: a file that is missing, malformed or not an object passes the turn to the
    // next. If both fail, the empty object is cached as well.
    for (const std::string& path :
         {platform::Sandbox::bundleResources() + "/Info.json", std::string(LYRANO_BUILT_INFO)}) {
        auto bytes = platform::PrivateFile::read(path);
        if (!bytes)
            continue;
        auto parsed = platform::Json::parse(*bytes);
        if (parsed && parsed.value->is_object())
            return *parsed.value;
    }
    return nlohmann::json::object();
}

} // namespace

nlohmann::json NSBundle::infoDictionary() {
    Info& i = info();
    // Held during loading too, so simultaneous first callers read the files once. Callers get a
    // copy.
    std::lock_guard lock(i.mutex);
    if (!i.dictionary)
        i.dictionary = load();
    return *i.dictionary;
}

std::optional<std::string> NSBundle::objectForInfoDictionaryKey(const std::string& key) {
    nlohmann::json dictionary = infoDictionary();
    auto it = dictionary.find(key);
    // A number such as 3 gives nothing; it is not turned into text.
    if (it == dictionary.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

void NSBundle::setInfoDictionaryForTesting(std::optional<nlohmann::json> dictionary) {
    Info& i = info();
    std::lock_guard lock(i.mutex);
    i.dictionary = std::move(dictionary);
}
