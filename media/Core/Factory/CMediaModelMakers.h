#pragma once

#include <functional>
#include <memory>

class CMediaOnlinePlay;
class CMediaRecord;
class CMediaReplay;
class CMediaSaveInterface;

// How the factory makes each role's object; the flag chooses the video class.
// A maker that is missing, or gives null for a flag, leaves its role empty.
struct CMediaModelMakers {
    std::function<std::shared_ptr<CMediaRecord>(bool video)> record;
    std::function<std::shared_ptr<CMediaReplay>(bool video)> replay;
    std::function<std::shared_ptr<CMediaOnlinePlay>(bool video)> onlinePlayer;
    std::function<std::shared_ptr<CMediaSaveInterface>(bool video)> save;
    std::function<std::shared_ptr<CMediaOnlinePlay>(bool video)> workPlayer;

    // The engine's own classes, each entry filled where its classes are built.
    static CMediaModelMakers Defaults();
};
