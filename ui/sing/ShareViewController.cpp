/*
 * Runs the screen on which a recorded work gets its pictures and text and is uploaded or shared.
 * init() creates it and attaches its observers; one of the setShare methods then supplies the work
 * or the text, before the view loads and viewDidLoad() builds the form from it. Each appearance
 * checks the login and asks the service about the work. SendBtnClick() tests the text and passes
 * on to ShareThread() or StartUpload(). The steps share the work's local state, m_shareText as the
 * suggested text and m_isSinaSelected as the Weibo choice, and dismissViewController() stores the
 * work when the screen closes.
 */
#include "ui/sing/ShareViewController.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLFileManager.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/VLConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/category/UIImage+Extended.h"
#include "base/db/CacheManagerFactory.h"
#include "base/model/MyOpusInfo.h"
#include "http/VLHTTPFactory.h"
#include "http/VLHTTPOtherModel.h"
#include "http/works/VLHTTPWorkModel.h"
#include "media/Core/Factory/CMediaModelFactory.h"
#include "media/Core/Observer/IMediaSaveProcessObserver.h"
#include "media/Core/other/MessageManager/CMessageManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/system/AnalyticsTimedEvents.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "ui/Common/Category/RectFunctions.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/works/MyOpusManager.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr double kPickerHeight = 82;
constexpr double kCounterHeight = 25;
constexpr double kSinaSide = 30;
constexpr double kSendWidth = 100;
constexpr double kEditingTextY = 28;
constexpr double kEditingTextHeight = 120;
constexpr double kEditingCounterY = 150;
constexpr unsigned kCounterColor = 0x969696;
constexpr unsigned kSuggestionColor = 0xD5D3CD;
constexpr const char* kScoredText =
    "我用#澜韵#iPhone版演唱了《%@》，得到%ld分，击败了全国%ld%%的网友哦，大家快来听听吧!";
constexpr const char* kSongText = "我用#澜韵#iPhone版演唱了《%@》大家快来听听吧!";
constexpr const char* kFreeSingText = "我用#澜韵#iPhone版清唱了一首歌，大家快来听听吧!";
constexpr const char* kOwnNameText = "这是我在澜韵的昵称:%@,求鲜花，求关注(@澜韵：)。点击查看：";
constexpr const char* kRecommendText = "强烈推荐澜韵里的@%@，快来关注他吧！(@澜韵：)。点击查看：";

// One template for all screens, kept until the process ends. It is empty until fetchShareDoc()
// gets a usable reply.
std::optional<std::string>& shareTemplate() {
    static std::optional<std::string> kept;
    return kept;
}

// The search goes on behind the inserted text, so replacing "####" by "《####》" ends after one
// pass. The mark must not be empty: an empty one matches everywhere and the loop would not end.
void replaceAll(std::string& text, const std::string& mark, const std::string& by) {
    for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
}

// Without a service profile the address is empty and the shared text simply ends before it.
std::string siteAddress() {
    auto profile = ServiceProfile::current();
    return profile ? profile->baseUrl("share") : "";
}

// The still goes into the pictures folder as PNG bytes under a ".jpg" name,
// the name the picture pack takes; nothing is written for an empty picture.
bool writeStill(const std::shared_ptr<UIImage>& image, const std::string& path) {
    if (!image || path.empty())
        return false;
    auto bytes = UIImagePNGRepresentation(image);
    if (!bytes || bytes->empty())
        return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    // A file that could not be opened makes the write fail as well, so this one test covers both.
    return static_cast<bool>(file);
}

} // namespace

// attach() needs shared_from_this(), which works only once a shared pointer owns the object, so
// the constructor cannot call it. A screen made without init() gets no save or keyboard messages.
std::shared_ptr<ShareViewController> ShareViewController::init() {
    auto screen = std::make_shared<ShareViewController>();
    screen->attach();
    return screen;
}

ShareViewController::ShareViewController() = default;

