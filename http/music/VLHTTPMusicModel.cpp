/*
 * Asks the music server for lists, songs and search results, and uploads a recorded work in one or
 * two steps. A fetch builds a URL, hands it to the base model or to VLHTTPManager, and turns the
 * reply into records inside a callback. XML attributes are first copied into a JSON object, so
 * both reply formats end in makers that take JSON. An upload sends a picture zip first if the work
 * has a picture folder, and the reply to that step supplies the kid for the media step. The two
 * steps share m_uploadRequest, which is what a cancel acts on.
 */
#include "http/music/VLHTTPMusicModel.h"

#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLLog.h"
#include "base/Tools/ZipArchive.h"
#include "base/account/LoginManager.h"
#include "base/model/MyOpusInfo.h"
#include "http/VLHTTPLog.h"
#include "http/urlutil/VLUrlUtilFactory.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <variant>

using platform::Json;

namespace {

using ListMaker = std::shared_ptr<ListInfo> (*)(const nlohmann::json&);

VLMusicUrlUtil& musicUrls() {
    return VLUrlUtilFactory::defaultMusicUrlUtil();
}

// Starts from an explicit object, so an element without attributes becomes {} and not JSON null.
// The makers then see the same shape as for an entry of a JSON reply.
nlohmann::json dictionaryOf(const VLAttributes& attributes) {
    nlohmann::json dic = nlohmann::json::object();
    for (const auto& [key, value] : attributes)
        dic[key] = value;
    return dic;
}

// Anything but a JSON array, including null, gives an empty vector. A maker that returns a null
// pointer drops its entry, so the result can be shorter than the list but never holds null.
template <class Record, class Maker>
std::vector<std::shared_ptr<Record>> recordsOf(const nlohmann::json& list, Maker make) {
    std::vector<std::shared_ptr<Record>> records;
    if (!list.is_array())
        return records;
    for (const auto& entry : list)
        if (auto record = make(entry))
            records.push_back(std::move(record));
    return records;
}

// The callback keeps the key as a bare pointer and reads it only when the reply arrives, so pass a
// string literal or something else that outlives the request. A request that succeeds without JSON
// reaches success as an empty list, not as a failure.
VLHTTPBaseModel::JsonSuccess listFromJson(const char* key, ListMaker make,
                                          VLHTTPMusicModel::ListSuccess success) {
    return [key, make, success](const std::optional<nlohmann::json>& reply) {
        if (success)
            success(
                recordsOf<ListInfo>(reply ? VLHTTPBaseModel::arrayOf(*reply, key) : nlohmann::json(), make));
    };
}

// The XML counterpart of listFromJson: each element's attributes become one JSON object for the
// maker, and elements that yield no record are left out.
VLHTTPBaseModel::XmlSuccess listFromXml(ListMaker make, VLHTTPMusicModel::ListSuccess success) {
    return [make, success](const std::vector<VLAttributes>& elements) {
        std::vector<std::shared_ptr<ListInfo>> list;
        for (const auto& element : elements)
            if (auto entry = make(dictionaryOf(element)))
                list.push_back(std::move(entry));
        if (success)
            success(list);
    };
}

// Uses the server's "result" text for both strings of the error, under the fixed code 123, so
// callers can show what the server answered.
NSError badResult(const nlohmann::json& reply) {
    std::string result = VLHTTPBaseModel::stringOf(reply, "result");
    return NSError::make(result, VLHTTPMusicModel::kBadReplyCode, result);
}

// One signature at 0 or below is enough to reject the entry; the remaining keys are then not read.
bool hasPositiveSignatures(const nlohmann::json& entry) {
    for (const char* key : {"acmpsig1", "acmpsig2", "acmporisig1", "acmporisig2"})
        if (VLHTTPBaseModel::integerOf(entry, key) <= 0)
            return false;
    return true;
}

} // namespace

// The instance is created on first use and never deleted, so the `this` held by the callback in
// uploadPicturePack stays valid for as long as a request can run.
VLHTTPMusicModel& VLHTTPMusicModel::defaultModel() {
    static auto* model = new VLHTTPMusicModel;
    return *model;
}

void VLHTTPMusicModel::fetchRankList(ListSuccess success, Failure failure) {
    fetchJsonDataWithURL(musicUrls().buildRankListURLString(), kListKind,
                         listFromJson("list", ListInfo::rankListInfoWithNewDic, std::move(success)),
                         std::move(failure));
}

