/*
 * Composes the music library's request addresses, which take one of two roads. Queries for the
 * song server are written as plain text and handed whole to BuildSongServerUrl(), which makes the
 * final address; the others are appended readably to the API, picture or getOrvuSpaceHostURL()
 * base. Search words are escaped before they enter a query. Some builders answer "" when a
 * required value is missing, so their callers test for an empty result before sending.
 */
#include "http/urlutil/VLMusicUrlUtil.h"

#include "base/ServiceProfile.h"
#include "base/account/LoginManager.h"
#include "base/base64/SongServerUrl.h"
#include "base/category/NSStringExtended.h"
#include "base/model/ListInfo.h"
#include "platform/foundation/FormatString.h"

#include <cmath>

using platform::FormatString;

namespace {

// Coordinates this close to zero mean the position is unknown.
constexpr double kNoCoordinate = 0.0001;

} // namespace

VLMusicUrlUtil& VLMusicUrlUtil::defaultManager() {
    static VLMusicUrlUtil util;
    return util;
}

std::string VLMusicUrlUtil::hotArtistPictureFolder() {
    return ServiceProfile::current()->baseUrl("image") + "/star/starheads/";
}

// The lambda captures nothing and asks for defaultManager() on each call, so the installed hook
// holds no state of its own. The name is copied into a std::string because the builder takes one,
// not a view.
void VLMusicUrlUtil::installHotArtistPicUrlBuilder() {
    ListInfo::setHotArtistPicUrlBuilder([](std::string_view fileName) {
        return defaultManager().buildGetHotArtistPicURLStringWithComponment(std::string(fileName));
    });
}

std::string VLMusicUrlUtil::buildRankListURLString() const {
    return FormatString("%@/GetBillBoardList", getServiceHostURL());
}

std::string VLMusicUrlUtil::buildRankListURLString(const std::string& catalogueId) const {
    if (catalogueId.empty())
        return {};
    return BuildSongServerUrl(FormatString("type=catalog&id=%s", catalogueId));
}

// A count below 1 gives "". The appended pieces start with "&", so getOrvuSpaceHostURL() has to
// return a base whose query is already open.
std::string VLMusicUrlUtil::buildGetHotArtistListURLString(int64_t count) const {
    if (count < 1)
        return {};
    return getOrvuSpaceHostURL() + "&stype=artistlist" + "&category=QUANBU_ARTIST" + "&order=hot" + "&pn=0" +
           FormatString("&rn=%ld", count) + "&r=20140801";
}

std::string VLMusicUrlUtil::buildGetHotArtistPicURLStringWithComponment(const std::string& fileName) const {
    if (fileName.empty())
        return {};
    return FormatString("%@%@", hotArtistPictureFolder(), fileName);
}

// The values are narrowed to int32_t to match the %d placeholders, so ids and pages must fit in 32
// bits. Board 16, page 0 and 30 rows become "type=subcatalog&id=16&digest=0&pn=0&rn=30&sig=0"
// before enciphering. Category song lists use this form too, so a change here reaches both.
std::string VLMusicUrlUtil::buildGetBangSongListURLString(int64_t boardId, int64_t pn, int64_t rn) const {
    return BuildSongServerUrl(FormatString("type=subcatalog&id=%d&digest=0&pn=%d&rn=%d&sig=0",
                                           int32_t(boardId), int32_t(pn), int32_t(rn)));
}

std::string VLMusicUrlUtil::buildGetCategoryListURLString() const {
    return BuildSongServerUrl("type=catalog&id=4");
}

std::string VLMusicUrlUtil::buildGetSingerListURLString(int64_t categoryId) const {
    return BuildSongServerUrl(FormatString("type=subcatalog&id=%d&digest=1", int32_t(categoryId)));
}

std::string VLMusicUrlUtil::buildGetCategorySongListURLString(int64_t categoryId, int64_t pn,
                                                              int64_t rn) const {
    return buildGetBangSongListURLString(categoryId, pn, rn);
}

