#pragma once

class VLDownloadCollectionTask;

// What a collected work's download tells its owner, on the main thread.
class VLDownloadCollectionTaskDelegate {
public:
    virtual ~VLDownloadCollectionTaskDelegate() = default;
    virtual void downloadProgressDidChanged(VLDownloadCollectionTask& task, double progress) = 0;
    virtual void downloadSuccess(VLDownloadCollectionTask& task) = 0;
    virtual void downloadFailed(VLDownloadCollectionTask& task) = 0;
};
