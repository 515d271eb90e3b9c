/*
 * Shows the upload screen for a saved take without uploading anything. savedTake logs a user in
 * and prepares a take with a media file, present puts the screen over a plain root, and the
 * builders then add pictures, focus the text or open the progress popup by hand. Time moves when
 * the scene advances the virtual clock, so waits and animations take the same course in each run.
 */
#include "UploadScenes.h"

#include "SingStage.h"

#include "base/Tools/VLFileManager.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/model/MyOpusInfo.h"
#include "devservice/content/PictureWriter.h"
#include "devservice/content/WorkMediaWriter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "ui/sing/ShareViewController.h"

#include <filesystem>

namespace {

// A saved take of the road song, logged in as the seeded user, so that no
// login question covers the form.
std::shared_ptr<MyOpusInfo> savedTake(bool video) {
    // A reference to the shared login, so setting the fields here logs the user in for the whole
    // program and not just for this take.
    auto& user = LoginManager::defaultManager().loginDataInfo();
    user.uid = "10001";
    user.sid = "scene";
    auto work = MyOpusInfo::initWithMySonginfo(SingStage::roadSong(false));
    work->recodeID = "1765828800.000000";
    work->uiPoints = 426;
    work->uiDefeat = 75;
    work->is_video = video;
    work->eumLocalState = MyOpusInfo::kLocalStateSaved;
    const std::string path = SingStage::scratchFolder() + (video ? "/take.mp4" : "/take.m4a");
    std::string error;
    // The file is made once per kind and found again by later scenes. Both kinds share the scratch
    // folder and differ in their ending.
    if (!std::filesystem::exists(path)) {
        if (video)
            content::WorkMediaWriter::writeMovie(path, 2, error);
        else
            content::WorkMediaWriter::writeTune(path, 2, 440, error);
    }
    work->strLocalPath = path;
    return work;
}

// The scenes run on the virtual clock.
void advanceUpload(double seconds) {
    // The cast is not checked at run time: the main run loop must already be on a virtual clock
    // when this is called.
    static_cast<platform::VirtualClock&>(platform::RunLoop::main().clock()).advance(seconds);
}

// The take is given to the screen before it is presented, so it is there when the view loads. The
// root goes into the window first because it does the presenting.
std::shared_ptr<ShareViewController> present(UIWindow& window, const std::shared_ptr<MyOpusInfo>& work) {
    auto root = std::make_shared<UIViewController>();
    window.setRootViewController(root);
    auto screen = ShareViewController::init();
    screen->setShareSongInfo(work, 0, work->is_video);
    auto navigation = std::make_shared<UINavigationController>(screen);
    navigation->setNavigationBarHidden(true);
    root->presentViewController(navigation, false);
    // Runs what the presentation has queued, so the callers get a screen that is ready to be
    // driven.
    platform::RunLoop::main().runPending();
    return screen;
}

// Hands over the pictures one by one, as the picker does when it has finished with an image.
// Expects a screen without pictures, since the waits below count from zero.
void addPictures(ShareViewController& screen) {
    for (uint32_t seed : {3u, 11u}) {
        screen.pickerView()->onImageProsessingDone(
            platform::WebImageCoder::decode(content::PictureWriter::jpeg(320, 320, seed)));
        // The count to wait for hangs on the seed, 1 after seed 3 and 2 after seed 11, so a
        // changed or added seed needs a change here too.
        const size_t wanted = seed == 3u ? 1 : 2;
        // The picture arrives through the run loop and not within the call, so the next one waits
        // until this one is in the array, for 10 seconds at most.
        platform::RunLoop::main().runUntil([&] { return screen.pictureArray().size() == wanted; }, 10);
        advanceUpload(1);
    }
}

void buildAudioWithPictures(UIWindow& window) {
    auto screen = present(window, savedTake(false));
    addPictures(*screen);
}

void buildVideoWithStill(UIWindow& window) {
    // The flag is set before the screen is made, so that it is in force when the form is laid out.
    VLConfig::parseConfigWithString("kConfigVideoUploadTheme=YES");
    present(window, savedTake(true));
}

void buildKeyboard(UIWindow& window) {
    auto screen = present(window, savedTake(false));
    screen->textviewShare()->becomeFirstResponder();
    // Gives the form half a second to move up and the picture area to fade.
    advanceUpload(0.5);
}

void buildProgressPopup(UIWindow& window) {
    auto screen = present(window, savedTake(false));
    addPictures(*screen);
    // Makes the popup and its parts, so it has to come before the lines that show and fill them.
    // The text and the fraction of 0.4 are set by hand, as no upload is running.
    screen->InitProgressView();
    screen->popView()->setHidden(false);
    screen->cancelBtn()->setHidden(false);
    screen->progressLabel()->setText(ShareViewController::kUploadingPictures);
    screen->progressView()->setFraction(0.4);
}

} // namespace

std::vector<ScreenshotScenes::Scene> uploadScenes() {
    return {
        {"upload-audio-pictures",
         "the upload screen for an audio take with two pictures: banner, picture strip, suggested text, "
         "counter, Weibo switch and the upload button",
         buildAudioWithPictures},
        {"upload-video-still",
         "the upload screen for a video under the theme flag: the video's still above the form",
         buildVideoWithStill},
        {"upload-keyboard", "the upload screen while typing: the form at the top, the picture area faded out",
         buildKeyboard},
        {"upload-progress",
         "the upload screen's progress popup sending the picture pack, with its cancel button",
         buildProgressPopup},
    };
}
