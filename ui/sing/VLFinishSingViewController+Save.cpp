/*
 * Saves a finished take and leads the user on from there. saveRecord() asks for a name when a take
 * has none, StartSave() puts up the popup and SaveRecord() fills in the work and starts the
 * engine, whose outcome comes back through the two observer methods. A good save marks and stores
 * the work, then timers show the saved label and leave the screen, either to the upload screen or
 * back to the works. The popup, the work in m_pRecoSongInfo and its local state are shared by all
 * these steps.
 */
#include "ui/sing/VLFinishSingViewController.h"

#include "app/Main/VLMainViewController.h"
#include "app/Main/VLTabBar.h"
#include "app/VLAppDelegate.h"
#include "app/neighbours/IVLMusicViewController.h"
#include "base/Tools/BeltoLog.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/TimeDigits.h"
#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLUmengManager.h"
#include "base/alert/VLAlertView.h"
#include "base/db/CacheManagerFactory.h"
#include "base/db/ConfigDBManager.h"
#include "base/model/MyOpusInfo.h"
#include "base/model/MySongInfo.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaReplay.h"
#include "media/Core/MediaInterface/CMediaSaveInterface.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/sing/ShareViewController.h"
#include "ui/works/MyOpusManager.h"

namespace {

constexpr long kOpusFolder = 10;
constexpr int64_t kSaveAction = 1012;
constexpr int kNameMostUnits = 9;

// The length of a text in UTF-16 code units, as the name rule counts.
size_t utf16Length(const std::string& text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and then the comparison with 0xF0 below would never hold.
        const unsigned char byte = static_cast<unsigned char>(text[i]);
        // Continuation bytes add nothing, so each character is counted at its lead byte. A lead
        // byte of 0xF0 or more opens a four-byte character, which takes two UTF-16 units: a
        // Chinese character, a Latin letter and an emoji are 8 bytes but 1 + 1 + 2 = 4 units.
        if ((byte & 0xC0) == 0x80)
            continue;
        units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

} // namespace

void VLFinishSingViewController::saveRecord() {
    // Both statistics go out before the name check, so a press counts even if the user then
    // abandons the name prompt.
    VLUmengManager::saveRecordWithValue(0);
    BeltoLog::sendCNTLog(kSaveAction, 1);
    if (!m_songInfo && m_pRecoSongInfo->name.value_or("").empty()) {
        ShowSimpleSongNameView();
        return;
    }
    StartSave();
}

void VLFinishSingViewController::ShowSimpleSongNameView() {
    // The alert may outlast the screen, so it holds a weak pointer. That comes typed as the
    // UIResponder base, hence the cast after locking.
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLAlertView::shareAlertView().showTextFiledAlert(
        kNamePrompt, platform::FormatString(kSimpleNameFormat, m_nSimpleName),
        [weakSelf](const std::string& text) {
            if (auto screen = std::dynamic_pointer_cast<VLFinishSingViewController>(weakSelf.lock()))
                screen->SimpleNameClick(text);
        });
}

// Returns true once the name is accepted and StartSave() has run; it says nothing of whether the
// save succeeds.
bool VLFinishSingViewController::SimpleNameClick(const std::string& name) {
    if (name.empty()) {
        VLAlertView::showErrorHUD(kNameEmpty);
        return false;
    }
    // Nine units pass and ten do not, so five emoji are already too long.
    if (utf16Length(name) > static_cast<size_t>(kNameMostUnits)) {
        VLAlertView::showErrorHUD(kNameTooLong);
        return false;
    }
    m_pRecoSongInfo->name = name;
    // A suggested number is used up only when its name is taken unchanged: with 3 on offer,
    // accepting it stores 4 for the next prompt, while a name of the user's own leaves 3.
    if (name == platform::FormatString(kSimpleNameFormat, m_nSimpleName)) {
        ++m_nSimpleName;
        ConfigDBManager::sharedManager()->setSimpleSongName(platform::FormatString("%d", m_nSimpleName));
    }
    StartSave();
    return true;
}

void VLFinishSingViewController::StartSave() {
    // The popup must exist before SaveRecord(), which hides it through m_popView without a null
    // check if the engine refuses.
    InitProgressView();
    m_popView->setHidden(false);
    SaveRecord();
}

void VLFinishSingViewController::InitProgressView() {
    if (!m_popView) {
        m_popView = std::make_shared<UIView>(view()->bounds());
        m_popView->setBackgroundColor(UIColor::colorWithWhite(0, 80 / 255.0));
        view()->addSubview(m_popView);
        const CGRect bounds = view()->bounds();
        // Centred, then raised by 20: in a 320 by 480 view the box starts at x 70, y 190.
        auto box = std::make_shared<UIView>(
            CGRectMake((bounds.size.width - 180) / 2, (bounds.size.height - 60) / 2 - 20, 180, 60));
        box->setBackgroundColor(UIColor::colorWithWhite(0, 150 / 255.0));
        box->layer()->setCornerRadius(4);
        box->setClipsToBounds(true);
        m_popView->addSubview(box);
        m_progressLabel = std::make_shared<UILabel>(CGRectMake(10, 10, 160, 20));
        m_progressLabel->setTextAlignment(NSTextAlignment::Center);
        m_progressLabel->setBackgroundColor(UIColor::clearColor());
        m_progressLabel->setTextColor(UIColor::whiteColor());
        m_progressLabel->setFont(UIFont::systemFontOfSize(14));
        m_progressLabel->setText(kSaving);
        box->addSubview(m_progressLabel);
        m_progressView = std::make_shared<StripedProgressBar>(CGRectMake(10, 35, 160, 15));
        m_progressView->setFillColor(UIColor::whiteColor());
        box->addSubview(m_progressView);
    }
    // Runs on every save, not just the first, so a retry starts with the popup on top and an empty
    // bar.
    view()->bringSubviewToFront(m_popView.get());
    m_progressView->setFraction(0);
}

void VLFinishSingViewController::SaveRecord() {
    const std::string stamp = CurrentTimeDigits();
    auto& factory = CMediaModelFactory::GetInstance();
    // An earlier saver still held by the factory is released before a new one is made.
    if (m_mediaSave.lock())
        factory.ReleaseSave();
    m_mediaSave = factory.CreateSave(m_isVideo);
    const std::string folder = VLFileManager::getPathWithType(kOpusFolder);
    m_pRecoSongInfo->eumFormat = m_isVideo ? MyOpusInfo::kFormatVideoMP4 : MyOpusInfo::kFormatAudioM4A;
    const std::string path = folder + "/" + stamp + (m_isVideo ? ".mp4" : ".m4a");
    m_pRecoSongInfo->strLocalPath = path;
    m_pRecoSongInfo->uiPoints = m_totalPoint;
    m_pRecoSongInfo->is_video = m_isVideo;
    // The engine gets the same path as the work, and before Save() is called, so the stored work
    // points at the file being written.
    CRecordTask::GetInstance().m_outputPath = path;
    auto player = m_mediaReplay.lock();
    // The player's length wins when it is positive; with no player, or a length of 0, the recorded
    // m_duration stands in. The value is in milliseconds, as turnToViewController() divides it by
    // 1000.
    const int playerLength = player ? player->GetDuration() : 0;
    m_pRecoSongInfo->uiDuration = playerLength > 0 ? static_cast<float>(playerLength) : m_duration;
    auto saver = m_mediaSave.lock();
    if (!saver || !saver->Save()) {
        m_popView->setHidden(true);
        VLAlertView::shareAlertView().showTipAlert(kSaveFailed);
        VLUmengManager::saveRecordWithValue(-1);
    }
}

// The popup doubles as the saving flag, so this stays true after the engine finishes, until
// hidePopView() runs.
bool VLFinishSingViewController::isSaving() const {
    return m_popView && !m_popView->isHidden();
}

void VLFinishSingViewController::IMediaSaveProcessObserver_SaveProgressChanged(float progress) {
    if (m_progressView)
        m_progressView->setFraction(progress);
}

void VLFinishSingViewController::IMediaSaveProcessObserver_SaveStatusFinish(EFileSaveStatus status, int) {
    // Any other status is taken as success. On failure the local state is left alone, so the back
    // button still asks before leaving.
    if (status == kFileSaveFailed) {
        showSaveFailure();
        return;
    }
    // Set before the database update so that the stored row carries it; turnToViewController()
    // also requires it before offering the upload.
    m_pRecoSongInfo->eumLocalState = MyOpusInfo::kLocalStateSaved;
    if (auto works = CacheManagerFactory::getMyOpusCacheDBManager())
        works->updateMyOpus(m_pRecoSongInfo);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    auto& main = *DispatchQueue::main();
    main.after(kSavedLabelDelay, [weakSelf] {
        if (auto screen = std::dynamic_pointer_cast<VLFinishSingViewController>(weakSelf.lock()))
            screen->filledProgressView();
    });
    main.after(kLeaveAfterSaveDelay, [weakSelf] {
        if (auto screen = std::dynamic_pointer_cast<VLFinishSingViewController>(weakSelf.lock()))
            screen->hidePopView();
    });
}

void VLFinishSingViewController::showSaveFailure() {
    if (m_popView)
        m_popView->setHidden(true);
    VLAlertView::shareAlertView().showTipAlert(kSaveFailed);
}

void VLFinishSingViewController::filledProgressView() {
    m_progressView->setFraction(1.0);
    m_progressLabel->setText(kSaved);
}

void VLFinishSingViewController::hidePopView() {
    m_popView->setHidden(true);
    // Disabled before leaving, so the same take cannot be saved a second time from here.
    m_saveButton->setEnabled(false);
    closeView();
    turnToViewController();
}

void VLFinishSingViewController::turnToViewController() {
    // The tabs underneath are moved to the works first, so that whichever way this flow closes,
    // the user lands on them.
    if (auto tabs = VLAppDelegate::mainViewController()) {
        if (tabs->tabBarView())
            tabs->tabBarView()->selectTabAtIndex(kMusicTab);
        if (auto* navigation = tabs->navigationController())
            navigation->popToRootViewControllerAnimated(false);
        if (auto music = std::dynamic_pointer_cast<IVLMusicViewController>(
                tabs->getViewControllerWithIndex(kMusicTab)))
            music->setSegmentIndex(kOpusSegment);
    }
    // Short takes are not offered for upload: the flow closes onto the works.
    const double seconds = m_pRecoSongInfo->uiDuration / 1000.0;
    // The limits differ for a song, with rid() of 1 or more, and free singing, with 0. A take
    // exactly as long as its limit counts as long enough.
    const bool shortSong = seconds < kSongUploadLeastSeconds && rid() >= 1;
    const bool shortFreeSinging = seconds < kFreeSingUploadLeastSeconds && rid() == 0;
    auto* navigation = navigationController();
    if (shortSong || shortFreeSinging || m_pRecoSongInfo->eumLocalState != MyOpusInfo::kLocalStateSaved ||
        !navigation) {
        dismissViewControllerAnimated(true);
        return;
    }
    auto upload = ShareViewController::init();
    upload->setShareSongInfo(m_pRecoSongInfo, 0, m_pRecoSongInfo->is_video);
    navigation->pushViewController(upload, true);
}

void VLFinishSingViewController::backBtnItemClick() {
    VLUmengManager::saveRecordWithValue(-11);
    // A work with any local state but 0 leaves at once; otherwise leaving would lose the take, so
    // the user is asked and only button 1 goes on.
    if (m_pRecoSongInfo->eumLocalState != 0) {
        closeView();
        dismissViewControllerAnimated(true);
        return;
    }
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLAlertView::shareAlertView().showChoiceAlert(kLeaveQuestion, [weakSelf](long index) {
        auto screen = std::dynamic_pointer_cast<VLFinishSingViewController>(weakSelf.lock());
        if (index != 1 || !screen)
            return;
        screen->closeView();
        screen->dismissViewControllerAnimated(true);
    });
}

void VLFinishSingViewController::reSongButtonClick() {
    VLUmengManager::saveRecordWithValue(-12);
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    // Asked even when the take is already saved. Agreeing pops one screen off the stack instead of
    // dismissing the whole flow, as the back button does.
    VLAlertView::shareAlertView().showChoiceAlert(kResingQuestion, "重录", [weakSelf](long index) {
        auto screen = std::dynamic_pointer_cast<VLFinishSingViewController>(weakSelf.lock());
        if (index != 1 || !screen)
            return;
        screen->closeView();
        if (auto* navigation = screen->navigationController())
            navigation->popViewControllerAnimated(true);
    });
}
