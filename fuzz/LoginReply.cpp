// Any login reply as the login roads read it into the account's record, and
// the record through the settings store's form: what was stored reads back
// to the same stored form, so a strange reply cannot change the account at
// the next start.
#include "base/account/LoginDataInfo.h"
#include "base/account/LoginManager.h"
#include "ui/account/LoginRoads.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reply = nlohmann::json::parse(data, data + size, nullptr, false);
    if (reply.is_discarded())
        return 0;
    static const auto roads = std::make_shared<LoginRoads>();
    roads->parseResponseData(reply);
    const nlohmann::json stored = LoginManager::defaultManager().loginDataInfo().toDictionary();
    LoginDataInfo restored;
    restored.parseWithDBData(stored);
    if (restored.toDictionary() != stored)
        std::abort();
    return 0;
}