// detach() does nothing if closing has already done it. Both calls identify the screen by its
// plain address, since self() can no longer be used during destruction.
ShareViewController::~ShareViewController() {
    detach();
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<ShareViewController> ShareViewController::self() {
    return std::static_pointer_cast<ShareViewController>(shared_from_this());
}

void ShareViewController::attach() {
    CMessageManager::GetInstance().AttachMessage(
        kMessageTypeSaveProcess, IMediaSaveProcessObserver::GetDefault(),
        std::static_pointer_cast<IMediaSaveProcessObserverTarget>(self()));
    m_attached = true;
    // The keyboard blocks hold the screen weakly. A strong pointer would let the notification
    // center keep it alive, and the destructor that removes these observers would never run.
    std::weak_ptr<ShareViewController> weak = self();
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [weak](const NSNotification& note) {
        if (auto screen = weak.lock())
            screen->keyboardWillShow(note);
    });
    center.addObserver(this, UIKeyboardWillHideNotification, [weak](const NSNotification& note) {
        if (auto screen = weak.lock())
            screen->keyboardWillHide(note);
    });
}

// Called on closing and again by the destructor; m_attached lets only the first call through. The
// keyboard observers stay until the destructor.
void ShareViewController::detach() {
    if (!m_attached)
        return;
    m_attached = false;
    CMessageManager::GetInstance().DetachMessage(kMessageTypeSaveProcess,
                                                 IMediaSaveProcessObserver::GetDefault(), this);
}

// Entries.

void ShareViewController::setShareSongInfo(std::shared_ptr<MyOpusInfo> work, int index, bool isVideo) {
    // buildPictureArea() reads this flag once, so it has to be set before the view loads. The
    // overload without it leaves the flag as it was.
    m_isVideo = isVideo;
    setShareSongInfo(std::move(work), index);
}

// The text is worked out even when there is no text view yet, which leaves it in m_shareText. A
// null work is allowed and keeps the text set earlier.
void ShareViewController::setShareSongInfo(std::shared_ptr<MyOpusInfo> work, int index) {
    m_shareSongInfo = std::move(work);
    m_songIndex = index;
    const std::string text = defaultShareText();
    if (m_textviewShare)
        m_textviewShare->setText(text);
}

// Only sets the text; a form that is already built does not change, so call it before the view
// loads. The user's own id takes the nickname from the login and ignores the one passed in.
void ShareViewController::setShareUser(const std::string& uid, const std::string& nickname) {
    m_isShareUser = true;
    auto& login = LoginManager::defaultManager();
    if (uid == login.getUID())
        m_shareText = platform::FormatString(kOwnNameText, login.getNickName()) + siteAddress();
    else
        m_shareText = platform::FormatString(kRecommendText, nickname) + siteAddress();
}

void ShareViewController::setShareOpus(const std::string& text) {
    // Keeps defaultShareText() from putting the free singing text in place of this one.
    m_isShareOpus = true;
    m_shareText = text;
}

// The result is also kept in m_shareText, against which textViewDidBeginEditing() later compares.
// A work with a rid gets the song text even if a user or opus text was set; with a rid of 0 such a
// text stays, and otherwise the free singing text is used.
std::string ShareViewController::defaultShareText() {
    if (!m_shareSongInfo)
        return m_shareText;
    if (m_shareSongInfo->rid != 0)
        m_shareText = songShareText();
    else if (!m_isShareUser && !m_isShareOpus)
        m_shareText = kFreeSingText;
    return m_shareText;
}

// Zero points give the text with the name alone, whether or not a template was fetched. Otherwise
// the template goes before the built-in text. With name 春 and 850 points, the template
// "####得到****分" becomes "《春》得到850分".
std::string ShareViewController::songShareText() const {
    const auto& work = *m_shareSongInfo;
    const std::string name = work.name.value_or("");
    if (work.uiPoints == 0)
        return platform::FormatString(kSongText, name);
    if (const auto& kept = shareTemplate()) {
        std::string text = *kept;
        replaceAll(text, "####", platform::FormatString("《%@》", name));
        replaceAll(text, "****", platform::FormatString("%ld", static_cast<long>(work.uiPoints)));
        // The mark stands for number and percent sign together: a uiDefeat of 73 puts in "73%".
        replaceAll(text, "@@@@", platform::FormatString("%ld%%", static_cast<long>(work.uiDefeat)));
        return text;
    }
    return platform::FormatString(kScoredText, name, static_cast<long>(work.uiPoints),
                                  static_cast<long>(work.uiDefeat));
}

std::optional<std::string> ShareViewController::cachedShareTemplate() {
    return shareTemplate();
}

void ShareViewController::resetShareTemplateForTesting() {
    shareTemplate().reset();
}

