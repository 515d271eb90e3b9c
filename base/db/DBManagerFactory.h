#pragma once

#include <memory>

class ConfigDBManager;
class FriendsDynamicDBManager;
class GiftDBManager;
class HotOpusDBManager;
class LocalMusicDBManager;
class MessageDBManager;
class MyListDBManager;
class MySongDBManager;
class TestDBManager;
class VLErrorLogDBManager;
class VLFamilyDBManager;
class VLFamilyListDBManager;
class VLLiveRoomDBManager;
class VLSongInfoDBManager;

// Where the app asks for the shared table managers.
class DBManagerFactory {
public:
    static const std::shared_ptr<DBManagerFactory>& sharedInstance();

    static const std::shared_ptr<ConfigDBManager>& getConfigDBManager();
    static const std::shared_ptr<TestDBManager>& getTestDBManager();
    static const std::shared_ptr<LocalMusicDBManager>& getLocalMusicDBManager();
    static const std::shared_ptr<MyListDBManager>& getMyListDBManager();
    static const std::shared_ptr<MySongDBManager>& getMySongDBManager();
    static const std::shared_ptr<HotOpusDBManager>& getHotOpusDBManager();
    static const std::shared_ptr<FriendsDynamicDBManager>& getFriendsDynamicDBManager();
    static const std::shared_ptr<VLSongInfoDBManager>& getSongInfoDBManager();
    static const std::shared_ptr<MessageDBManager>& getMessageDBManager();
    static const std::shared_ptr<GiftDBManager>& getGiftDBManager();
    static const std::shared_ptr<VLFamilyDBManager>& getFamilyDBManager();
    static const std::shared_ptr<VLFamilyListDBManager>& getFamilyListDBManager();
    static const std::shared_ptr<VLLiveRoomDBManager>& getLiveRoomDBManager();
    static const std::shared_ptr<VLErrorLogDBManager>& getErrorLogDBManager();

    // The developer self-test of the database layer over the shared test
    // table: fills it with sample people, reads, changes and deletes some, and
    // logs every record. Nothing in the app calls it.
    void testDBModel();
};
