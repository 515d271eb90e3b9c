#pragma once

#include "base/model/ListInfo.h"
#include "base/model/SongInfo.h"
#include "http/VLHTTPBaseModel.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MyOpusInfo;

// The requests of the song library: boards, categories, singers, song lists,
// banners, recommendations, search, a song's download addresses, the top
// works of a song, the share of singers a score beats, the position of an
// uploaded work, and the work upload. Lists keep the reply's order and skip
// entries that make no record.
class VLHTTPMusicModel : public VLHTTPBaseModel {
public:
    using ListSuccess = std::function<void(const std::vector<std::shared_ptr<ListInfo>>& list)>;
    using SongsSuccess = std::function<void(const std::vector<std::shared_ptr<SongInfo>>& songs)>;
    using DictionarySuccess = std::function<void(const std::map<std::string, std::string>& entries)>;
    using RecordsSuccess =
        std::function<void(const std::vector<std::map<std::string, std::string>>& records)>;

    static constexpr int kListKind = 0;
    static constexpr int kLocationKind = 1;
    static constexpr int kBannerKind = 8;
    static constexpr int kDefeatPointKind = 89;
    static constexpr int64_t kPageSize = 20;
    static constexpr int64_t kHotSingerCount = 12;
    // A reply whose "result" is not "ok", or an upload reply without fields.
    static constexpr int64_t kBadReplyCode = 123;

    static VLHTTPMusicModel& defaultModel();

    void fetchRankList(ListSuccess success, Failure failure);
    void fetchSingerTypeList(ListSuccess success, Failure failure);
    void fetchListInfo(int64_t catalogueId, ListSuccess success, Failure failure);
    void fetchTypeList(ListSuccess success, Failure failure);
    void fetchSingerListWithid(int64_t categoryId, ListSuccess success, Failure failure);
    void fetchHomeHotSingerList(ListSuccess success, Failure failure);
    void fetchImageListWithHome(bool isHome, ListSuccess success, Failure failure);
    void fetchHotSongList(SongsSuccess success, Failure failure);
    void fetchRankListWithid(int64_t boardId, int64_t page, SongsSuccess success, Failure failure);
    void fetchTypeListWithid(int64_t categoryId, int64_t page, SongsSuccess success, Failure failure);
    void fetchArtistSongListWithID(int64_t singerId, int64_t page, SongsSuccess success, Failure failure);
    void fetchLanguageWithTitle(const std::string& title, int64_t page, SongsSuccess success,
                                Failure failure);
    void fetchSongInfoByXML(const std::string& url, const std::string& elementName, SongsSuccess success,
                            Failure failure);
    // Keeps only the songs whose four accompaniment signatures are all above 0.
    void fetchSongInfoByJson(const std::string& url, const std::string& dataName, SongsSuccess success,
                             Failure failure);
    void fetchSongUrlWithid(int64_t rid, bool isAccompaniment, DictionarySuccess success, Failure failure);
    void fetchSearchTipList(const std::string& word, RecordsSuccess success, Failure failure);
    void fetchSearchSongList(const std::string& key, int64_t page, SongsSuccess success, Failure failure);
    void fetchOpusWithSongID(int64_t rid, JsonSuccess success, Failure failure);
    void fetchDefeatPoint(int64_t rid, int64_t score, JsonSuccess success, Failure failure);
    // Only logged; the caller hears nothing.
    void uploadOpusLocation(double lat, double lon, const std::string& wid);

    // Uploads a saved take as a work: the picture pack as a zip first when
    // the take has one (returns YES), then the media file. The progress
    // delegate hears each step's 0-to-1 run; success gets "rid" and, when
    // the work joined a match, "title". Without a login: failure with
    // "user is not logined" 1002 and no request (NO).
    bool uploadOpusToServer(const std::shared_ptr<MyOpusInfo>& opus, VLProgressDelegate progressDelegate,
                            DictionarySuccess success, Failure failure);
    // The media step alone, with the parameters of the upload.
    void uploadMediaToServer(const std::shared_ptr<MyOpusInfo>& opus, VLUploadParameters parameters,
                             VLProgressDelegate progressDelegate, DictionarySuccess success, Failure failure);
    // Stops the running step; no block is called.
    void cancelUploadRequest();

    static constexpr int64_t kPicturePackFailedCode = 124;

    // The records of a search reply: its header block cut off, then records
    // split at blank lines.
    static std::vector<std::map<std::string, std::string>> searchRecords(std::string_view reply);
    // The songs of a search reply, those without an identifier dropped.
    static std::vector<std::shared_ptr<SongInfo>> searchSongs(std::string_view reply);
    // The songs of a song-list reply by the signature rule; nothing when its "result" is not "ok".
    static std::optional<std::vector<std::shared_ptr<SongInfo>>> acceptedSongs(const nlohmann::json& reply,
                                                                               const std::string& dataName);

private:
    void uploadPicturePack(const std::shared_ptr<MyOpusInfo>& opus, VLUploadParameters parameters,
                           const std::string& zipPath, VLProgressDelegate progressDelegate,
                           DictionarySuccess success, Failure failure);

    // The latest step started; cancelling stops it.
    VLRequest m_uploadRequest;
};