// The template arrives after the text view is filled; it serves the next
// text built. Only a non-empty text under "msg" / "content" is taken.
void ShareViewController::fetchShareDoc() {
    // Once a template is kept, no screen asks again. After a failed or unusable reply it is still
    // missing, so the next screen to load tries once more and the built-in text serves until then.
    if (shareTemplate())
        return;
    // The block captures nothing of the screen, so a reply that comes after closing still fills
    // the shared template.
    VLHTTPFactory::defaultOtherModel().fetchShareDoc(
        [](const std::optional<nlohmann::json>& reply) {
            const nlohmann::json* message = reply ? platform::Json::find(*reply, "msg") : nullptr;
            const nlohmann::json* content = message ? platform::Json::find(*message, "content") : nullptr;
            if (content && content->is_string() && !content->get<std::string>().empty())
                shareTemplate() = content->get<std::string>();
        },
        nullptr);
}

// The form.

void ShareViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    fetchShareDoc();
    // Fixed at loading: it tells whether the work was already uploaded when the screen opened, and
    // does not follow an upload made from here.
    m_isShare = m_shareSongInfo && m_shareSongInfo->eumLocalState == MyOpusInfo::kLocalStateUploaded;
    hideNavigationBar();
    addBackBottomBtn();
    // Has to come before buildPictureArea(), which may write the video still into the same folder.
    deleteOldTheme();
    const double width = view()->bounds().size.width;
    buildPictureArea(width);
    // Needs the picture area in place, because layOutForm() measures from its height.
    buildForm();
    buildSendButton(width);
    view()->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    // The views just added would otherwise lie above the bar with the back and upload buttons.
    if (bottomBarView())
        view()->bringSubviewToFront(bottomBarView().get());
    platform::AnalyticsTimedEvents::shared().beginEvent("ShareViewController");
}

void ShareViewController::viewDidAppear(bool animated) {
    BaseViewController::viewDidAppear(animated);
    UIApplication::sharedApplication().setStatusBarStyle(UIStatusBarStyle::LightContent);
}

// Empties the pictures folder, which makePicturePack() copies whole, so that pictures of an
// earlier visit do not get into this work's pack.
void ShareViewController::deleteOldTheme() {
    const std::string folder = VLFileManager::getPathWithType(kPicturesFolder);
    if (auto names = VLFileManager::findFiles(folder))
        for (const auto& name : *names)
            VLFileManager::deleteFile(folder + "/" + name);
}

// The background button lies beneath the scroll view, which stays hidden until showPictures() has
// something to show. A sound work gets the picker, a video in the upload theme gets a still, and
// any other video gets no picture area.
void ShareViewController::buildPictureArea(double width) {
    const CGRect square = CGRectMake(0, 0, width, width);
    m_uploadBackground = std::make_shared<UIButton>(square);
    m_uploadBackground->setBackgroundImage(imageFromCacheWithName("uploadOpusBackground"),
                                           UIControlStateNormal);
    view()->addSubview(m_uploadBackground);

    m_cycleScrollView = std::make_shared<CycleScrollView>(square, CycleScrollView::kHorizontal);
    m_cycleScrollView->setUserInteractionEnabled(true);
    m_cycleScrollView->setIsAutoScroll(false);
    m_cycleScrollView->setIsHidePageControl(true);
    m_cycleScrollView->setImageContentMode(UIViewContentMode::ScaleAspectFit);
    m_cycleScrollView->setHidden(true);
    view()->addSubview(m_cycleScrollView);

    if (!m_isVideo) {
        m_pickerView = std::make_shared<VLPicturePickerView>(RectInsideBottom(square, kPickerHeight, 0));
        m_pickerView->setDelegate(std::static_pointer_cast<VLImageSelectedDelegate>(self()));
        m_pickerView->setHidden(true);
        view()->addSubview(m_pickerView);
        // The button's block holds the picker weakly; the screen and the view tree own it.
        std::weak_ptr<VLPicturePickerView> picker = m_pickerView;
        m_uploadBackground->addTarget(
            this,
            [picker](UIControl&, UIEvent*) {
                if (auto held = picker.lock())
                    held->onAdd();
            },
            UIControlEventTouchUpInside);
    } else if (VLConfig::isVideoUploadTheme()) {
        buildVideoStill();
    } else {
        // Only a strip 20 high is left, so layOutForm() moves the form up and puts the text at 20
        // + 8 = 28.
        m_uploadBackground->setFrame(CGRectMake(0, 0, 0, 20));
    }
}