// Catalogue 3 of the board list holds the singer types, so these entries are made by the same
// maker as in fetchListInfo.
void VLHTTPMusicModel::fetchSingerTypeList(ListSuccess success, Failure failure) {
    fetchListInfo(3, std::move(success), std::move(failure));
}

// Uses the builder overload that takes a catalogue and reads XML "list" elements, whereas
// fetchRankList calls the overload without arguments and reads a JSON array.
void VLHTTPMusicModel::fetchListInfo(int64_t catalogueId, ListSuccess success, Failure failure) {
    fetchXMLDataWithURL(musicUrls().buildRankListURLString(std::to_string(catalogueId)), "list",
                        listFromXml(ListInfo::rankListInfoWithDic, std::move(success)), std::move(failure));
}

void VLHTTPMusicModel::fetchTypeList(ListSuccess success, Failure failure) {
    fetchXMLDataWithURL(musicUrls().buildGetCategoryListURLString(), "list",
                        listFromXml(ListInfo::typeListInfoWithDic, std::move(success)), std::move(failure));
}

void VLHTTPMusicModel::fetchSingerListWithid(int64_t categoryId, ListSuccess success, Failure failure) {
    fetchXMLDataWithURL(musicUrls().buildGetSingerListURLString(categoryId), "artist",
                        listFromXml(ListInfo::singerListInfoWithDic, std::move(success)), std::move(failure));
}

void VLHTTPMusicModel::fetchHomeHotSingerList(ListSuccess success, Failure failure) {
    fetchJsonDataWithURL(musicUrls().buildGetHotArtistListURLString(kHotSingerCount), kListKind,
                         listFromJson("datalist", ListInfo::singerTypeListInfoWithDic, std::move(success)),
                         std::move(failure));
}

void VLHTTPMusicModel::fetchImageListWithHome(bool isHome, ListSuccess success, Failure failure) {
    fetchJsonDataWithURL(musicUrls().buildGetFocusURLString(isHome, 0, kPageSize), kBannerKind,
                         listFromJson("list", ListInfo::musicImageListInfoWithDic, std::move(success)),
                         std::move(failure));
}

// Takes only the first 20 recommendations. Neither "result" nor the signatures are checked here,
// unlike in fetchSongInfoByJson, so a reply without a "list" array gives an empty success.
void VLHTTPMusicModel::fetchHotSongList(SongsSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        musicUrls().buildGetRecMusicURLString(0, kPageSize), kListKind,
        [success](const std::optional<nlohmann::json>& reply) {
            if (success)
                success(recordsOf<SongInfo>(reply ? arrayOf(*reply, "list") : nlohmann::json(),
                                            SongInfo::songInfoWithDic));
        },
        std::move(failure));
}

void VLHTTPMusicModel::fetchRankListWithid(int64_t boardId, int64_t page, SongsSuccess success,
                                           Failure failure) {
    fetchSongInfoByXML(musicUrls().buildGetBangSongListURLString(boardId, page, kPageSize), "music",
                       std::move(success), std::move(failure));
}

void VLHTTPMusicModel::fetchTypeListWithid(int64_t categoryId, int64_t page, SongsSuccess success,
                                           Failure failure) {
    fetchSongInfoByXML(musicUrls().buildGetCategorySongListURLString(categoryId, page, kPageSize), "music",
                       std::move(success), std::move(failure));
}

// Converts songs exactly as fetchSongInfoByXML does, and also logs how many elements came back,
// counted before entries without a record are dropped.
void VLHTTPMusicModel::fetchArtistSongListWithID(int64_t singerId, int64_t page, SongsSuccess success,
                                                 Failure failure) {
    fetchXMLDataWithURL(
        musicUrls().buildGetArtistSongListURLString(singerId, page, kPageSize), "music",
        [success](const std::vector<VLAttributes>& elements) {
            VLLOG(".....new api.....");
            VLLOG("result:%@", std::to_string(elements.size()) + " elements");
            std::vector<std::shared_ptr<SongInfo>> songs;
            for (const auto& element : elements)
                if (auto song = SongInfo::songInfoWithDic(dictionaryOf(element)))
                    songs.push_back(std::move(song));
            if (success)
                success(songs);
        },
        std::move(failure));
}

