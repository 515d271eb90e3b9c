/*
 * Handles the choices that interrupt a take: switching between audio and video, singing again,
 * leaving, and reporting a fault in the song. Questions go through the shared alert, whose answers
 * hold the screen weakly and act on index 1. Switching and singing again follow the same path,
 * closeView to drop the old recorder and its views and then InitRecord to build new ones. The more
 * sheet leads to the report sheet, and both answer through clickedButtonAtIndex, which tells them
 * apart by tag.
 */
#include "ui/sing/VLSingViewController.h"

#include "app/Root/VLBaseNavigationController.h"
#include "app/neighbours/VLNeighbours.h"
#include "base/Tools/VLUmengManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/MySongInfo.h"
#include "http/VLHTTPBaseModel.h"
#include "http/VLHTTPOtherModel.h"
#include "media/Core/MediaInterface/CMediaRecord.h"
#include "media/Core/RecordTask/CRecordTask.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/media/CameraAccess.h"
#include "platform/media/VideoPreviewView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationBar.h"
#include "ui/Common/Views/VLCompactDiscView.h"
#include "ui/sing/VLFilterView.h"

namespace {

constexpr int64_t kReportSort = 99;
// The index of the last report row, which opens the feedback form instead of sending a report. It
// has to move along when rows are added to or taken from reportRows.
constexpr long kFeedbackRow = 4;

const std::vector<std::string>& reportRows() {
    static const std::vector<std::string> rows = {"伴奏质量差", "伴奏、歌词、练唱图不同步",
                                                  "歌词断句、字体显示问题", "没有歌词、练唱评分", "其他问题"};
    return rows;
}

} // namespace

void VLSingViewController::videoButtonClick() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLAlertView::shareAlertView().showChoiceAlert(kSwitchModeQuestion, "确定", [weakSelf](long index) {
        // The screen may have gone while the question was open; then camera access is not asked
        // for at all.
        if (index != 1 || !weakSelf.lock())
            return;
        // The answer comes on another thread; the screen changes on the main one,
        // which the answering thread waits for.
        platform::CameraAccess::requestAccess([weakSelf](bool granted) {
            DispatchQueue::main()->sync([weakSelf, granted] {
                // The reference is taken again because the permission answer can come much later
                // than the choice. The question is put in both directions, so going back to audio
                // needs the access too.
                auto screen = std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock());
                if (!screen)
                    return;
                if (!granted) {
                    VLAlertView::shareAlertView().showTipAlert(kCameraRefused);
                    return;
                }
                screen->switchMode();
            });
        });
    });
}

void VLSingViewController::switchMode() {
    const bool toVideo = !m_isVideo;
    // The mode is set before the restart below, since InitRecord reads it for the free space
    // limit, the kind of recorder and the filter step.
    m_isVideo = toVideo;
    m_videoView->setHidden(!toVideo);
    m_videoButton->setTitle(toVideo ? "普通模式" : "MV模式", UIControlStateNormal);
    if (m_compactDiscView)
        m_compactDiscView->setHidden(toVideo);
    // Going back to audio clears what the video wait left behind, the filter strip and the camera
    // title on the track button. The title again names the track that is not selected.
    if (!toVideo) {
        m_filterView->setHidden(true);
        m_aobutton->setTitle(CRecordTask::GetInstance().m_accompanySelected ? "原唱" : "伴唱",
                             UIControlStateNormal);
    }
    // The old take is given up, not carried over: its recorder and lyric views go first, and
    // InitRecord then builds those for the new mode.
    closeView();
    InitRecord();
}

void VLSingViewController::moreButtonClick() {
    std::vector<std::string> rows = {"重录"};
    // Free singing has no song to complain about, so it gets no report row. The order of the rows
    // fixes the indices tested in clickedButtonAtIndex: 0 sings again, 1 reports.
    if (rid() >= 1)
        rows.push_back("伴奏、歌词、练唱图有问题");
    auto sheet = std::make_shared<UIActionSheet>("", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                                 "取消", "", rows);
    sheet->setTag(kMoreSheetTag);
    sheet->showInView(view());
}

