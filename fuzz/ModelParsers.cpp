// Feeds arbitrary reply text to every record parser, the parsed value both
// as the dictionary a parser expects and inside a list: nothing may throw,
// crash or read out of bounds, whatever kinds the values have.
#include "base/model/FriendsDynamicInfo.h"
#include "base/model/ListInfo.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/OpusBaseInfo.h"
#include "base/model/OpusInfo.h"
#include "base/model/SongInfo.h"
#include "base/model/UserInfo.h"
#include "base/model/VLMoreRankInfo.h"
#include "base/model/VLPeopleNearbyInfo.h"
#include "base/model/VLSuperStarInfo.h"
#include "base/model/VLWorkNearbyInfo.h"

#include "platform/foundation/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The caller hands over the parsed value unfiltered, so dic may be a number, a string or null as
// well as an object. Results are dropped, as only getting through each call matters.
void parseAsDictionary(const nlohmann::json& dic) {
    auto song = SongInfo::songInfoWithDic(dic);
    SongInfo::songInfoForSearchWithDic(dic);
    // The song is dereferenced unchecked, so songInfoWithDic has to give a record for a value of
    // any kind.
    MyOpusInfo::initWithMySonginfo(MySongInfo::initWithSonginfo(*song));
    // A null opus is an accepted answer here, unlike the family-home, user and singer-list results
    // below, which are used without a test.
    if (auto opus = OpusInfo::opusInfoWithDictionary(dic))
        opus->firstOpusCover();
    OpusInfo::opusInfoInFamilyHomeWithDictionary(dic)->firstOpusCover();
    OpusBaseInfo::initWithDic(dic);
    OpusBaseInfo::initWithOpusDic(dic);
    VLWorkNearbyInfo::initWithDict(dic);
    VLPeopleNearbyInfo::initWithDict(dic);
    VLSuperStarInfo::initWithDict(dic);
    FriendsDynamicInfo::parseInfoWithDict(dic);
    UserInfo::parseWithFansDictionary(dic);
    UserInfo::parseWithUserDictionary(dic)->getShortAgeString();
    UserInfo::parseWithSearchDictionary(dic);
    UserInfo::parseWithFamilyMemeberDictionary(dic);
    ListInfo::rankListInfoWithDic(dic);
    ListInfo::rankListInfoWithNewDic(dic);
    ListInfo::typeListInfoWithDic(dic);
    ListInfo::singerTypeListInfoWithDic(dic);
    ListInfo::musicImageListInfoWithDic(dic);
    ListInfo::singerListInfoWithDic(dic)->copy();
    ListInfo::wealthListInfoWithDic(dic);
    ListInfo::fansListInfoWithDic(dic);
    ListInfo::gameListInfoWithDic(dic);
    VLMoreRankInfo::moreRankInfoWithDic(dic);
}

void parseAsList(const nlohmann::json& list) {
    OpusBaseInfo::opusBaseArrayWithArray(list);
    UserInfo::parseWithFamilyMemeberArray(list);
    ListInfo::fansListInfoArrayWithArray(list);
    VLMoreRankInfo::moreRankInfoArrayWithDic(list);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // Takes the raw text ahead of the parse check, so malformed JSON reaches this parser too.
    OpusInfo::opusInfoWithJSONString(text);
    platform::JsonParseResult parsed = platform::Json::parse(text);
    if (!parsed)
        return 0;
    // Refers into parsed, which has to outlive the calls below.
    const nlohmann::json& value = *parsed.value;
    parseAsDictionary(value);
    parseAsList(value);
    // Guarantees a list with elements: 7 becomes [7,7]. The explicit array() matters, since bare
    // braces around two copies of ["a",1] would build an object instead.
    parseAsList(nlohmann::json::array({value, value}));
    if (value.is_array()) {
        // For [{"a":1},5] the dictionary parsers get the object, then 5. Only the top level is
        // walked; deeper arrays are passed whole.
        for (const nlohmann::json& element : value)
            parseAsDictionary(element);
    }
    return 0;
}