// This builder takes the page size before the page, the reverse of the other paged lists. The
// songs go through the signature rule, so a page can hold fewer than 20 songs without being the
// last one.
void VLHTTPMusicModel::fetchLanguageWithTitle(const std::string& title, int64_t page, SongsSuccess success,
                                              Failure failure) {
    fetchSongInfoByJson(musicUrls().buildLanguageClassifyURLString(title, "", kPageSize, page), "datalist",
                        std::move(success), std::move(failure));
}

// Shared by the board and category song lists. The element name selects which XML elements become
// songs, and no signature is checked on this path.
void VLHTTPMusicModel::fetchSongInfoByXML(const std::string& url, const std::string& elementName,
                                          SongsSuccess success, Failure failure) {
    fetchXMLDataWithURL(
        url, elementName,
        [success](const std::vector<VLAttributes>& elements) {
            std::vector<std::shared_ptr<SongInfo>> songs;
            for (const auto& element : elements)
                if (auto song = SongInfo::songInfoWithDic(dictionaryOf(element)))
                    songs.push_back(std::move(song));
            if (success)
                success(songs);
        },
        failure);
}

// Keeps two outcomes apart: nothing means the server refused the request, while an empty vector
// means it accepted but no entry passed. The signatures are tested on the raw entry, before a
// SongInfo is made from it.
std::optional<std::vector<std::shared_ptr<SongInfo>>>
VLHTTPMusicModel::acceptedSongs(const nlohmann::json& reply, const std::string& dataName) {
    if (stringOf(reply, "result") != "ok")
        return std::nullopt;
    std::vector<std::shared_ptr<SongInfo>> songs;
    for (const auto& entry : arrayOf(reply, dataName))
        if (hasPositiveSignatures(entry))
            if (auto song = SongInfo::songInfoWithDic(entry))
                songs.push_back(std::move(song));
    return songs;
}

// A failure can come from the transport or from a refused reply, so the block is both captured and
// passed on; moving it into one place would leave the other without it. A missing reply is judged
// as an empty object, which has no "ok" result and so ends in failure.
void VLHTTPMusicModel::fetchSongInfoByJson(const std::string& url, const std::string& dataName,
                                           SongsSuccess success, Failure failure) {
    fetchJsonDataWithURL(
        url, kListKind,
        [dataName, success, failure](const std::optional<nlohmann::json>& reply) {
            nlohmann::json value = reply.value_or(nlohmann::json::object());
            auto songs = acceptedSongs(value, dataName);
            if (!songs) {
                if (failure)
                    failure(badResult(value));
            } else if (success) {
                success(*songs);
            }
        },
        failure);
}

void VLHTTPMusicModel::fetchSongUrlWithid(int64_t rid, bool isAccompaniment, DictionarySuccess success,
                                          Failure failure) {
    VLHTTPManager::defaultManager().GetRequest(
        musicUrls().buildSongAccompanimentURLString(rid, isAccompaniment),
        [success](const std::string& reply) {
            if (success)
                success(parseSongUrl(reply));
        },
        std::move(failure));
}

// Only the first blank line ends the header; later ones stay in place as record separators. For
// "A: 1\r\n\r\nrest" the blank line is found at 4, so 4 + 4 = 8 characters go and "rest" is
// parsed. A reply without a blank line is parsed whole.
std::vector<std::map<std::string, std::string>> VLHTTPMusicModel::searchRecords(std::string_view reply) {
    constexpr std::string_view kBlankLine = "\r\n\r\n";
    if (auto header = reply.find(kBlankLine); header != std::string_view::npos)
        reply.remove_prefix(header + kBlankLine.size());
    return parseOtherString(reply);
}

// Goes through searchRecords and then a JSON object, because the song maker takes JSON. A rid of 0
// or less drops the song.
std::vector<std::shared_ptr<SongInfo>> VLHTTPMusicModel::searchSongs(std::string_view reply) {
    std::vector<std::shared_ptr<SongInfo>> songs;
    for (const auto& record : searchRecords(reply)) {
        nlohmann::json dic = nlohmann::json::object();
        for (const auto& [key, value] : record)
            dic[key] = value;
        auto song = SongInfo::songInfoForSearchWithDic(dic);
        if (song && song->rid > 0)
            songs.push_back(std::move(song));
    }
    return songs;
}

