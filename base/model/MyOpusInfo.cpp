#include "base/model/MyOpusInfo.h"

std::shared_ptr<MyOpusInfo> MyOpusInfo::initWithMySonginfo(const std::shared_ptr<MySongInfo>& song) {
    auto opus = std::make_shared<MyOpusInfo>();
    if (!song) {
        // Every field is read from the missing song, so even status is 0.
        opus->status = kStatusNone;
        return opus;
    }
    opus->copySongFields(*song);
    opus->status = song->status;
    opus->acSongUrl = song->acSongUrl;
    opus->acSongPath = song->acSongPath;
    opus->orSongUrl = song->orSongUrl;
    opus->orSongPath = song->orSongPath;
    opus->aclyricPath = song->aclyricPath;
    opus->orlyricPath = song->orlyricPath;
    opus->createDate = song->createDate;
    opus->downProgress = song->downProgress;
    opus->bid = 0;
    return opus;
}
