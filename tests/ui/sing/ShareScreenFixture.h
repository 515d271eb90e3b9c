#pragma once

#include "TextHudLog.h"
#include "ui/songs/SongDownloadFixture.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/VLConfig.h"
#include "base/model/MyOpusInfo.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/content/WorkMediaWriter.h"
#include "devservice/server/PlatformRoutes.h"
#include "devservice/server/WorkUploadRoute.h"
#include "http/VLHTTPCacheManager.h"
#include "platform/net/WebImageCoder.h"
#include "platform/system/SdkExchange.h"
#include "platform/system/WeiboAppSimulator.h"
#include "platform/system/WeiboSDK.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextView.h"
#include "ui/account/LoginRoads.h"
#include "ui/account/share/ShareManagerNeighbour.h"
#include "ui/account/share/SinaWeiboApiManager.h"
#include "ui/sing/ShareViewController.h"
#include "ui/works/MyOpusManager.h"

#include <filesystem>
#include <string>
#include <vector>

// The upload screen over a plain root screen, presented in a navigation
// controller as the works list presents it, against the stand-in in process:
// the seeded user logged in, the works store empty, the Weibo app on this
// machine with its callback scheme routed, the login roads and the share
// front installed as the app installs them.
class ShareScreenFixture : public SongDownloadFixture {
protected:
    void SetUp() override {
        SongDownloadFixture::SetUp();
        MyOpusManager::installInCacheManagerFactory();
        DBManagerFactory::getMySongDBManager()->clearMyOpusTable();
        works().reloadForTesting();
        ShareViewController::resetShareTemplateForTesting();
        VLConfig::resetForTesting();
        // Answers an earlier test's stand-in gave must not stand in for this one's.
        VLHTTPCacheManager::defaultManager().clearCache();
        for (long folder : {9L, 10L, 11L})
            std::filesystem::remove_all(VLFileManager::getPathWithType(folder));
        auto profile = ServiceProfile::current();
        UIApplication::sharedApplication().resetForTesting();
        platform::WeiboSDK::registerApp(profile->constant("weibo_app_key"));
        UIApplication::sharedApplication().registerURLSchemeHandler(
            "wb" + profile->constant("weibo_app_key"), [](const std::string& url) {
                return platform::WeiboSDK::handleOpenURL(url, SinaWeiboApiManager::defaultManager());
            });
        m_weibo.setPlatformBase(profile->baseUrl("weibo_platform"));
        m_weibo.install();
        SinaWeiboApiManager::defaultManager()->resetForTesting();
        LoginManager::setLoginRoads(std::make_shared<LoginRoads>());
        VLNeighbours::shared().resetForTesting();
        VLNeighbours::shared().setShareManager(std::make_shared<ShareManagerNeighbour>());
        VLAlertView::setPresenter(huds);
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        NSNotificationCenter::defaultCenter().addObserver(
            this, ShareViewController::kUploadOpusSuccess,
            [this](const NSNotification& note) { announced.push_back(note.object); });
    }

    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        if (screen && isPresented())
            root->dismissViewControllerAnimated(false);
        passTime(1.0);
        screen.reset();
        window->setRootViewController(nullptr);
        root.reset();
        VLNeighbours::shared().resetForTesting();
        VLAlertView::setPresenter(nullptr);
        LoginManager::setLoginRoads(nullptr);
        m_weibo.uninstall();
        platform::WeiboSDK::resetForTesting();
        platform::SdkExchange::clear();
        UIApplication::sharedApplication().resetForTesting();
        VLConfig::resetForTesting();
        ShareViewController::resetShareTemplateForTesting();
        SongDownloadFixture::TearDown();
    }

    static MyOpusManager& works() { return *MyOpusManager::defaultManager(); }

    // A saved take of the seeded song 1001 as the finish screen leaves it:
    // an M4A in Documents/MyOpus, listed among the works.
    std::shared_ptr<MyOpusInfo> savedWork(int64_t points = 88, int64_t defeat = 75, bool video = false) {
        auto work = MyOpusInfo::initWithMySonginfo(nullptr);
        work->rid = kLrcSong;
        work->name = "月亮代表我的心";
        work->artist = "邓丽君";
        work->recodeID = std::to_string(1700000000.0 + double(++m_takes));
        work->uid = LoginManager::defaultManager().getUID();
        work->uiPoints = points;
        work->uiDefeat = defeat;
        work->is_video = video;
        work->eumFormat = video ? MyOpusInfo::kFormatVideoMP4 : MyOpusInfo::kFormatAudioM4A;
        work->eumLocalState = MyOpusInfo::kLocalStateSaved;
        std::filesystem::create_directories(VLFileManager::getPathWithType(10));
        const std::string path = VLFileManager::getPathWithType(10) + "/2026121520000" +
                                 std::to_string(m_takes) + (video ? ".mp4" : ".m4a");
        std::string error;
        const bool written = video ? content::WorkMediaWriter::writeMovie(path, 2, error)
                                   : content::WorkMediaWriter::writeTune(path, 2.0, 440, error);
        EXPECT_TRUE(written) << error;
        work->strLocalPath = path;
        work->uiDuration = 2000;
        works().updateMyOpus(work);
        return work;
    }

    // Opens the screen for the work as the works list does, and lets it appear.
    void open(const std::shared_ptr<MyOpusInfo>& work) {
        screen = ShareViewController::init();
        screen->setShareSongInfo(work, 0, work->is_video);
        navigation = std::make_shared<UINavigationController>(screen);
        navigation->setNavigationBarHidden(true);
        root->presentViewController(navigation, false);
        platform::RunLoop::main().runPending();
        frame();
    }
    bool isPresented() const { return root->presentedViewController() != nullptr; }

    void tap(UIView& control) {
        frame();
        touch.tap(control);
    }
    // Types into the description; the first touch clears the suggestion.
    void write(const std::string& text) {
        tap(*screen->textviewShare());
        touch.type(text);
    }
    // A picture chosen in the picker, as its album and camera roads end.
    void pick(uint32_t seed) {
        const size_t before = screen->pictureArray().size();
        screen->pickerView()->onImageProsessingDone(
            platform::WebImageCoder::decode(content::PictureWriter::jpeg(64, 48, seed)));
        ASSERT_TRUE(runUntil([&] { return screen->pictureArray().size() == before + 1; }, 10));
        advance(1); // the picker names its files by the second
    }

    // Lets time pass with the window out of sight: nothing is drawn meanwhile.
    void passTime(double seconds) {
        const bool shown = !window->isHidden();
        window->setHidden(true);
        advance(seconds);
        window->setHidden(!shown);
    }
    // Waits (the clock standing) until the upload has answered one way or the other.
    bool waitForUploadResult() {
        return runUntil(
            [&] {
                return !screen->popView() || screen->popView()->isHidden() ||
                       screen->progressLabel()->text() == "上传成功";
            },
            60);
    }
    // Binds the seeded Weibo account as the account screen does.
    void bindWeibo() {
        bool bound = false;
        LoginManager::defaultManager().bindWeiBoWithCompletion(
            [&](bool success, const std::optional<std::string>&) { bound = success; });
        for (int i = 0; i < 200 && !bound; ++i) {
            runUntil([&] { return bound; }, 0.05);
            advance(0.05);
        }
        ASSERT_TRUE(bound);
    }

    // The works the stand-in holds for the seeded user, and a work's stored media.
    std::vector<std::string> serviceWorks() {
        return devservice::WorkUploadRoute::worksOf(service(), devservice::ServiceState::kSeededUid);
    }
    std::string serviceMedia(const std::string& wid, const std::string& type) {
        return readFile(devservice::WorkUploadRoute::workFolder(service(), wid) + "/media." + type);
    }
    std::vector<std::string> servicePictures(const std::string& wid) {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(
                 devservice::WorkUploadRoute::workFolder(service(), wid) + "/pictures", ignored))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // The upload steps that reached the stand-in, in order ("1" the pack, "2" the media).
    std::vector<std::string> uploadSteps() {
        std::vector<std::string> steps;
        for (const auto& request : service().requests().all())
            if (request.path == "/nvl/mobile/UploadWork") {
                const auto at = request.target.find("step=");
                steps.push_back(at == std::string::npos ? "?" : request.target.substr(at + 5, 1));
            }
        return steps;
    }

    platform::WeiboAppSimulator m_weibo;
    std::shared_ptr<TextHudLog> huds = std::make_shared<TextHudLog>();
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UINavigationController> navigation;
    std::shared_ptr<ShareViewController> screen;
    std::vector<std::shared_ptr<void>> announced;
    int m_takes = 0;
};