// Hands over the split records as string maps, without making songs of them, so any tip fields
// reach the caller unchanged.
void VLHTTPMusicModel::fetchSearchTipList(const std::string& word, RecordsSuccess success, Failure failure) {
    VLHTTPManager::defaultManager().GetRequest(
        musicUrls().buildGetSearchTipListURLString(word),
        [success](const std::string& reply) {
            if (success)
                success(searchRecords(reply));
        },
        std::move(failure));
}

void VLHTTPMusicModel::fetchSearchSongList(const std::string& key, int64_t page, SongsSuccess success,
                                           Failure failure) {
    VLHTTPManager::defaultManager().GetRequest(
        musicUrls().buildGetSearchSongListURLString(key, page, kPageSize),
        [success](const std::string& reply) {
            if (success)
                success(searchSongs(reply));
        },
        std::move(failure));
}

// The reply is passed on untouched: no "result" check and no conversion, so the caller must handle
// a missing value itself.
void VLHTTPMusicModel::fetchOpusWithSongID(int64_t rid, JsonSuccess success, Failure failure) {
    fetchJsonDataWithURL(musicUrls().buildGetOpusWithSongID(rid), kListKind, std::move(success),
                         std::move(failure));
}

// Sends the login's uid and sid as they are at the time of the call. On "ok" the whole reply goes
// to success, not just one field; any other "result", or no JSON, goes to failure with code 123.
void VLHTTPMusicModel::fetchDefeatPoint(int64_t rid, int64_t score, JsonSuccess success, Failure failure) {
    auto& login = LoginManager::defaultManager();
    std::string url = VLUrlUtilFactory::defaultOtherUrlUtil().buildDefeatPointURLString(
        rid, score, login.getUID(), login.getSID());
    fetchJsonDataWithURL(
        url, kDefeatPointKind,
        [success, failure](const std::optional<nlohmann::json>& reply) {
            nlohmann::json value = reply.value_or(nlohmann::json::object());
            if (stringOf(value, "result") != "ok") {
                if (failure)
                    failure(badResult(value));
            } else if (success) {
                success(value);
            }
        },
        failure);
}

// A "status" of 200 counts as stored. A reply without JSON is logged as a failure, and so is a
// transport error, where a null error is printed as "(null)".
void VLHTTPMusicModel::uploadOpusLocation(double lat, double lon, const std::string& wid) {
    fetchJsonDataWithURL(
        musicUrls().buildUploadOpusLocation(lat, lon, wid), kLocationKind,
        [](const std::optional<nlohmann::json>& reply) {
            bool stored = reply && integerOf(*reply, "status") == 200;
            VL_HTTP_LOG(stored ? "上传作品位置成功！！" : "上传作品位置失败！！！");
        },
        [](const NSErrorPtr& error) {
            VL_HTTP_LOG("上传作品位置失败！error=" +
                        (error ? error->localizedDescription : std::string("(null)")));
        });
}

namespace {

// Folder and name are the same for every upload, so the zip path is reused. That is why the file
// is removed before packing as well as after the step.
constexpr const char* kPicturePackFolder = "TempPicPack";
constexpr const char* kPicturePackName = "picpack.zip";

// Splits at each '|' and keeps empty fields, so positions stay fixed: "200|ok|" gives "200", "ok"
// and "". There is always at least one field, since an empty reply gives one empty string.
std::vector<std::string> replyFields(const std::string& reply) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t end = reply.find('|', start);
        fields.push_back(reply.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return fields;
        start = end + 1;
    }
}

