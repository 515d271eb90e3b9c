#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A song of the service's library, as the song lists, the search and the
// hot-song cache deliver it. Records are plain value holders: their fields
// are public and keep the service's names; a text without a value is the
// service's nil.
class SongInfo {
public:
    virtual ~SongInfo() = default;

    // A new record filled by parseSongInfoWithDic; always a record, also
    // when the dictionary was empty. The dictionary is a song-list node of a
    // JSON reply or the attributes of an XML node, read the same way.
    static std::shared_ptr<SongInfo> songInfoWithDic(const nlohmann::json& dic);
    // A new record filled by parseSongInfoForSearchWithDic.
    static std::shared_ptr<SongInfo> songInfoForSearchWithDic(const nlohmann::json& dic);

    // Fills the record from a library dictionary; NO (record untouched) for
    // an empty dictionary.
    bool parseSongInfoWithDic(const nlohmann::json& dic);
    // Fills the record from a search record (upper-case keys); NO for an
    // empty dictionary.
    bool parseSongInfoForSearchWithDic(const nlohmann::json& dic);

    int64_t rid = 0;
    std::optional<std::string> name;
    std::optional<std::string> artist;
    std::optional<std::string> album;
    int64_t duration = 0;
    std::optional<std::string> format;
    int64_t hot = 0;
    std::optional<std::string> res;
    std::optional<std::string> imageUrl;

protected:
    // Copies the library fields of another song, as the derived records'
    // initialisers do.
    void copySongFields(const SongInfo& song);
};
