/*
 * Declares the screen that lists, plays, deletes, uploads and shares the user's saved takes. One
 * object fills several roles: data source and delegate of its table, delegate of its share sheet
 * and target of the audio engine's state messages. viewDidLoad creates the table and the error
 * view and connects these roles; until then both views are null. Afterwards the table must agree
 * with m_opusArray and m_selectIndex, so a change to them is followed by a reload or a row
 * deletion.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "app/neighbours/IMyOpusViewController.h"
#include "base/model/MyOpusInfo.h"
#include "media/Core/Observer/IAudioStateObserverTarget.h"
#include "platform/ui/UITableView.h"
#include "ui/Common/Views/VLActionSheet.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIButton;
class VLErrorView;
class VLInlineWorkPlayer;

// The works segment of the music tab: the user's saved takes, newest first.
// A tap plays a take under its row; its button uploads it, or shares it once
// the service knows it; a swipe deletes it with its file. Main thread.
class MyOpusViewController : public BaseViewController,
                             public IMyOpusViewController,
                             public IAudioStateObserverTarget,
                             public UITableViewDataSource,
                             public UITableViewDelegate,
                             public VLActionSheetDelegate,
                             public VLActionSheetItemDelegate {
public:
    static constexpr const char* kEmptyTitle = "你还没有录制作品呢";
    static constexpr const char* kMissingFile = "资源文件未找到";
    // The 50 here and the 10 in the next text are written out, while the limits actually tested
    // are constants in the .cpp; a change has to touch both.
    static constexpr const char* kTooShort = "作品长度不足50秒,不能上传";
    static constexpr const char* kFreeSingTooShort = "清唱作品长度不足10秒,不能上传";
    static constexpr int64_t kShareAction = 5003;

    MyOpusViewController();
    // Defined in the .cpp, where VLInlineWorkPlayer is a complete type, as destroying the
    // unique_ptr needs.
    ~MyOpusViewController() override;

    void viewDidLoad() override;

    void reloadMySongTableData() override;
    void stopMedia() override;
    void setScrollToTop(bool scrollToTop) override;

    long numberOfRowsInSection(UITableView& table, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    double heightForRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    // A grouped table takes 0 as a request for its default height, so a tiny positive value is
    // what removes the gap.
    double heightForHeaderInSection(UITableView&, long) override { return 0.01; }
    double heightForFooterInSection(UITableView&, long) override { return 0.01; }
    void didSelectRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    bool canEditRowAtIndexPath(UITableView& table, NSIndexPath path) override;
    void commitEditingStyle(UITableView& table, UITableViewCellEditingStyle style, NSIndexPath path) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView&, NSIndexPath) override {
        return "删除";
    }
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;

    void didSelectItem(VLActionSheet& sheet, long index) override;

    void IAudioStateObserver_PlayStatusPlaying() override;
    void IAudioStateObserver_PlayStatusPaused() override;
    void IAudioStateObserver_PlayStatusStop() override;

    // The take's file: its stored path, or the same name in the saved-works
    // folder, which then becomes its path; nothing when neither exists.
    static std::optional<std::string> findSongPath(MyOpusInfo& opus);

    const std::shared_ptr<UITableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<VLErrorView>& errorView() const { return m_errorView; }
    // Refers to the live list, which a reload or a deletion changes; copy it to keep it across
    // either.
    const std::vector<std::shared_ptr<MyOpusInfo>>& opusArray() const { return m_opusArray; }
    long selectIndex() const { return m_selectIndex; }
    const VLInlineWorkPlayer& inlinePlayer() const { return *m_inlinePlayer; }
    const std::shared_ptr<VLActionSheet>& shareSheet() const { return m_shareSheet; }

private:
    void initTableView();
    bool isRow(long row) const;
    // Takes a row already checked with isRow, since it indexes m_opusArray without a test.
    void selectRow(long row);
    void initMediaReplay();
    void doneButtonClick(UIButton& button);
    void upload(const std::shared_ptr<MyOpusInfo>& opus);
    void showShareSheet(const std::shared_ptr<MyOpusInfo>& opus);
    void shareUseWeiXin(bool toFriends);
    void shareUseTencent(bool toZone);
    void shareUseSina();
    // The title, link and description read m_shareOpus directly, so they may run only after
    // showShareSheet has set it.
    std::string shareTitle() const;
    std::string shareLink(int64_t platform) const;
    std::string shareDescription() const;
    std::shared_ptr<UIImage> sharePicture() const;
    void shareEnded(bool success, int64_t platform);
    void appCallInNotification();
    void nowplayStateDidChanged(const std::shared_ptr<void>& object);

    std::shared_ptr<UITableView> m_tableView;
    std::shared_ptr<VLErrorView> m_errorView;
    std::vector<std::shared_ptr<MyOpusInfo>> m_opusArray;
    // The expanded row that holds the player, or -1 while no row is open.
    long m_selectIndex = -1;
    // The work whose share sheet is open: kept itself, so a re-read list cannot change it.
    std::shared_ptr<MyOpusInfo> m_shareOpus;
    std::shared_ptr<VLActionSheet> m_shareSheet;
    // Made in the constructor and not replaced later, so inlinePlayer() can dereference it even
    // before the view loads.
    std::unique_ptr<VLInlineWorkPlayer> m_inlinePlayer;
};