// Reads the leading number and ignores what follows it. Text without digits gives 0, so a garbled
// status can't pass for 200.
int64_t integerValue(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Demands digits throughout, because integerValue alone would accept "57x" as 57. "57" passes; "",
// "-5" and "0" don't.
bool isWorkIdentifier(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
           integerValue(text) > 0;
}

// What a step reply comes to: its fields when the step was accepted with a
// value, else the error it gives the failure block.
std::variant<std::vector<std::string>, NSError> judgeStepReply(const std::string& reply) {
    auto fields = replyFields(reply);
    // The status is tested before the field count, so a short refusal keeps the server's own code
    // and text: "500|full" becomes error 500 with "full". A reply without '|' has one field, skips
    // this test and falls to code 123 with the whole reply as its text.
    if (fields.size() > 1 && integerValue(fields[0]) != 200)
        return NSError::make(fields[1], integerValue(fields[0]), fields[1]);
    // Too few fields to carry the work's identifier, or no usable identifier in
    // its place: the reply is malformed. Taking "200|ok|" as a success would
    // mark the work uploaded under id 0.
    if (fields.size() < 3 || !isWorkIdentifier(fields[2]))
        return NSError::make(reply, VLHTTPMusicModel::kBadReplyCode, reply);
    return fields;
}

// The values common to both steps. "step" and "kid" are placeholders for the media step without a
// picture pack, and "size" is missing because each step adds that of its own file before building
// its URL.
VLUploadParameters uploadParameters(const MyOpusInfo& opus, const std::string& uid, const std::string& sid) {
    return {
        {"type", opus.is_video ? "video" : "audio"},
        {"mediaType", opus.is_video ? "mp4" : "aac"},
        {"step", "2"},
        {"title", opus.name.value_or("")},
        {"userid", uid},
        {"artist", opus.artist.value_or("")},
        {"intro", opus.intro.value_or("")},
        {"sid", sid},
        {"kid", ""},
        {"rid", std::to_string(opus.rid)},
        {"score", std::to_string(opus.uiPoints)},
        {"bid", std::to_string(opus.bid)},
    };
}

// The files directly inside the folder whose extension is exactly "jpg", by name.
std::vector<std::string> packPictures(const std::string& folder) {
    // A folder that can't be opened ends the loop at once and gives an empty list, which the
    // caller reports as a packing failure. The match is case-sensitive, so ".JPG" and ".jpeg" are
    // left out.
    std::vector<std::string> pictures;
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator(folder, failed))
        if (entry.is_regular_file(failed) && entry.path().extension() == ".jpg")
            pictures.push_back(entry.path().string());
    // Directory order is unspecified, so sorting makes the order in the zip repeatable. It
    // compares text, not numbers: "10.jpg" comes before "2.jpg".
    std::sort(pictures.begin(), pictures.end());
    return pictures;
}