// An unreadable video gives no still: the area keeps its own picture and no
// pack file is written.
void ShareViewController::buildVideoStill() {
    auto still =
        VLGlobalFunc::getImageFromVideo(m_shareSongInfo ? m_shareSongInfo->strLocalPath.value_or("") : "");
    if (!still)
        return;
    m_uploadBackground->setBackgroundImage(still, UIControlStateNormal);
    // The still also goes to the pictures folder, where makePicturePack() finds it when
    // uploadOpus() runs.
    writeStill(still, platform::FormatString("%@/%@.jpg", VLFileManager::getPathWithType(kPicturesFolder),
                                             CurrentTimeString()));
}

void ShareViewController::buildForm() {
    m_labWordTip = std::make_shared<UILabel>();
    m_labWordTip->setFont(UIFont::systemFontOfSize(15));
    m_labWordTip->setBackgroundColor(UIColor::clearColor());
    m_labWordTip->setTextColor(HexColor(kCounterColor));
    m_labWordTip->setTextAlignment(NSTextAlignment::Right);
    // The allowance is what remains after the room reserved for the link. The suggested text is
    // not counted, because it is cleared when editing starts.
    m_labWordTip->setText(platform::FormatString("还可以输入%d个字", kMaxTextLength - kBaseUrlLength));
    view()->addSubview(m_labWordTip);

    m_textviewShare = std::make_shared<UITextView>();
    m_textviewShare->setText(defaultShareText());
    m_textviewShare->setFont(UIFont::systemFontOfSize(15));
    // The paler colour marks the text as a suggestion; textViewDidBeginEditing() changes it to the
    // normal one.
    m_textviewShare->setTextColor(HexColor(kSuggestionColor));
    m_textviewShare->layer()->setCornerRadius(3);
    m_textviewShare->setClipsToBounds(true);
    m_textviewShare->layer()->setBorderWidth(1);
    m_textviewShare->layer()->setBorderColor(VLColorConfig::colorWithLine());
    m_textviewShare->setReturnKeyType(UIReturnKeyType::Done);
    m_textviewShare->setTextViewDelegate(std::static_pointer_cast<UITextViewDelegate>(self()));
    view()->addSubview(m_textviewShare);

    m_sinaBtn = std::make_shared<UIButton>();
    m_sinaBtn->setTag(kSinaTag);
    m_sinaBtn->setImage(imageFromCacheWithName("sinaShareDown"), UIControlStateNormal);
    m_sinaBtn->setImage(imageFromCacheWithName("sinaShare"), UIControlStateSelected);
    m_sinaBtn->addTarget(
        this, [this](UIControl& sender, UIEvent*) { onSelectShare(static_cast<UIButton&>(sender)); },
        UIControlEventTouchUpInside);
    // The switch starts on for a user whose Weibo account is bound, so sharing is then the
    // default.
    m_isSinaSelected = LoginManager::defaultManager().isBindWeiBo();
    m_sinaBtn->setSelected(m_isSinaSelected);
    view()->addSubview(m_sinaBtn);
    // Comes last because it sets the frames of the text view, the counter and the switch, which
    // must all exist.
    layOutForm(false);
}

// The text view, the counter and the switch sit under the picture area, or
// at the top while the keyboard covers the lower screen.
void ShareViewController::layOutForm(bool keyboardShown) {
    const double width = view()->bounds().size.width;
    const auto& profile = UIScreen::mainScreen().profile();
    // The longer side is used so that the result does not depend on how the device is held.
    const double longer = std::max(profile.bounds.width, profile.bounds.height);
    const bool tall = profile.idiom == platform::DeviceIdiom::Phone && longer >= 568;
    const double gap = tall ? 130 : 80;
    const double textHeight = tall ? 120 : 70;
    const double area = m_uploadBackground->frame().size.height;
    // With an area 320 high, a tall phone has its text from 328 to 448 and the counter at 450; the
    // others have it from 328 to 398 and the counter at 400. While typing it runs from 28 to 148
    // with the counter at 150. Height and gap must change together to keep those 2 points between
    // them.
    const double textY = keyboardShown ? kEditingTextY : area + 8;
    const double lineY = keyboardShown ? kEditingCounterY : area + gap;
    m_textviewShare->setFrame(
        CGRectMake(8, textY, width - 16, keyboardShown ? kEditingTextHeight : textHeight));
    m_labWordTip->setFrame(CGRectMake(11, lineY, width - 20, kCounterHeight));
    m_sinaBtn->setFrame(CGRectMake(8, lineY, kSinaSide, kSinaSide));
}

