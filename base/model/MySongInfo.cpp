/*
 * Starts a song record from a library song, download fields at defaults.
 */
#include "base/model/MySongInfo.h"

std::shared_ptr<MySongInfo> MySongInfo::initWithSonginfo(const SongInfo& song) {
    auto mine = std::make_shared<MySongInfo>();
    mine->copySongFields(song);
    return mine;
}
