#pragma once

#include "http/urlutil/VLBaseUrlUtil.h"

#include <cstdint>
#include <string>

// Builds the addresses of the song library: boards, categories, singers,
// song lists, banners, recommendations, search, a song's download
// addresses, its top works and the position of an uploaded work. Song-server
// queries are enciphered into the song server's address; an address that
// lacks a required value is "".
class VLMusicUrlUtil : public VLBaseUrlUtil {
public:
    static VLMusicUrlUtil& defaultManager();

    std::string buildRankListURLString() const;
    std::string buildRankListURLString(const std::string& catalogueId) const;
    std::string buildGetHotArtistListURLString(int64_t count) const;
    std::string buildGetHotArtistPicURLStringWithComponment(const std::string& fileName) const;
    std::string buildGetBangSongListURLString(int64_t boardId, int64_t pn, int64_t rn) const;
    std::string buildGetCategoryListURLString() const;
    std::string buildGetSingerListURLString(int64_t categoryId) const;
    std::string buildGetCategorySongListURLString(int64_t categoryId, int64_t pn, int64_t rn) const;
    std::string buildGetArtistSongListURLString(int64_t singerId, int64_t pn, int64_t rn) const;
    std::string buildLanguageClassifyURLString(const std::string& category, const std::string& prefix,
                                               int64_t rn, int64_t pn) const;
    std::string buildGetFocusURLString(bool isHome, int64_t pn, int64_t rn) const;
    std::string buildGetRecMusicURLString(int64_t pn, int64_t rn) const;
    std::string buildGetSearchTipListURLString(const std::string& word) const;
    std::string buildGetSearchSongListURLString(const std::string& key, int64_t pn, int64_t rn) const;
    std::string buildSongAccompanimentURLString(int64_t rid, bool isOnlyMusic) const;
    std::string buildGetOpusWithSongID(int64_t rid) const;
    std::string buildUploadOpusLocation(double lat, double lon, const std::string& wid) const;

    // The folder of singers' head pictures on the picture host.
    static std::string hotArtistPictureFolder();
    // Lets the singer entries of the lists build their picture addresses here.
    static void installHotArtistPicUrlBuilder();
};