std::string VLMusicUrlUtil::buildGetArtistSongListURLString(int64_t singerId, int64_t pn, int64_t rn) const {
    return BuildSongServerUrl(
        FormatString("type=artist_music&id=%d&pn=%d&rn=%d", int32_t(singerId), int32_t(pn), int32_t(rn)));
}

// rn comes before pn here, the reverse of the other paged builders in this class; both are
// int64_t, so swapped arguments compile unnoticed. An empty prefix drops its field altogether
// instead of sending it blank.
std::string VLMusicUrlUtil::buildLanguageClassifyURLString(const std::string& category,
                                                           const std::string& prefix, int64_t rn,
                                                           int64_t pn) const {
    std::string url = getOrvuSpaceHostURL() + FormatString("&stype=%@", "songlist") +
                      FormatString("&category=%@", category) + "&r=20140730";
    if (!prefix.empty())
        url += FormatString("&prefix=%@", prefix);
    return url + "&order=hot" + FormatString("&rn=%ld", rn) + FormatString("&pn=%ld", pn);
}

// Page 1 is sent as 0 and page 3 as 2; zero and negative pages also go out as 0. The row count rn
// travels under the name ps.
std::string VLMusicUrlUtil::buildGetFocusURLString(bool isHome, int64_t pn, int64_t rn) const {
    // Banner pages count from 1 on the screen and from 0 on the server.
    int64_t page = pn - 1 > 0 ? pn - 1 : 0;
    return FormatString("%@/GetFocus?pn=%ld&ps=%ld", getServiceHostURL(), page, rn) +
           (isHome ? "&itemKey=zuk.homepage_pic" : "&itemKey=zuk.ktvpic");
}

std::string VLMusicUrlUtil::buildGetRecMusicURLString(int64_t pn, int64_t rn) const {
    return FormatString("%@/GetRecMusic?pn=%ld&ps=%ld", getServiceHostURL(), pn, rn);
}

// The word is escaped before the query is enciphered, since a raw "&" in it would end the word
// field early in the plain query.
std::string VLMusicUrlUtil::buildGetSearchTipListURLString(const std::string& word) const {
    return BuildSongServerUrl(FormatString("type=tips&word=%@&encoding=utf8", stringEncode(word)));
}

std::string VLMusicUrlUtil::buildGetSearchSongListURLString(const std::string& key, int64_t pn,
                                                            int64_t rn) const {
    return BuildSongServerUrl(
        FormatString("filt=0&type=music&all=%@&pn=%ld&rn=%ld", stringEncode(key), pn, rn));
}

std::string VLMusicUrlUtil::buildSongAccompanimentURLString(int64_t rid, bool isOnlyMusic) const {
    return BuildSongServerUrl(std::string("type=convert_url&network=") +
                              FormatString("&format=mp3&mode=&rid=%ld", rid) +
                              (isOnlyMusic ? "&ktype=1" : "&ktype=2"));
}

std::string VLMusicUrlUtil::buildGetOpusWithSongID(int64_t rid) const {
    return FormatString("%@/TopWork?rid=%ld", getServiceHostURL(), rid);
}

std::string VLMusicUrlUtil::buildUploadOpusLocation(double lat, double lon, const std::string& wid) const {
    auto& login = LoginManager::defaultManager();
    // Both coordinates must be near zero to count as unknown: 0 and 0 leave lat and lon out, while
    // latitude 0 with longitude 32.5 is sent as lat=0.000000 and lon=32.500000.
    if (std::fabs(lat) < kNoCoordinate && std::fabs(lon) < kNoCoordinate)
        return FormatString("%@/WorkLbs?uid=%@&sid=%@&act=locate&id=%@", getServiceHostURL(), login.getUID(),
                            login.getSID(), wid);
    return FormatString("%@/WorkLbs?uid=%@&sid=%@&act=locate&lat=%0.6f&lon=%0.6f&id=%@", getServiceHostURL(),
                        login.getUID(), login.getSID(), lat, lon, wid);
}
