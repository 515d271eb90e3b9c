#pragma once

#include "base/model/VLCollectionInfo.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "ui/works/VLDownloadCollectionTaskDelegate.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class VLCollectionDBManager;
class VLDownloadCollectionTask;

// The works collected on this device for offline listening, newest first,
// kept in memory over the CollectionList table, each with its media file in
// the download folder. Downloads run side by side without a limit; their
// progress and ends are posted with the work's "wid". Main thread only.
class VLCollectionManager : public VLDownloadCollectionTaskDelegate,
                            public std::enable_shared_from_this<VLCollectionManager> {
public:
    using CollectionList = std::vector<std::shared_ptr<VLCollectionInfo>>;

    static constexpr const char* kProgressNotification = "vlNotificationDownLoadCollectionSongProgress";
    static constexpr const char* kSuccessNotification = "vlNotificationDownLoadCollectionlSongSuccess";
    static constexpr const char* kFailedNotification = "vlNotificationDownLoadCollectionSongFailed";
    static constexpr const char* kWidKey = "wid";
    static constexpr const char* kProgressKey = "progress";
    static constexpr size_t kMaxCollections = 100;
    static constexpr const char* kAlreadyCollected = "已在收藏列表中";
    static constexpr const char* kAdded = "已添加到收藏列表";
    static constexpr const char* kLimitReached = "最多只能收藏100首作品";

    static const std::shared_ptr<VLCollectionManager>& defaultManager();

    explicit VLCollectionManager(std::shared_ptr<VLCollectionDBManager> table);
    ~VLCollectionManager() override;
    VLCollectionManager(const VLCollectionManager&) = delete;
    VLCollectionManager& operator=(const VLCollectionManager&) = delete;

    // The list itself, not a copy: screens that keep it see every change.
    const std::shared_ptr<CollectionList>& collectionArray() const { return m_collectionArray; }

    // Adds the work first and starts its download; NO for a record without a
    // usable wid, a work already collected, or a full collection.
    bool addCollectionItem(const std::shared_ptr<VLCollectionInfo>& info);
    bool isCollected(const std::string& wid) const;
    // Downloads the work again from its first byte; an earlier download of it stops.
    void startDownloadCollection(const std::shared_ptr<VLCollectionInfo>& info);
    void cancelDownloadTask(const std::string& wid);
    void deleteCollectionItem(const std::shared_ptr<VLCollectionInfo>& info);
    void deleteCollectionItemWithWid(const std::string& wid);
    size_t runningDownloads() const { return m_downloadArray.size(); }

    // The "wid" of a download notification when it is a text; nothing otherwise.
    static std::optional<std::string> notificationWid(const NSNotification& notification);
    // The "progress" of a download notification, 0 when absent or not a number.
    static double notificationProgress(const NSNotification& notification);
    // Whether the work's file is complete and on disk, so that it can be played.
    static bool isPlayable(const VLCollectionInfo& info);

    void downloadProgressDidChanged(VLDownloadCollectionTask& task, double progress) override;
    void downloadSuccess(VLDownloadCollectionTask& task) override;
    void downloadFailed(VLDownloadCollectionTask& task) override;

    // Stops every download and loads the table again, as a new run would.
    void reloadForTesting();

private:
    void load();
    void dropTask(VLDownloadCollectionTask& task);
    static void post(const char* name, const std::string& wid);

    std::shared_ptr<VLCollectionDBManager> m_table;
    std::shared_ptr<CollectionList> m_collectionArray = std::make_shared<CollectionList>();
    std::vector<std::shared_ptr<VLDownloadCollectionTask>> m_downloadArray;
};
