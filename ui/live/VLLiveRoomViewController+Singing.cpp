// The user's own turn on the microphone: the publisher connects, the
// recorder then starts with live AAC encoding, the lyric shows on the header,
// the turn's length is reported and counted down, and every way the turn
// ends releases the recorder and the publisher.
#include "ui/live/VLLiveRoomViewController.h"

#include "base/Core/LyricParser/CLyricInfo.h"
#include "base/Tools/VLLog.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/MySongInfo.h"
#include "base/model/VLMicOrderInfo.h"
#include "base/model/VLRoomInfo.h"
#include "http/VLHTTPFactory.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/foundation/NSTimer.h"
#include "ui/Common/Lyric/MelnoLyricView.h"
#include "ui/Common/Lyric/VLLineLyricView.h"
#include "ui/Common/Views/VLImageLabel.h"
#include "ui/Common/Views/VLImagePlayerView.h"
#include "ui/live/VLLiveRoomBottomControlBar.h"
#include "ui/live/VLRtmpPublish.h"
#include "ui/live/VLRtmpRoomInfo.h"
#include "ui/songs/MySongManager.h"

namespace {

constexpr int kLyricTypeLrc = 0;
constexpr int kLyricTypeLrcx = 1;
constexpr int kLyricTypeKdtx = 2;
constexpr const char* kUpMicFailed = "上麦失败!";

} // namespace

void VLLiveRoomViewController::initRecord() {
    removeLyricView();
    releaseRecorder();
    const std::string own = LoginManager::defaultManager().getUID();
    std::string songid;
    for (const auto& entry : m_micInfoList) {
        if (entry->uid.value_or("") == own) {
            songid = entry->songid.value_or("");
            break;
        }
    }
    if (songid.empty())
        return;
    m_songInfo = MySongManager::defaultManager()->getMySongInfoWithRid(std::atoll(songid.c_str()));
    // Without the downloaded song there is nothing to sing: the turn ends at once.
    if (!m_songInfo) {
        upMic(false, nullptr);
        m_isInPublishState = false;
        VLAlertView::showErrorHUD(kUpMicFailed);
        return;
    }
    if (!m_frameRelay->publisher())
        m_frameRelay->setPublisher(VLRtmpPublish::make());
    VLAlertView::showLoadingHUD(std::string("请骚等..."));
    m_frameRelay->publisher()->connect(m_rtmpRoomInfo->md5UrlIsPublish(true, own), true,
                                       std::weak_ptr<VLRtmpPublishDelegate>(strongSelf()));
}

void VLLiveRoomViewController::rtmpPublish(VLRtmpPublish& publish, const std::string&) {
    if (m_destroyed || !m_songInfo || &publish != m_frameRelay->publisher().get())
        return;
    auto& factory = CMediaModelFactory::GetInstance();
    factory.CreateRecord(false);
    m_mediaRecord = factory.GetRecord();
    auto record = m_mediaRecord.lock();
    if (!record)
        return;
    record->SetEchoType(1);
    CRecordTask::GetInstance().SetSongPaths(m_songInfo->acSongPath.value_or(""),
                                            m_songInfo->orSongPath.value_or(""));
    publish.beginPublishThread();
    startRecord();
}

void VLLiveRoomViewController::startRecord() {
    if (auto record = m_mediaRecord.lock(); record && record->Start(true, nullptr))
        initLyricViewWithParentView(m_imgPlayerView);
}

