/*
 * Fetches one collected work's media file into the download folder and reports to a weakly held
 * delegate. A start clears the files left for that work, then the transfer writes to a staging
 * file; arrived() renames it to the final name and marks the work complete, while errors go
 * through failed(). Progress is written into the shared collection info before the delegate hears
 * of it, so both show the same number. Once cancelled, a task reports nothing more.
 */
#include "ui/works/VLDownloadCollectionTask.h"

#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLLog.h"

#include <filesystem>

namespace {

// The download folder of collected works.
constexpr long kDownloadWorkDirectory = 8;

// Each transfer gets its own staging name, so two transfers of one work never share a file.
std::string stagingPathFor(const std::string& finalPath) {
    // The counter is shared by the tasks of one run: a.mp3 may get a.mp3.dl1 first and a.mp3.dl2
    // next. It starts over with the program, so startDonwload() relies on removeFilesOf() to clear
    // such names left by an earlier run.
    static uint64_t serial = 0;
    return finalPath + ".dl" + std::to_string(++serial);
}

// Domain HttpClient, description timeout and code 23 give "HttpClient timeout (23)"; without a
// domain the description comes first.
std::string describe(const NSErrorPtr& error) {
    if (!error)
        return "unknown";
    std::string text = error->domain.value_or("");
    if (!error->localizedDescription.empty())
        text += (text.empty() ? "" : " ") + error->localizedDescription;
    return text + " (" + std::to_string(error->code) + ")";
}

} // namespace

// Shared ownership from the start is what lets startDonwload() use weak_from_this(); the private
// constructor rules out any other way in.
std::shared_ptr<VLDownloadCollectionTask>
VLDownloadCollectionTask::initWithCollectionInfo(std::shared_ptr<VLCollectionInfo> info) {
    return std::shared_ptr<VLDownloadCollectionTask>(new VLDownloadCollectionTask(std::move(info)));
}

VLDownloadCollectionTask::VLDownloadCollectionTask(std::shared_ptr<VLCollectionInfo> info)
    : m_collectionInfo(std::move(info)) {}

// The handlers hold the task weakly, so the owner must keep it for as long as the download should
// run.
VLDownloadCollectionTask::~VLDownloadCollectionTask() {
    if (m_request)
        m_request->clearDelegatesAndCancel();
}

std::string VLDownloadCollectionTask::filePathOf(const VLCollectionInfo& info) {
    return VLFileManager::getPathWithType(kDownloadWorkDirectory) + "/" + info.fileName.value_or("");
}

void VLDownloadCollectionTask::removeFilesOf(const VLCollectionInfo& info) {
    const std::string name = info.fileName.value_or("");
    // An empty name would make the test below match any entry starting with ".dl".
    if (name.empty())
        return;
    std::error_code error;
    std::filesystem::directory_iterator entries(VLFileManager::getPathWithType(kDownloadWorkDirectory),
                                                error);
    // With the error_code forms a missing or unreadable folder ends the loop instead of throwing.
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::string entry = entries->path().filename().string();
        if (entry == name || entry.rfind(name + ".dl", 0) == 0)
            VLFileManager::deleteFile(entries->path().string());
    }
}

void VLDownloadCollectionTask::startDonwload() {
    removeFilesOf(*m_collectionInfo);
    const std::string finalPath = filePathOf(*m_collectionInfo);
    const std::string stagingPath = stagingPathFor(finalPath);
    std::weak_ptr<VLDownloadCollectionTask> weakSelf = weak_from_this();
    m_request = VLHTTPManager::defaultManager().GetRequestDownloadFile(
        m_collectionInfo->sourceUrl.value_or(""), stagingPath,
        std::weak_ptr<platform::HttpProgressDelegate>(weakSelf),
        [weakSelf, stagingPath, finalPath](const std::string&) {
            if (auto self = weakSelf.lock())
                self->arrived(stagingPath, finalPath);
            else
                VLFileManager::deleteFile(stagingPath);
        },
        [weakSelf](const NSErrorPtr& error) {
            if (auto self = weakSelf.lock())
                self->failed(error);
        });
}

void VLDownloadCollectionTask::cancelRequest() {
    m_cancelled = true;
    if (m_request)
        m_request->clearDelegatesAndCancel();
}

std::string VLDownloadCollectionTask::getCollectionId() const {
    return m_collectionInfo->wid.value_or("");
}

void VLDownloadCollectionTask::setProgress(float progress) {
    // The client reports the whole at the end of every reply, an error page
    // included; only the success makes a work complete.
    if (m_cancelled || progress >= 1.0f)
        return;
    m_collectionInfo->downloadProgress = progress;
    if (auto delegate = m_delegate.lock())
        delegate->downloadProgressDidChanged(*this, progress);
}

void VLDownloadCollectionTask::arrived(const std::string& stagingPath, const std::string& finalPath) {
    // A reply can still come in after the cancel; its staging file has no further use.
    if (m_cancelled) {
        VLFileManager::deleteFile(stagingPath);
        return;
    }
    std::error_code error;
    // Both names lie in the same folder, so the final name appears in one step and never on a
    // half-written file.
    std::filesystem::rename(stagingPath, finalPath, error);
    if (error) {
        VLFileManager::deleteFile(stagingPath);
        failed(NSError::make("HttpClient", 23, error.message()));
        return;
    }
    m_collectionInfo->downloadProgress = 1.0;
    if (auto delegate = m_delegate.lock())
        delegate->downloadSuccess(*this);
}

void VLDownloadCollectionTask::failed(const NSErrorPtr& error) {
    if (m_cancelled)
        return;
    VLLOG("收藏下载失败，失败原因:%@", describe(error));
    if (auto delegate = m_delegate.lock())
        delegate->downloadFailed(*this);
}