// The button sits in the bottom bar, so its centre is given in the bar's coordinates. Without a
// bar it is created but not shown.
void ShareViewController::buildSendButton(double width) {
    m_btnSend = std::make_shared<UIButton>(CGRectMake(0, 0, kSendWidth, kBottomBarHeight));
    m_btnSend->setBackgroundColor(VLColorConfig::colorWithSystemHotRed());
    m_btnSend->setTitle(kUploadTitle, UIControlStateNormal);
    m_btnSend->setCenter(CGPointMake(width / 2, kBottomBarHeight / 2));
    m_btnSend->addTarget(
        this, [this](UIControl&, UIEvent*) { SendBtnClick(); }, UIControlEventTouchUpInside);
    if (bottomBarView())
        bottomBarView()->addSubview(m_btnSend);
}

// The observers are attached in init(), before there are views, and a keyboard used on another
// screen is reported here too. Without the test layOutForm() would use views that do not exist.
void ShareViewController::keyboardWillShow(const NSNotification&) {
    if (!isViewLoaded())
        return;
    auto screen = self();
    UIView::animateWithDuration(kKeyboardMove, [screen] {
        // The parts fade by alpha and keep their hidden flags, so keyboardWillHide() does not
        // reveal an empty scroll view. A video screen has no picker, hence the test for null.
        for (const auto& part : std::initializer_list<std::shared_ptr<UIView>>{
                 screen->m_uploadBackground, screen->m_cycleScrollView, screen->m_pickerView})
            if (part)
                part->setAlpha(0);
        screen->layOutForm(true);
    });
}

void ShareViewController::keyboardWillHide(const NSNotification&) {
    if (!isViewLoaded())
        return;
    auto screen = self();
    UIView::animateWithDuration(kKeyboardMove, [screen] {
        for (const auto& part : std::initializer_list<std::shared_ptr<UIView>>{
                 screen->m_uploadBackground, screen->m_cycleScrollView, screen->m_pickerView})
            if (part)
                part->setAlpha(1);
        screen->layOutForm(false);
    });
}

// Checks each time the screen comes up.

void ShareViewController::viewWillAppear(bool animated) {
    // The login is read anew at each appearance, so one made on the login page counts on the
    // return. Both the user id and the session id are needed; without them the service is not
    // asked about the work.
    BaseViewController::viewWillAppear(animated);
    auto& login = LoginManager::defaultManager();
    m_uid = login.getUID();
    m_sid = login.getSID();
    m_isOnline = !m_uid.empty() && !m_sid.empty();
    if (!m_isOnline) {
        askForLogin();
        return;
    }
    checkWorkOnService();
}

// Choice 0 closes the screen; another opens the login page on top and keeps this screen, with its
// text and pictures, underneath.
void ShareViewController::askForLogin() {
    auto screen = self();
    VLAlertView::shareAlertView().showChoiceAlert(kLoginQuestion, [screen](long index) {
        if (index == 0) {
            screen->CloseView();
        } else if (auto* navigation = screen->navigationController()) {
            navigation->pushViewController(VLNeighbours::shared().makeLoginViewController(), true);
        }
    });
}

