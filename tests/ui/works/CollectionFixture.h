#pragma once

#include "ui/works/PlayCenterFixture.h"

#include "base/db/VLCollectionDBManager.h"
#include "devservice/server/community/CommunityStore.h"
#include "ui/sing/TextHudLog.h"
#include "ui/works/VLCollectionManager.h"
#include "ui/works/VLDownloadCollectionTask.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// One collection download notification as it was posted.
struct CollectionNotice {
    std::string name; // "progress", "success" or "failed"
    std::string wid;
    double progress = 0;
};

// Keeps the three collection download notifications in the order they came.
class CollectionNoticeLog {
public:
    CollectionNoticeLog() {
        const std::pair<const char*, const char*> names[] = {
            {VLCollectionManager::kProgressNotification, "progress"},
            {VLCollectionManager::kSuccessNotification, "success"},
            {VLCollectionManager::kFailedNotification, "failed"}};
        for (const auto& [name, kind] : names)
            NSNotificationCenter::defaultCenter().addObserver(
                this, name, [this, kind = std::string(kind)](const NSNotification& note) {
                    notices.push_back({kind, VLCollectionManager::notificationWid(note).value_or("?"),
                                       VLCollectionManager::notificationProgress(note)});
                });
    }
    ~CollectionNoticeLog() { NSNotificationCenter::defaultCenter().removeObserver(this); }
    CollectionNoticeLog(const CollectionNoticeLog&) = delete;
    CollectionNoticeLog& operator=(const CollectionNoticeLog&) = delete;

    bool has(const std::string& name, const std::string& wid) const {
        return std::any_of(notices.begin(), notices.end(),
                           [&](const auto& notice) { return notice.name == name && notice.wid == wid; });
    }
    std::vector<double> progress(const std::string& wid) const {
        std::vector<double> out;
        for (const auto& notice : notices)
            if (notice.name == "progress" && notice.wid == wid)
                out.push_back(notice.progress);
        return out;
    }
    // The names of one work's notifications, progress left out.
    std::vector<std::string> ends(const std::string& wid) const {
        std::vector<std::string> out;
        for (const auto& notice : notices)
            if (notice.name != "progress" && notice.wid == wid)
                out.push_back(notice.name);
        return out;
    }

    std::vector<CollectionNotice> notices;
};

// The collection over the app's database file and download folder, emptied,
// with the stand-in's seeded works to download and the play centre's shell.
class CollectionFixture : public PlayCenterFixture {
protected:
    void SetUp() override {
        PlayCenterFixture::SetUp();
        auto table = VLCollectionDBManager::sharedManager();
        for (const auto& row : table->getCollectionList())
            table->deleteCollectionInfo(row->wid.value_or(""));
        std::filesystem::remove_all(downloadFolder());
        store().reloadForTesting();
        VLAlertView::setPresenter(hud);
    }
    void TearDown() override {
        store().reloadForTesting();
        VLAlertView::setPresenter(nullptr);
        PlayCenterFixture::TearDown();
    }

    static VLCollectionManager& store() { return *VLCollectionManager::defaultManager(); }
    static std::string downloadFolder() { return VLFileManager::getPathWithType(8); }
    // The files the download folder holds, by name.
    static std::vector<std::string> downloadedFiles() {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(downloadFolder(), error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The seeded work as the play centre collects it: the service's media name, not ours.
    std::shared_ptr<VLCollectionInfo> workInfo(int64_t wid, bool video = false) {
        auto info = std::make_shared<VLCollectionInfo>();
        info->wid = std::to_string(wid);
        info->title = "Work " + std::to_string(wid);
        info->artist = "Bo";
        info->imageUrl = service().baseUrl("image") + "/pic/w" + std::to_string(wid) + ".jpg";
        info->sourceUrl = service().baseUrl("media") + mediaOf(wid, video);
        info->isVideo = video;
        return info;
    }
    static std::string mediaOf(int64_t wid, bool video) {
        return "/works/" + std::to_string(wid) + (video ? ".mp4" : ".m4a");
    }
    // The bytes the stand-in serves for a seeded work.
    std::string servedWork(int64_t wid) {
        devservice::CommunityStore community(service().state());
        auto entry = devservice::WorkMedia::entry(community, std::to_string(wid));
        return entry ? readFile(devservice::WorkMedia::filePath(service(), *entry)) : std::string();
    }
    // The work's next download served a little at a time, about `seconds` in all.
    void trickleWork(int64_t wid, bool video, double seconds = 1.5, size_t pieces = 30) {
        const std::string bytes = servedWork(wid);
        service().scriptNext(
            "media", mediaOf(wid, video),
            devservice::ScriptedReply::trickle(bytes.size() / pieces + 1, seconds / pieces, bytes));
    }
    size_t mediaRequests(int64_t wid, bool video) {
        size_t count = 0;
        for (const auto& request : service().requests().all())
            count += request.role == "media" && request.path == mediaOf(wid, video);
        return count;
    }
    // Collects works straight into the table, as an earlier run left them.
    void storeComplete(int64_t wid, double createDate, bool video = false) {
        auto info = workInfo(wid, video);
        info->fileName = std::to_string(wid) + (video ? ".mp4" : ".aac");
        info->downloadProgress = 1;
        info->createDate = createDate;
        VLCollectionDBManager::sharedManager()->insertCollectionInfo(*info);
    }
    bool waitForEnd(const std::string& wid, double seconds = 30) {
        return runUntil([&] { return !notices.ends(wid).empty(); }, seconds);
    }

    std::shared_ptr<TextHudLog> hud = std::make_shared<TextHudLog>();
    CollectionNoticeLog notices;
};
