#pragma once

#include "base/model/VLCollectionInfo.h"
#include "http/VLHTTPManager.h"
#include "platform/net/HttpTransfer.h"
#include "ui/works/VLDownloadCollectionTaskDelegate.h"

#include <cstdint>
#include <memory>
#include <string>

// One download of a collected work's media file into the download folder.
// The transfer writes to a name of its own and the file takes the work's
// name only when it arrived whole, so a stopped transfer that is still
// winding down never touches the file of the download that replaced it.
// Main thread only.
class VLDownloadCollectionTask : public platform::HttpProgressDelegate,
                                 public std::enable_shared_from_this<VLDownloadCollectionTask> {
public:
    static std::shared_ptr<VLDownloadCollectionTask>
    initWithCollectionInfo(std::shared_ptr<VLCollectionInfo> info);
    ~VLDownloadCollectionTask() override;

    // Removes what an earlier download left and fetches the file from its first byte.
    void startDonwload();
    // Stops the transfer; neither success nor failure follows.
    void cancelRequest();
    std::string getCollectionId() const;
    void setProgress(float progress) override;

    const std::shared_ptr<VLCollectionInfo>& collectionInfo() const { return m_collectionInfo; }
    void setDelegate(std::weak_ptr<VLDownloadCollectionTaskDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    // Where a work's file lies: the download folder joined with its file name.
    static std::string filePathOf(const VLCollectionInfo& info);
    // Deletes the work's file and any transfer's leftovers of it.
    static void removeFilesOf(const VLCollectionInfo& info);

private:
    explicit VLDownloadCollectionTask(std::shared_ptr<VLCollectionInfo> info);

    void arrived(const std::string& stagingPath, const std::string& finalPath);
    void failed(const NSErrorPtr& error);

    std::shared_ptr<VLCollectionInfo> m_collectionInfo;
    std::weak_ptr<VLDownloadCollectionTaskDelegate> m_delegate;
    VLRequest m_request;
    bool m_cancelled = false;
};