// An uploaded work the service no longer has becomes a local one again; a
// work that is to be uploaded but is already there is not sent twice.
void ShareViewController::checkWorkOnService() {
    // A screen that only shares has nothing to check unless its work was uploaded when it opened.
    if (!m_shareSongInfo || (!m_isShare && isOnlyShare()))
        return;
    auto works = CacheManagerFactory::getMyOpusCacheDBManager();
    const int64_t kid = works ? works->getOpusKid(m_shareSongInfo->recodeID.value_or("")) : 0;
    // Without an online id in the table there is nothing to ask the service about.
    if (kid < 1)
        return;
    auto screen = self();
    const bool uploaded = m_isShare;
    VLHTTPFactory::defaultWorkModel().fetchOpusIsExistWithId(
        platform::FormatString("%ld", static_cast<long>(kid)),
        [screen, uploaded](const std::optional<nlohmann::json>&) {
            // The service has the work. That is expected for an uploaded one; for one about to be
            // sent it means a second copy, so the user is told and the screen closes.
            if (uploaded)
                return;
            VLAlertView::shareAlertView().showTipAlert(kAlreadyUploaded,
                                                       [screen](long) { screen->CloseView(); });
        },
        [screen, uploaded, kid](const NSErrorPtr& error) {
            // Only code 402 on an uploaded work means that it is gone. After another error, such
            // as a lost connection, the local record stays as it is.
            if (!uploaded || !error || error->code != 402)
                return;
            VLAlertView::shareAlertView().showTipAlert(kWorkGone, [screen, kid](long) {
                if (auto works = CacheManagerFactory::getMyOpusCacheDBManager())
                    works->deleteMyOpusByOnline(kid);
                // Set before CloseView(), which writes the work with its state to the table.
                screen->m_shareSongInfo->eumLocalState = MyOpusInfo::kLocalStateSaved;
                screen->CloseView();
            });
        });
}

// Text.

bool ShareViewController::shouldChangeTextInRange(UITextView& textView, NSRange, const std::string& text) {
    // The Done key arrives as a lone line break, and it ends typing instead of entering the text.
    // Pasted text that contains line breaks among other characters is let through.
    if (text == "\n") {
        textView.resignFirstResponder();
        return false;
    }
    return true;
}

// Clears the view only while it still holds the untouched suggestion; the user's own text stays
// when editing starts again.
void ShareViewController::textViewDidBeginEditing(UITextView& textView) {
    if (textView.text() != m_shareText)
        return;
    textView.setText("");
    textView.setTextColor(VLColorConfig::colorWithFont());
}

// Length is counted in UTF-16 units: a common Chinese character is 1, a character beyond the basic
// plane is 2. The room for the link is added, so the counter agrees with the test in
// SendBtnClick().
void ShareViewController::textViewDidChange(UITextView& textView) {
    const long used = static_cast<long>(platform::Utf16::length(textView.text())) + kBaseUrlLength;
    if (used <= kMaxTextLength) {
        m_labWordTip->setText(
            platform::FormatString(kCounterFormat, static_cast<unsigned long>(kMaxTextLength - used)));
        m_labWordTip->setTextColor(HexColor(kCounterColor));
    } else {
        // Past the limit the bare negative number is shown in red, -3 for three units too many.
        // Typing is not stopped; SendBtnClick() refuses the text.
        m_labWordTip->setText(platform::FormatString("%ld", static_cast<long>(kMaxTextLength - used)));
        m_labWordTip->setTextColor(UIColor::redColor());
    }
}

void ShareViewController::touchesBegan(const UITouchSet& touches, UIEvent* event) {
    BaseViewController::touchesBegan(touches, event);
    if (m_textviewShare)
        m_textviewShare->resignFirstResponder();
}

// Pictures.

void ShareViewController::onAddImage(const std::shared_ptr<UIImage>& image) {
    // New pictures go to the front, so the latest one is page 0.
    m_pictureArray.insert(m_pictureArray.begin(), image);
    showPictures();
}

// Entries are matched by pointer, not by content. When the last one goes, the scroll view and the
// picker are hidden and the button beneath can be tapped again to add a picture.
void ShareViewController::onDeleteImage(const std::shared_ptr<UIImage>& image) {
    std::erase(m_pictureArray, image);
    if (m_pictureArray.empty()) {
        m_cycleScrollView->setHidden(true);
        if (m_pickerView)
            m_pickerView->setHidden(true);
        return;
    }
    showPictures();
}

// showPictures() hands over the list in this same order, so a position in it is also the page: the
// third picture is page 2. An image not in the list is ignored.
void ShareViewController::onImageSelected(const std::shared_ptr<UIImage>& image) {
    auto found = std::find(m_pictureArray.begin(), m_pictureArray.end(), image);
    if (image && found != m_pictureArray.end())
        m_cycleScrollView->scrollToPageWithIndex(static_cast<int32_t>(found - m_pictureArray.begin()));
}

void ShareViewController::showPictures() {
    m_cycleScrollView->setPictureArray(VLPictureList(m_pictureArray.begin(), m_pictureArray.end()));
    m_cycleScrollView->setHidden(false);
    if (m_pickerView) {
        m_pickerView->setHidden(false);
        // The picker overlaps the lower edge of the scroll view and has to stay above it to take
        // taps.
        view()->bringSubviewToFront(m_pickerView.get());
    }
}

