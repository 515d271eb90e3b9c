#include "base/model/MyOpusInfo.h"

#include "platform/foundation/LiveObjects.h"

namespace {

platform::LiveObjects& liveWorks() {
    static platform::LiveObjects live;
    return live;
}

} // namespace

MyOpusInfo::MyOpusInfo() {
    liveWorks().add(this);
}

// Copied field by field through the assignment, so that a new field cannot be
// left out here.
MyOpusInfo::MyOpusInfo(const MyOpusInfo& other) : MyOpusInfo() {
    *this = other;
}

MyOpusInfo::~MyOpusInfo() {
    liveWorks().remove(this);
}

std::shared_ptr<MyOpusInfo> MyOpusInfo::fromObject(const std::shared_ptr<void>& object) {
    if (!object || !liveWorks().contains(object.get()))
        return nullptr;
    return std::shared_ptr<MyOpusInfo>(object, static_cast<MyOpusInfo*>(object.get()));
}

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
