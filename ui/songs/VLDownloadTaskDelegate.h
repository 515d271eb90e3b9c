#pragma once

#include <memory>

class VLDownloadTask;

// What a download task tells its queue, always on the main thread: progress
// and the end of the accompaniment part, then of the original-vocal part.
// The task passes itself strongly, so the receiver may drop it from inside
// any of these calls.
class VLDownloadTaskDelegate {
public:
    virtual ~VLDownloadTaskDelegate() = default;

    virtual void updateProgress(const std::shared_ptr<VLDownloadTask>& task, float newProgress) = 0;
    virtual void downloadSuccess(const std::shared_ptr<VLDownloadTask>& task) = 0;
    virtual void downloadFailed(const std::shared_ptr<VLDownloadTask>& task) = 0;
    virtual void updateOrSongProgress(const std::shared_ptr<VLDownloadTask>& task, float newProgress) = 0;
    virtual void downloadOrSongSuccess(const std::shared_ptr<VLDownloadTask>& task) = 0;
    virtual void downloadOrSongFailed(const std::shared_ptr<VLDownloadTask>& task) = 0;
};
