/*
 * Holds the collected works in memory over their table and runs their downloads. Adding a work
 * puts its record at the front of the list and gives the same record to a download task, which
 * reports back through the delegate methods. Those update the record and post a notification with
 * the wid; the two that end a download also drop its task. Records are shared pointers, so the
 * list, the task and the screens see one object. A shared_ptr must own the manager before a
 * download starts, because the task's delegate comes from shared_from_this().
 */
#include "ui/works/VLCollectionManager.h"

#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLLog.h"
#include "base/alert/VLAlertView.h"
#include "base/db/VLCollectionDBManager.h"
#include "platform/foundation/NSDate.h"
#include "ui/works/VLDownloadCollectionTask.h"

#include <algorithm>

namespace {

// The wid names the work's file, so only a plain decimal number is taken:
// anything else could lead the file out of the download folder.
bool isUsableWid(const std::optional<std::string>& wid) {
    // The empty text needs its own test, since all_of is true for an empty range. "12345" passes;
    // "", "12a", "../1" and 21 digits do not.
    return wid && !wid->empty() && wid->size() <= 20 &&
           std::all_of(wid->begin(), wid->end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

const std::shared_ptr<VLCollectionManager>& VLCollectionManager::defaultManager() {
    static const auto manager = std::make_shared<VLCollectionManager>(VLCollectionDBManager::sharedManager());
    return manager;
}

VLCollectionManager::VLCollectionManager(std::shared_ptr<VLCollectionDBManager> table)
    : m_table(std::move(table)) {
    load();
}

VLCollectionManager::~VLCollectionManager() {
    for (const auto& task : m_downloadArray)
        task->cancelRequest();
}

void VLCollectionManager::load() {
    *m_collectionArray = m_table->getCollectionList();
    // A record without a date counts as 0 and sinks to the end; equal dates keep the table's
    // order. The vector is filled and sorted in place, so screens holding the shared list see the
    // reload.
    std::stable_sort(m_collectionArray->begin(), m_collectionArray->end(), [](const auto& a, const auto& b) {
        return a->createDate.value_or(0) > b->createDate.value_or(0);
    });
}

void VLCollectionManager::reloadForTesting() {
    for (const auto& task : m_downloadArray)
        task->cancelRequest();
    m_downloadArray.clear();
    load();
}

bool VLCollectionManager::addCollectionItem(const std::shared_ptr<VLCollectionInfo>& info) {
    if (!info || !isUsableWid(info->wid))
        return false;
    // Tested before the limit, so a work already held gets its own message even when the list is
    // full.
    if (isCollected(*info->wid)) {
        VLLOG("已在收藏列表中");
        VLAlertView::showSuccessHUD(kAlreadyCollected);
        return false;
    }
    if (m_collectionArray->size() >= kMaxCollections) {
        VLAlertView::showSuccessHUD(kLimitReached);
        return false;
    }
    // The front is the right place without a new sort, because startDownloadCollection stamps the
    // record with the current time.
    m_collectionArray->insert(m_collectionArray->begin(), info);
    startDownloadCollection(info);
    VLAlertView::showSuccessHUD(kAdded);
    return true;
}

bool VLCollectionManager::isCollected(const std::string& wid) const {
    // An optional without a value never equals a string, so a held record lacking a wid matches
    // nothing, not even an empty text.
    return std::any_of(m_collectionArray->begin(), m_collectionArray->end(),
                       [&](const auto& held) { return held->wid == wid; });
}

void VLCollectionManager::startDownloadCollection(const std::shared_ptr<VLCollectionInfo>& info) {
    if (!info || !isUsableWid(info->wid))
        return;
    // Wid "42" gives "42.mp4" for a video and "42.aac" otherwise.
    info->fileName = *info->wid + (info->isVideo ? ".mp4" : ".aac");
    info->createDate = NSDate::now();
    info->isDownLoading = true;
    m_table->insertCollectionInfo(*info);
    // Must come before the new task is added: the search is by wid and takes the first match. It
    // also keeps the array at one task per work.
    cancelDownloadTask(*info->wid);
    auto task = VLDownloadCollectionTask::initWithCollectionInfo(info);
    task->setDelegate(std::static_pointer_cast<VLDownloadCollectionTaskDelegate>(shared_from_this()));
    m_downloadArray.push_back(task);
    task->startDonwload();
}

// Stops and forgets the task but leaves the record alone, so a caller that keeps the work must
// clear isDownLoading itself.
void VLCollectionManager::cancelDownloadTask(const std::string& wid) {
    auto found = std::find_if(m_downloadArray.begin(), m_downloadArray.end(),
                              [&](const auto& task) { return task->getCollectionId() == wid; });
    if (found == m_downloadArray.end())
        return;
    (*found)->cancelRequest();
    m_downloadArray.erase(found);
}

void VLCollectionManager::deleteCollectionItem(const std::shared_ptr<VLCollectionInfo>& info) {
    if (!info)
        return;
    // Copied because info may refer to the list's own element, which the erase below overwrites,
    // while the table still needs the wid afterwards.
    const std::string wid = info->wid.value_or("");
    cancelDownloadTask(wid);
    VLDownloadCollectionTask::removeFilesOf(*info);
    std::erase(*m_collectionArray, info);
    m_table->deleteCollectionInfo(wid);
}

void VLCollectionManager::deleteCollectionItemWithWid(const std::string& wid) {
    auto found = std::find_if(m_collectionArray->begin(), m_collectionArray->end(),
                              [&](const auto& held) { return held->wid == wid; });
    if (found != m_collectionArray->end())
        deleteCollectionItem(*found);
}

void VLCollectionManager::downloadProgressDidChanged(VLDownloadCollectionTask& task, double progress) {
    const auto& info = task.collectionInfo();
    info->isDownLoading = true;
    // The fraction travels in the notification and is not written to the record here.
    NSNotificationCenter::defaultCenter().postNotificationName(
        kProgressNotification, nullptr, {{kWidKey, info->wid.value_or("")}, {kProgressKey, progress}});
}

void VLCollectionManager::downloadSuccess(VLDownloadCollectionTask& task) {
    // A copy of the pointer, not a reference: dropTask may release the last owner of the task, and
    // the record is still needed after that.
    auto info = task.collectionInfo();
    info->downloadProgress = 1.0;
    m_table->insertCollectionInfo(*info);
    dropTask(task);
    info->isDownLoading = false;
    // Posted last, so observers find the task gone, the flag cleared and the progress at 1.
    post(kSuccessNotification, info->wid.value_or(""));
}

// The work stays in the list with progress 0 and no file, so a later tap can start it again. As on
// success, the record's pointer is copied before the task is dropped.
void VLCollectionManager::downloadFailed(VLDownloadCollectionTask& task) {
    auto info = task.collectionInfo();
    VLDownloadCollectionTask::removeFilesOf(*info);
    info->downloadProgress = 0;
    dropTask(task);
    info->isDownLoading = false;
    post(kFailedNotification, info->wid.value_or(""));
}

void VLCollectionManager::dropTask(VLDownloadCollectionTask& task) {
    // Compared by address rather than by wid, so a newer task for the same work would stay.
    std::erase_if(m_downloadArray, [&](const auto& held) { return held.get() == &task; });
}

void VLCollectionManager::post(const char* name, const std::string& wid) {
    NSNotificationCenter::defaultCenter().postNotificationName(name, nullptr, {{kWidKey, wid}});
}

std::optional<std::string> VLCollectionManager::notificationWid(const NSNotification& notification) {
    auto found = notification.userInfo.find(kWidKey);
    if (found == notification.userInfo.end())
        return std::nullopt;
    // The pointer form of any_cast gives null for another type instead of throwing, so a wid
    // stored as a C string counts as absent.
    if (const auto* wid = std::any_cast<std::string>(&found->second))
        return *wid;
    return std::nullopt;
}

double VLCollectionManager::notificationProgress(const NSNotification& notification) {
    auto found = notification.userInfo.find(kProgressKey);
    if (found == notification.userInfo.end())
        return 0;
    if (const auto* progress = std::any_cast<double>(&found->second))
        return *progress;
    if (const auto* progress = std::any_cast<float>(&found->second))
        return *progress;
    return 0;
}

bool VLCollectionManager::isPlayable(const VLCollectionInfo& info) {
    // The disk is asked only when the record claims a whole file and has a name. A record at 1.0
    // whose file is gone is therefore not playable.
    return info.downloadProgress >= 1.0 && info.fileName &&
           VLFileManager::fileIsExit(VLDownloadCollectionTask::filePathOf(info));
}