// The Weibo switch.

void ShareViewController::onSelectShare(UIButton& sender) {
    if (!m_isOnline)
        askForLogin();
    // Switching off needs no bound account and is done at once.
    if (sender.isSelected()) {
        sender.setSelected(false);
        if (sender.tag() == kSinaTag)
            m_isSinaSelected = false;
        return;
    }
    if (sender.tag() != kSinaTag)
        return;
    // The switch goes on only with a bound account. Otherwise it stays off while the user is
    // asked, and loginByWeiBo() turns it on once the binding succeeds.
    if (LoginManager::defaultManager().isBindWeiBo()) {
        m_isSinaSelected = true;
        sender.setSelected(true);
        return;
    }
    bindWeiboQuestion();
}

void ShareViewController::bindWeiboQuestion() {
    auto alert = std::make_shared<UIAlertView>("提示", kBindQuestion,
                                               std::static_pointer_cast<UIAlertViewDelegate>(self()), "取消",
                                               std::vector<std::string>{"绑定"});
    // clickedButtonAtIndex() knows this alert by its tag, where button 0 is cancel and 1 is bind.
    alert->setTag(kBindAlertTag);
    alert->show();
}

void ShareViewController::clickedButtonAtIndex(UIAlertView& alertView, long buttonIndex) {
    if (alertView.tag() != kBindAlertTag || buttonIndex != 1)
        return;
    // The loading HUD stays up through the delay; loginByWeiBo() takes it down before it starts
    // the binding.
    VLAlertView::showLoadingHUD(std::string(kBinding));
    auto screen = self();
    DispatchQueue::main()->after(kBindDelay, [screen] { screen->loginByWeiBo(); });
}

void ShareViewController::loginByWeiBo() {
    VLAlertView::dismiss();
    auto screen = self();
    LoginManager::defaultManager().bindWeiBoWithCompletion(
        [screen](bool success, const std::optional<std::string>&) {
            // A failed or abandoned binding leaves the switch off, and this screen adds no message
            // of its own.
            if (!success)
                return;
            VLAlertView::showSuccessHUD(kBound);
            screen->m_isSinaSelected = true;
            screen->m_sinaBtn->setSelected(true);
        });
}

// The upload button.

void ShareViewController::SendBtnClick() {
    // The tests run in the order length, empty, emoji, and the first that fails gives the only
    // tip. A suggestion the user never touched is taken like typed text.
    m_textviewShare->resignFirstResponder();
    const std::string text = m_textviewShare->text();
    // A text that brings the counter exactly to 0 is still accepted.
    if (static_cast<long>(platform::Utf16::length(text)) + kBaseUrlLength > kMaxTextLength) {
        VLAlertView::shareAlertView().showTipAlert(
            platform::FormatString(kTooLongFormat, kMaxTextLength - kBaseUrlLength));
        return;
    }
    if (text.empty()) {
        VLAlertView::shareAlertView().showTipAlert(kEmptyText);
        return;
    }
    if (VLGlobalFunc::stringContainsEmoji(text)) {
        VLAlertView::shareAlertView().showTipAlert(kEmojiText);
        return;
    }
    if (isOnlyShare())
        ShareThread();
    else
        StartUpload();
}

// Leaving.

void ShareViewController::backBtnItemClick() {
    dismissViewControllerAnimated(true);
}

void ShareViewController::CloseView() {
    dismissViewController();
}

// Both ways out store the work, so that its state and online id survive.
void ShareViewController::dismissViewController() {
    // Alerts, the closing delay and CloseView() may all ask for this, one after the other. The
    // first call does the work and later ones return, so the saver is released and the work stored
    // once.
    if (m_closing)
        return;
    m_closing = true;
    // Detached before the saver is released, so that no further save message reaches a closing
    // screen.
    detach();
    if (m_mediaSave.lock())
        CMediaModelFactory::GetInstance().ReleaseSave();
    m_mediaSave.reset();
    // A work closed in the middle of its upload is stored as uploading, a state that StartUpload()
    // accepts for another try.
    if (m_shareSongInfo)
        if (auto works = CacheManagerFactory::getMyOpusCacheDBManager())
            works->updateMyOpus(m_shareSongInfo);
    dismissViewControllerAnimated(true);
}