// A file that doesn't exist is no error here, so callers can remove the zip without checking
// first.
void removeFile(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

// The return value tells which path was taken, not whether the upload worked. True means the
// picture step applies, even if packing failed; false means either no login or a media-only
// upload. The opus must not be null.
bool VLHTTPMusicModel::uploadOpusToServer(const std::shared_ptr<MyOpusInfo>& opus,
                                          VLProgressDelegate progressDelegate, DictionarySuccess success,
                                          Failure failure) {
    auto& login = LoginManager::defaultManager();
    std::string uid = login.getUID(), sid = login.getSID();
    // Both login values go into the upload URL. The failure block runs here, before the method
    // returns.
    if (uid.empty() || sid.empty()) {
        if (failure)
            failure(notLoggedInError());
        return false;
    }
    VLUploadParameters parameters = uploadParameters(*opus, uid, sid);
    std::string pack = opus->strLocalPicPack.value_or("");
    std::error_code failed;
    // Without a picture folder, or with a path that is no directory, the upload goes straight to
    // the media step and "kid" stays empty.
    if (pack.empty() || !std::filesystem::is_directory(pack, failed)) {
        uploadMediaToServer(opus, std::move(parameters), std::move(progressDelegate), std::move(success),
                            std::move(failure));
        return false;
    }
    parameters["step"] = "1";
    std::string folder = VLFileManager::getPathWithType(4) + "/" + kPicturePackFolder;
    std::filesystem::create_directories(folder, failed);
    std::string zipPath = folder + "/" + kPicturePackName;
    // A cancelled picture step calls no block, so its zip is still here; remove it before packing
    // anew.
    removeFile(zipPath);
    auto pictures = packPictures(pack);
    if (pictures.empty() || !ZipArchive::compress(pictures, zipPath)) {
        // The upload screen waits in its uploading state until it hears back.
        removeFile(zipPath);
        if (failure)
            failure(NSError::make("图片打包失败", kPicturePackFailedCode, "图片打包失败"));
        return true;
    }
    uploadPicturePack(opus, std::move(parameters), zipPath, std::move(progressDelegate), std::move(success),
                      std::move(failure));
    return true;
}

// First step: sends the zip and, once the server accepts it, starts the media step from inside the
// reply callback. The caller's success block is not called for this step, only after the media
// step.
void VLHTTPMusicModel::uploadPicturePack(const std::shared_ptr<MyOpusInfo>& opus,
                                         VLUploadParameters parameters, const std::string& zipPath,
                                         VLProgressDelegate progressDelegate, DictionarySuccess success,
                                         Failure failure) {
    std::error_code failed;
    // Must come before the URL is built, since the URL carries the parameters.
    parameters["size"] = std::to_string(std::filesystem::file_size(zipPath, failed));
    std::string url = VLUrlUtilFactory::defaultOtherUrlUtil().buildUploadOpusURLString(parameters);
    // The callback is mutable because it writes the kid into its own copy of the parameters and
    // then moves them on. It also holds the opus, which keeps the work alive until the reply
    // comes.
    m_uploadRequest = VLHTTPManager::defaultManager().GetRequestUploadFile(
        url, zipPath, progressDelegate,
        [this, opus, parameters, zipPath, progressDelegate, success,
         failure](const std::string& reply) mutable {
            // The zip is of no more use once a reply has arrived, so it goes before the reply is
            // judged, whether that was accepted or refused.
            removeFile(zipPath);
            auto judged = judgeStepReply(reply);
            if (auto* error = std::get_if<NSError>(&judged)) {
                if (failure)
                    failure(*error);
                return;
            }
            // judgeStepReply has already ensured a third field made of digits. For "200|ok|57" the
            // caller's opus gets kid 57 and the media step sends "57", which ties the media file
            // to the pictures.
            const std::string& kid = std::get<std::vector<std::string>>(judged)[2];
            opus->kid = integerValue(kid);
            parameters["kid"] = kid;
            uploadMediaToServer(opus, std::move(parameters), progressDelegate, success, failure);
        },
        [zipPath, failure](const NSErrorPtr& error) {
            // No reply came, so the callback above hasn't run and the zip must be removed here.
            removeFile(zipPath);
            if (failure)
                failure(error);
        });
}

// Last step of either path. Its request replaces the one of the picture step in m_uploadRequest,
// so from here on a cancel stops the media upload.
void VLHTTPMusicModel::uploadMediaToServer(const std::shared_ptr<MyOpusInfo>& opus,
                                           VLUploadParameters parameters, VLProgressDelegate progressDelegate,
                                           DictionarySuccess success, Failure failure) {
    // Set again because parameters from the picture step still say "1".
    parameters["step"] = "2";
    std::string path = opus->strLocalPath.value_or("");
    std::error_code failed;
    // If the stored path no longer leads to a file, the same file name is looked for in the folder
    // of type 10: "/old/a.aac" becomes that folder plus "/a.aac".
    if (!std::filesystem::exists(path, failed))
        path = VLFileManager::getPathWithType(10) + "/" + std::filesystem::path(path).filename().string();
    auto size = std::filesystem::file_size(path, failed);
    // On failure file_size returns the largest unsigned value, so 0 is sent in its place.
    parameters["size"] = std::to_string(failed ? 0 : size);
    std::string url = VLUrlUtilFactory::defaultOtherUrlUtil().buildUploadOpusURLString(parameters);
    m_uploadRequest = VLHTTPManager::defaultManager().GetRequestUploadFile(
        url, path, std::move(progressDelegate),
        [success, failure](const std::string& reply) {
            auto judged = judgeStepReply(reply);
            if (auto* error = std::get_if<NSError>(&judged)) {
                if (failure)
                    failure(*error);
                return;
            }
            const auto& fields = std::get<std::vector<std::string>>(judged);
            // "rid" here is the work's identifier from the third field, not the rid of the song
            // sent in the parameters.
            std::map<std::string, std::string> result = {{"rid", fields[2]}};
            // The count is checked first because the last two fields are optional.
            // "200|ok|57|1|Cup" gives rid "57" and title "Cup"; with "0" in the fourth field, or
            // only three fields, there is no title.
            if (fields.size() >= 5 && integerValue(fields[3]) == 1)
                result["title"] = fields[4];
            if (success)
                success(result);
        },
        failure);
}

// Does nothing before the first upload step. Cancelling the picture step also prevents the media
// step, which only its reply callback would start.
void VLHTTPMusicModel::cancelUploadRequest() {
    if (m_uploadRequest)
        VLHTTPManager::defaultManager().cancelRequest(m_uploadRequest);
}