void VLSingViewController::showReportSheet() {
    auto sheet = std::make_shared<UIActionSheet>(
        "反馈", std::static_pointer_cast<UIActionSheetDelegate>(self()), "取消", "", reportRows());
    sheet->setTag(kReportSheetTag);
    sheet->showInView(view());
}

// One delegate serves both sheets, so the tag is checked before the index; index 1 opens the
// report sheet in one and sends a report in the other. Indices outside the tested rows do nothing,
// which leaves the cancel button without effect.
void VLSingViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    if (sheet.tag() == kMoreSheetTag) {
        if (buttonIndex == 1 && rid() > 0) {
            showReportSheet();
        } else if (buttonIndex == 0) {
            auto recorder = m_mediaRecord.lock();
            // Singing again from the sheet is offered to a running take only; in another state,
            // such as a video take waiting to start, the choice is ignored.
            if (recorder && recorder->GetStatus() == kStatusRecording)
                resingButtonClick();
        }
        return;
    }
    if (sheet.tag() != kReportSheetTag || rid() <= 0)
        return;
    // Rows 0 to 3 are sent as reports and row 4 opens the form; a negative index passes both tests
    // by.
    if (buttonIndex >= 0 && buttonIndex < kFeedbackRow)
        report(buttonIndex);
    else if (buttonIndex == kFeedbackRow)
        openFeedback();
}

void VLSingViewController::report(long row) {
    VLAlertView::showLoadingHUD(std::string("举报中"));
    // The service's number for a fault is the row plus 4, so the first row is sent as 4 and the
    // fourth as 7. Reordering reportRows would therefore change what is reported.
    VLHTTPOtherModel::defaultModel().fetchFeedBackNewWithID(
        platform::FormatString("%ld", static_cast<long>(rid())), row + 4, kReportSort,
        [](const std::optional<nlohmann::json>&) { VLAlertView::showSuccessHUD(kReported); },
        [](const NSErrorPtr& error) {
            // Only a refusal of the service has a text of its own; a lost reply
            // was told by the request layer.
            if (VLHTTPBaseModel::carriesServerStatus(error))
                VLAlertView::showErrorHUD(error->domain.value_or(""));
        });
}

void VLSingViewController::openFeedback() {
    // The form gets a navigation controller of its own because it is presented over the sing
    // screen and not pushed on its stack.
    auto navigation =
        std::make_shared<VLBaseNavigationController>(VLNeighbours::shared().makeFeedBackViewController());
    // The black bar style, opaque.
    navigation->navigationBar()->setBarTintColor(UIColor::blackColor());
    navigation->navigationBar()->setTranslucent(false);
    presentViewController(navigation, true);
}

void VLSingViewController::resingButtonClick() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLAlertView::shareAlertView().showChoiceAlert(kResingQuestion, "重录", [weakSelf](long index) {
        auto screen = std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock());
        // m_isActivity is false once the screen has begun to disappear, so a late answer cannot
        // restart a take behind another screen.
        if (index != 1 || !screen || !screen->m_isActivity)
            return;
        VLUmengManager::recordMusicWithValue(-12);
        screen->closeView();
        screen->InitRecord();
    });
}

void VLSingViewController::backBtnItemClick() {
    std::weak_ptr<UIResponder> weakSelf = weak_from_this();
    VLAlertView::shareAlertView().showChoiceAlert(kLeaveQuestion, "确定", [weakSelf](long index) {
        auto screen = std::dynamic_pointer_cast<VLSingViewController>(weakSelf.lock());
        if (index != 1 || !screen || !screen->m_isActivity)
            return;
        VLUmengManager::recordMusicWithValue(-11);
        // dismissViewController closes the take itself, so no closeView is needed here as there is
        // before singing again.
        screen->dismissViewController();
    });
}
