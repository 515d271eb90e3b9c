/*
 * Declares one controller that joins the form, the upload and the Weibo post at the end of the
 * singing flow. A caller makes it with init(), chooses an entry through one of the setShare calls
 * and then pushes it, as the finish screen does with a freshly saved take. The entry decides what
 * the screen works on, and isOnlyShare() sums up the flags that rule out an upload. Typed text,
 * alert buttons, picked pictures, save messages and transfer progress come back through the
 * inherited interfaces, so what one step learns must wait in member fields for the next.
 */
#pragma once

#include "app/Base/BaseViewController.h"
#include "media/Core/Observer/IMediaSaveProcessObserverTarget.h"
#include "platform/net/HttpTransfer.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UITextView.h"
#include "ui/Common/Views/VLPicturePickerView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Below, these types appear only behind pointers and references, so their names are enough here; a
// source file that uses the objects themselves has to include their headers.
class CMediaSaveInterface;
class CycleScrollView;
class MyOpusInfo;
class StripedProgressBar;
class UIButton;
class UILabel;
struct NSNotification;

// The screen on which a saved take becomes a work on the service: the user
// reads or rewrites the suggested description, adds up to five pictures to an
// audio take, may post the text to Weibo, and uploads. The upload saves the
// take first when it is not saved yet, sends the picture pack and then the
// media behind a progress popup, records the work's id and posts to Weibo.
// Already uploaded works and the two share-only entries only post to Weibo.
// The screen always leaves by dismissing itself, storing the work on the way.
// Main thread.
class ShareViewController : public BaseViewController,
                            public UITextViewDelegate,
                            public UIAlertViewDelegate,
                            public VLImageSelectedDelegate,
                            public IMediaSaveProcessObserverTarget,
                            public platform::HttpProgressDelegate {
public:
    static constexpr int kMaxTextLength = 140;
    // The room the share-page address takes in a Weibo post: the template's
    // 38 characters and 10 more.
    static constexpr int kBaseUrlLength = 48;
    static constexpr long kSinaTag = 101;
    static constexpr long kBindAlertTag = 105;
    static constexpr int64_t kWeiboPlatform = 2;
    static constexpr int64_t kShareStatistics = 5002;
    static constexpr double kCloseDelay = 1.3;
    static constexpr double kBindDelay = 1.0;
    static constexpr double kKeyboardMove = 0.3;
    static constexpr long kPicturesFolder = 9;
    // The finish screen has its own constant of this name and value, which it gives to
    // VLFileManager::getPathWithType to choose where a take is written. The two must change
    // together.
    static constexpr long kOpusFolder = 10;
    static constexpr long kPicturePackFolder = 11;

    static constexpr const char* kUploadTitle = "上传作品";
    // %lu needs an unsigned long, while the length constants are int, so a computed remainder has
    // to be cast. It must not be negative by then, or it wraps to a huge number. The next format
    // takes a plain int.
    static constexpr const char* kCounterFormat = "还可以输入%lu个字";
    static constexpr const char* kTooLongFormat = "字数不能超过%d字";
    static constexpr const char* kEmptyText = "亲, 要填写内容描述哦!";
    static constexpr const char* kEmojiText = "简介中暂不支持表情";
    static constexpr const char* kLoginQuestion = "您还没有登录，请先登录！";
    static constexpr const char* kLoginExpired = "登录已过期，请重新登录";
    static constexpr const char* kWorkGone = "作品已经不存在，请重新上传";
    static constexpr const char* kAlreadyUploaded = "您已经上传过该作品，无需再次上传";
    static constexpr const char* kBindQuestion = "您的Sina账号还未绑定，是否先去绑定？";
    static constexpr const char* kBinding = "启动登录中";
    static constexpr const char* kBound = "绑定成功";
    static constexpr const char* kSaving = "正在合成录音...";
    static constexpr const char* kSaveFailed = "保存失败";
    static constexpr const char* kUploadingPictures = "正在上传封面";
    static constexpr const char* kUploadingMedia = "正在上传录音";
    static constexpr const char* kUploaded = "上传成功";
    // %@ is Foundation's placeholder for an object; the C printf family does not know it, so this
    // text cannot go through plain snprintf.
    static constexpr const char* kMatchJoinedFormat = "您已成功参加比赛《%@》！";
    // The 50 is part of the text, unlike the limit in kTooLongFormat, which is filled in when the
    // message is made.
    static constexpr const char* kLimitReached = "上传失败,目前限制每人50首";
    static constexpr const char* kUploadFailed = "上传失败，作品已经保存到本地作品，请稍后再试";
    static constexpr const char* kSharing = "分享中";
    static constexpr const char* kShared = "分享成功";
    static constexpr const char* kShareFailed = "微博分享失败";
    static constexpr const char* kNoPlatform = "你还没有选择要分享第三方平台,\n请先选择！";
    static constexpr const char* kNothingToShare = "请输入要分享的内容";
    static constexpr const char* kUploadOpusSuccess = "vlNotificationUploadOpusSuccess";

    // Attaches to the engine's save messages and the keyboard notifications.
    static std::shared_ptr<ShareViewController> init();
    // No shared_ptr owns the object while a constructor runs, so weak_from_this() gives nothing
    // here. Steps that hand the screen to others belong in init(), after the owner exists.
    ShareViewController();
    ~ShareViewController() override;

    // Entries.
    void setShareSongInfo(std::shared_ptr<MyOpusInfo> work, int index, bool isVideo);
    // Takes no video flag, so a caller that knows the kind of take uses the overload above. The
    // finish screen does, with index 0 and the work's own is_video, and it passes the very object
    // it holds: changes made to the work here are seen there too.
    void setShareSongInfo(std::shared_ptr<MyOpusInfo> work, int index);
    void setShareUser(const std::string& uid, const std::string& nickname);
    void setShareOpus(const std::string& text);

    // One flag is enough, and they are independent: after setIsShare(false) this is still true
    // while m_isShareUser or m_isShareOpus is set.
    bool isOnlyShare() const { return m_isShare || m_isShareUser || m_isShareOpus; }
    // Weibo is the one platform counted; a further one would have to be or-ed in here.
    bool hasOnePlatformtoShare() const { return m_isSinaSelected; }
    static int baseUrlLength() { return kBaseUrlLength; }
    // Builds, keeps and returns the suggested description.
    std::string defaultShareText();
    // Returns a reference to the member, so it follows later changes to the text and dies with the
    // screen; copy it to keep it longer.
    const std::string& shareText() const { return m_shareText; }
    const std::string& shareURL() const { return m_shareURL; }
    bool isShare() const { return m_isShare; }
    void setIsShare(bool on) { m_isShare = on; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Actions.
    void onSelectShare(UIButton& sender);
    void SendBtnClick();
    void backBtnItemClick() override;
    void loginByWeiBo();
    void CloseView();
    void dismissViewController();

    // The upload road.
    void StartUpload();
    void SaveRecord();
    void uploadOpus();
    void cancelBtnClick();
    void ShareThread();
    std::string generateShareURL(int64_t workId);
    void InitProgressView();

    // Text view.
    bool shouldChangeTextInRange(UITextView& textView, NSRange range, const std::string& text) override;
    void textViewDidChange(UITextView& textView) override;
    void textViewDidBeginEditing(UITextView& textView) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;

    // Picker.
    void onAddImage(const std::shared_ptr<UIImage>& image) override;
    void onDeleteImage(const std::shared_ptr<UIImage>& image) override;
    void onImageSelected(const std::shared_ptr<UIImage>& image) override;

    // The Weibo binding question.
    void clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) override;

    // The engine's save messages and the request's upload progress.
    void IMediaSaveProcessObserver_SaveProgressChanged(float progress) override;
    // Neither save message says which save it speaks of, and the finish screen observes the same
    // interface, so the arguments alone cannot tell whose save has ended.
    void IMediaSaveProcessObserver_SaveStatusFinish(EFileSaveStatus status, int elapsed) override;
    void setProgress(float progress) override;

    // The template of the suggested text kept for the run, and its reset.
    static std::optional<std::string> cachedShareTemplate();
    // The template is static and outlives each screen, so without this reset one test would see
    // the text fetched in another.
    static void resetShareTemplateForTesting();

    // The screen's parts, for tests and scenes.
    const std::shared_ptr<MyOpusInfo>& shareSongInfo() const { return m_shareSongInfo; }
    bool isVideo() const { return m_isVideo; }
    bool isOnline() const { return m_isOnline; }
    bool isSinaSelected() const { return m_isSinaSelected; }
    bool isNeedUploadPicture() const { return m_isNeedUploadPicture; }
    const std::shared_ptr<UILabel>& labWordTip() const { return m_labWordTip; }
    const std::shared_ptr<UITextView>& textviewShare() const { return m_textviewShare; }
    const std::shared_ptr<UIButton>& btnSend() const { return m_btnSend; }
    const std::shared_ptr<UIButton>& sinaBtn() const { return m_sinaBtn; }
    const std::shared_ptr<UIView>& popView() const { return m_popView; }
    const std::shared_ptr<StripedProgressBar>& progressView() const { return m_progressView; }
    const std::shared_ptr<UIButton>& cancelBtn() const { return m_cancelBtn; }
    const std::shared_ptr<UILabel>& progressLabel() const { return m_progressLabel; }
    const std::shared_ptr<VLPicturePickerView>& pickerView() const { return m_pickerView; }
    const std::shared_ptr<CycleScrollView>& cycleScrollView() const { return m_cycleScrollView; }
    const std::shared_ptr<UIButton>& uploadBackground() const { return m_uploadBackground; }
    // A live view of the member: adding or deleting a picture can invalidate iterators taken from
    // it.
    const std::vector<std::shared_ptr<UIImage>>& pictureArray() const { return m_pictureArray; }

private:
    // Whoever stores this pointer keeps the screen alive; a callback that should not do so must
    // keep a weak_ptr made from it.
    std::shared_ptr<ShareViewController> self();
    void attach();
    void detach();

    // The form.
    void fetchShareDoc();
    void deleteOldTheme();
    void buildPictureArea(double width);
    void buildVideoStill();
    void buildForm();
    void buildSendButton(double width);
    void layOutForm(bool keyboardShown);
    void keyboardWillShow(const NSNotification& notification);
    void keyboardWillHide(const NSNotification& notification);
    void showPictures();
    // Being const, it can only hand back the text; keeping it is left to defaultShareText().
    std::string songShareText() const;
    void askForLogin();
    void checkWorkOnService();
    void bindWeiboQuestion();

    // The upload road.
    void makePicturePack();
    // The values arrive as text, so numbers need parsing, and a const map has no operator[]: look
    // a key up with find() and allow for its absence.
    void uploadSucceeded(const std::map<std::string, std::string>& reply, bool hasPack);
    void uploadFailed(const NSErrorPtr& error, bool hasPack);
    void showMatchTip(const std::map<std::string, std::string>& reply);
    void postToWeibo(const std::string& text);
    void weiboAnswered(bool success);
    void hidePopView();
    void closeAfterDelay();

    // The shared pointers among these fields start out null, and the getters above return them
    // unchecked, so test one before using it ahead of the form being built.
    std::shared_ptr<UILabel> m_labWordTip;
    std::shared_ptr<UITextView> m_textviewShare;
    std::shared_ptr<UIButton> m_btnSend;
    std::shared_ptr<UIView> m_popView;
    std::shared_ptr<StripedProgressBar> m_progressView;
    std::shared_ptr<UIButton> m_cancelBtn;
    std::shared_ptr<UILabel> m_progressLabel;
    bool m_isSinaSelected = false;
    std::shared_ptr<UIButton> m_sinaBtn;
    // Weak because the media factory owns the saver: the finish screen gets its own from
    // CreateSave() and ends it with ReleaseSave(). Lock it for each use and expect null once the
    // factory has let go.
    std::weak_ptr<CMediaSaveInterface> m_mediaSave;
    bool m_isShare = false;
    int m_songIndex = 0;
    bool m_isVideo = false;
    bool m_isShareUser = false;
    bool m_isShareOpus = false;
    std::shared_ptr<MyOpusInfo> m_shareSongInfo;
    std::string m_shareText;
    std::string m_shareURL;
    bool m_isOnline = false;
    std::string m_uid;
    std::string m_sid;
    bool m_isNeedUploadPicture = false;
    std::shared_ptr<VLPicturePickerView> m_pickerView;
    std::shared_ptr<CycleScrollView> m_cycleScrollView;
    std::vector<std::shared_ptr<UIImage>> m_pictureArray;
    std::shared_ptr<UIButton> m_uploadBackground;
    bool m_attached = false;
    bool m_closing = false;
};