void VLLiveRoomViewController::initLyricViewWithParentView(const std::shared_ptr<UIView>& parent) {
    const CGRect bounds = parent->bounds();
    const CGRect frame = CGRectMake(0, lyricTopOver(bounds.size.height, !m_bottomBar->isHidden()),
                                    bounds.size.width, kLyricHeight);
    if (m_pLyricInfo)
        m_pLyricInfo->SetRawKdtx(m_songInfo->isPCLyric);
    else
        m_pLyricInfo = std::make_shared<CLyricInfo>(m_songInfo->isPCLyric);
    m_pLyricInfo->LoadFromFile(m_songInfo->aclyricPath.value_or(""));
    const int type = m_pLyricInfo->GetLyricType();
    if (type == kLyricTypeLrc || type == kLyricTypeLrcx)
        m_lyricView = std::make_shared<VLLineLyricView>(frame);
    else if (type == kLyricTypeKdtx)
        m_lyricView = std::make_shared<MelnoLyricView>(frame);
    else
        return;
    m_lyricView->setUserInteractionEnabled(false);
    m_lyricView->SetLyricInfo(m_pLyricInfo);
    m_lyricView->SetMedia(CMediaModelFactory::GetInstance().GetRecord());
    m_lyricView->setBackgroundColor(UIColor::clearColor());
    parent->addSubview(m_lyricView);
    m_lyricView->StartRefresh();
}

// The factory holds one recorder for the whole app: this screen stops and
// releases it only while it is still the one the screen made.
void VLLiveRoomViewController::releaseRecorder() {
    auto record = m_mediaRecord.lock();
    m_mediaRecord.reset();
    if (!record)
        return;
    record->Stop();
    auto& factory = CMediaModelFactory::GetInstance();
    if (factory.GetRecord().lock() == record) {
        record.reset();
        factory.ReleaseRecord();
    }
}

void VLLiveRoomViewController::removeLyricView() {
    if (!m_lyricView)
        return;
    m_lyricView->StopRefresh();
    m_lyricView->removeFromSuperview();
    m_lyricView.reset();
}

void VLLiveRoomViewController::IAudioStateObserver_RecordStatusRecording() {
    VLLOG("IAudioStateObserver_RecordStatusRecording");
    VLAlertView::dismiss();
    updatemicTime();
}

void VLLiveRoomViewController::updatemicTime() {
    m_onMicTime = m_roomBaseInfo->limitTimeAsSecond();
    if (auto record = m_mediaRecord.lock(); m_onMicTime == 0 && record)
        m_onMicTime = record->GetDuration() / 1000;
    VLHTTPFactory::defaultLiveRoomModel().fetchSyncMicTimeWithRid(
        m_rid, m_onMicTime, [](const nlohmann::json&) { VLLOG("上传上麦倒计时成功!"); },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD("上传上麦时间错误!"); });
    // The header's time label is the listeners' (shown by the stream's playing); the singer
    // reads the time left in the queue's first row, and the lyric has the header to itself.
    if (!m_updateProgressTimer)
        startCountDown();
}

// The singer's count reaching zero asks to leave the microphone at every tick until the release.
void VLLiveRoomViewController::leaveAtZero() {
    auto weak = weakSelf();
    upMic(false, [weak](bool) {
        if (auto self = weak.lock()) {
            self->destoryRecordResource();
            self->reloadTableViewDataWithIndex(kMicQueue);
        }
    });
}

void VLLiveRoomViewController::IAudioStateObserver_RecordStatusFinish() {
    VLLOG("IAudioStateObserver_RecordStatusFinish");
    auto weak = weakSelf();
    upMic(false, [weak](bool done) {
        auto self = weak.lock();
        if (!self)
            return;
        if (done)
            self->destoryRecordResource();
        else
            VLAlertView::showErrorHUD("下麦失败!");
    });
}

// A recorder that cannot record ends the turn: nobody would hear the user, and no count-down would end it.
void VLLiveRoomViewController::IAudioStateObserver_RecordStatusErr() {
    VLLOG("IAudioStateObserver_RecordStatusErr");
    stopCountDown();
    upMic(false, nullptr);
    m_isInPublishState = false;
    destoryRecordResource();
    VLAlertView::dismiss();
    VLAlertView::showErrorHUD(kUpMicFailed);
}

void VLLiveRoomViewController::destoryRecordResource() {
    stopCountDown();
    removeLyricView();
    releaseRecorder();
    // The encoder's thread stops seeing the publisher before it is closed.
    if (auto publish = m_frameRelay->takePublisher())
        publish->close();
}
