/*
 * Builds, fills and saves the settings screen of one room. Loading the view lays out the panels,
 * sends the information request and starts watching the keyboard; the reply then fills the
 * controls and folds or unfolds the microphone panel. Saving runs the other way: the entries are
 * checked, a newly picked picture is uploaded first to get its address, and the change request
 * goes out last. The microphone panel's height drives the layout, since the panels below are
 * placed from its bottom edge. Request callbacks hold the screen weakly, while the fold and unfold
 * animations hold it strongly until they end.
 */
#include "ui/live/VLChangeRoomInfoViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLChatMsgInfo.h"
#include "base/VLColorConfig.h"
#include "base/alert/VLAlertView.h"
#include "base/category/NSStringExtended.h"
#include "base/category/UIImage+Extended.h"
#include "base/model/ModelReader.h"
#include "base/model/VLRoomInfo.h"
#include "http/liveroom/VLHTTPLiveRoomModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Readings.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/graphics/Utf16.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "ui/Common/Category/UIImagePickerController+Extened.h"
#include "ui/Common/Category/UIView+Sizes.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/live/VLRoomManagerViewController.h"

#include <any>

namespace {

// Both texts serve as button titles of the picture sheet and as the keys clickedButtonAtIndex
// compares with, so sheet and handler must go on sharing these constants.
constexpr const char* kTakePhoto = "立刻拍照";
constexpr const char* kFromAlbum = "从相册中选择";
constexpr double kNavBarHeight = 64;
// Counts twice: the scroll view ends this far above the screen's bottom, and keyboardWillShow
// takes it off the keyboard's height again.
constexpr double kBottomBarHeight = 44;
constexpr double kSide = 10;
constexpr double kGap = 10;
constexpr double kTitleHeight = 20;
constexpr double kNoticeHeight = 100;
constexpr double kPictureSide = 40;

// Width of a panel with kSide left free on both sides: a 320 point screen gives 300.
double panelWidth() {
    return screenSize().width - 2 * kSide;
}

std::shared_ptr<UILabel> makeLabel(CGRect frame, const std::string& text) {
    auto label = std::make_shared<UILabel>(frame);
    label->setText(text);
    label->setFont(UIFont::systemFontOfSize(15));
    label->setTextColor(VLColorConfig::colorWithFont());
    return label;
}

std::shared_ptr<UIView> makeLine(CGRect frame) {
    auto line = std::make_shared<UIView>(frame);
    line->setBackgroundColor(VLColorConfig::colorWithLine());
    return line;
}

std::shared_ptr<UITextField> makeField(CGRect frame, bool enabled) {
    auto field = std::make_shared<UITextField>(frame);
    field->setFont(UIFont::systemFontOfSize(15));
    field->setTextAlignment(NSTextAlignment::Right);
    field->setEnabled(enabled);
    return field;
}

} // namespace

std::shared_ptr<VLChangeRoomInfoViewController>
VLChangeRoomInfoViewController::initWithRid(const std::string& rid, bool isOwener) {
    // Plain new instead of make_shared, because the constructor is protected and make_shared could
    // not reach it. The shared_ptr made here is also what lets self() work later.
    return std::shared_ptr<VLChangeRoomInfoViewController>(new VLChangeRoomInfoViewController(rid, isOwener));
}

VLChangeRoomInfoViewController::VLChangeRoomInfoViewController(std::string rid, bool isOwner)
    : m_rid(std::move(rid)), m_isOwner(isOwner) {}

VLChangeRoomInfoViewController::~VLChangeRoomInfoViewController() {
    // The keyboard observers capture a raw this, so they must be gone before the object is;
    // otherwise the next keyboard notification would call into a destroyed screen.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VLChangeRoomInfoViewController> VLChangeRoomInfoViewController::self() {
    // Needs a shared_ptr that already owns the screen, so it cannot be used in the constructor or
    // the destructor. The static cast fits because the object is at least of this class.
    return std::static_pointer_cast<VLChangeRoomInfoViewController>(shared_from_this());
}

void VLChangeRoomInfoViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(VLColorConfig::colorWithTableViewBackground());
    if (m_isOwner) {
        addRightBtn("保存", "");
        setNavBarTitle("修改房间信息");
    } else {
        setNavBarTitle("房间信息");
    }
    addBackBottomBtn();
    // The views must exist before the request goes out, since showRoomInfo writes straight into
    // them without checking for null. The keyboard handlers rely on them too.
    initScrollView();
    fetchRoomInfo();
    observeKeyboard();
}

// Layout.

std::shared_ptr<UIView> VLChangeRoomInfoViewController::makePanel(double top, double height) {
    auto panel = std::make_shared<UIView>(CGRectMake(kSide, top, panelWidth(), height));
    panel->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    panel->layer()->setCornerRadius(5);
    panel->layer()->setBorderWidth(0.5);
    panel->layer()->setBorderColor(VLColorConfig::colorWithLine());
    // Clipping does more than round the corners: the microphone panel folds by shrinking to 50
    // points, and its minutes row, which starts at 51, is cut off only because of this.
    panel->setClipsToBounds(true);
    m_scrollView->addSubview(panel);
    return panel;
}

void VLChangeRoomInfoViewController::initScrollView() {
    const CGSize screen = screenSize();
    // The area between the two bars: on a screen 667 points high it is 667 - 64 - 44 = 559 high.
    m_scrollView = std::make_shared<UIScrollView>(
        CGRectMake(0, kNavBarHeight, screen.width, screen.height - kNavBarHeight - kBottomBarHeight));
    m_scrollView->setBackgroundColor(UIColor::clearColor());
    m_scrollView->setAlwaysBounceVertical(true);
    view()->addSubview(m_scrollView);
    // A tap on the scroll view closes the keyboard. The handler keeps a raw this, as the screen
    // owns the scroll view and a shared_ptr here would tie the two into a cycle.
    auto tap =
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { view()->endEditing(true); });
    // Lets the touch go on to the view under the finger, so buttons, the switch and the fields
    // still react although the recognizer sees the tap as well.
    tap->setCancelsTouchesInView(false);
    m_scrollView->addGestureRecognizer(tap);

    initBaseInfoView(kGap);
    // Needs the base panel, whose bottom edge gives the top: 10 + 150 + 10 = 170. The notice and
    // administrator panels are made at top 0 and get their places only from layoutPanelsBelowMic,
    // which therefore runs after all of them exist.
    initOnMicLimitView(bottom(*m_baseInfoBgView) + kGap);
    initIntroView();
    initManagerView();
    layoutPanelsBelowMic();
    updateContentHeight();
    // Remembers the height without a keyboard; both keyboard handlers start from this value.
    m_scrollViewNormalHeight = height(*m_scrollView);
}

void VLChangeRoomInfoViewController::initBaseInfoView(double top) {
    const double width = panelWidth();
    // Three rows of kRowHeight: picture, number and name. The title takes the left 10 to 110
    // points of its row, so the values start at 110 and, being width - 120 wide, end 10 points
    // before the right edge.
    m_baseInfoBgView = makePanel(top, kRowHeight * 3);
    const char* const titles[] = {"房间头像", "房间ID号", "房间名称"};
    for (int row = 0; row < 3; ++row) {
        m_baseInfoBgView->addSubview(
            makeLabel(CGRectMake(10, kRowHeight * row, 100, kRowHeight), titles[row]));
        // Separators are drawn at the top of the second and third rows only; the panel's own
        // border closes the first row above and the last below.
        if (row > 0)
            m_baseInfoBgView->addSubview(makeLine(CGRectMake(0, kRowHeight * row, width, 0.5)));
    }
    m_roomPicBtn = UIButton::buttonWithType(UIButtonType::Custom);
    // Centred in the first row: (50 - 40) / 2 leaves 5 points above and below.
    m_roomPicBtn->setFrame(
        CGRectMake(width - 10 - kPictureSide, (kRowHeight - kPictureSide) / 2, kPictureSide, kPictureSide));
    // The placeholder goes in as the background image, while the room's picture and a newly picked
    // one are set as the image. The two do not replace each other.
    m_roomPicBtn->setBackgroundImage(imageFromCacheWithName("family_edit_add_image"), UIControlStateNormal);
    m_roomPicBtn->setEnabled(m_isOwner);
    m_roomPicBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { roomPicBtnClick(); }, UIControlEventTouchUpInside);
    m_baseInfoBgView->addSubview(m_roomPicBtn);

    m_roomIDLabel = makeLabel(CGRectMake(110, kRowHeight, width - 120, kRowHeight), "");
    m_roomIDLabel->setTextAlignment(NSTextAlignment::Right);
    m_roomIDLabel->setTextColor(VLColorConfig::colorWithLightGray());
    m_baseInfoBgView->addSubview(m_roomIDLabel);
    m_roomNameField = makeField(CGRectMake(110, kRowHeight * 2, width - 120, kRowHeight), m_isOwner);
    m_roomNameField->setPlaceholder("请输入房间名称");
    m_baseInfoBgView->addSubview(m_roomNameField);
}

void VLChangeRoomInfoViewController::initOnMicLimitView(double top) {
    const double width = panelWidth();
    // Starts unfolded although the switch starts off; showRoomInfo calls switchClick once the
    // reply is in, and that brings the panel in line with the switch.
    m_onMicLimitBgView = makePanel(top, kMicPanelUnfolded);
    m_onMicSwitchLabel = makeLabel(CGRectMake(10, 0, 150, kRowHeight), "上麦时间设定");
    m_onMicLimitBgView->addSubview(m_onMicSwitchLabel);
    // The switch is 51 by 31, so width - 61 leaves 10 points at the right and (50 - 31) / 2 = 9.5
    // above it.
    m_onMicLimitSwith = std::make_shared<UISwitch>(CGRectMake(width - 61, (kRowHeight - 31) / 2, 51, 31));
    m_onMicLimitSwith->setOn(false);
    m_onMicLimitSwith->setEnabled(m_isOwner);
    m_onMicLimitSwith->addTarget(
        this, [this](UIControl&, UIEvent*) { switchClick(); }, UIControlEventValueChanged);
    m_onMicLimitBgView->addSubview(m_onMicLimitSwith);
    m_line3View = makeLine(CGRectMake(0, kRowHeight, width, 0.5));
    m_onMicLimitBgView->addSubview(m_line3View);
    m_onMicLimitLabel = makeLabel(CGRectMake(10, kRowHeight + 1, 100, kRowHeight), "限制时间");
    m_onMicLimitBgView->addSubview(m_onMicLimitLabel);
    m_limitUnitLabel = makeLabel(CGRectMake(width - 45, kRowHeight + 1, 35, kRowHeight), "分钟");
    m_onMicLimitBgView->addSubview(m_limitUnitLabel);
    // Ends at width - 50, five points before the unit label at width - 45. In a 300 point panel
    // the field covers 110 to 250 and the label 255 to 290.
    m_onMicLimitField = makeField(CGRectMake(110, kRowHeight + 1, width - 160, kRowHeight), m_isOwner);
    m_onMicLimitField->setTextColor(VLColorConfig::colorWithUserName());
    m_onMicLimitField->setKeyboardType(UIKeyboardType::PhonePad);
    m_onMicLimitField->addTarget(
        this, [this](UIControl&, UIEvent*) { limitFieldChanged(); }, UIControlEventEditingChanged);
    m_onMicLimitBgView->addSubview(m_onMicLimitField);
}

void VLChangeRoomInfoViewController::initIntroView() {
    // This title lies directly in the scroll view and not in a panel, hence the kSide added to its
    // left edge. Its top of 0 is provisional, like that of the two panels made after it.
    m_roomAffiche = makeLabel(CGRectMake(kSide + 5, 0, panelWidth(), kTitleHeight), "房间公告");
    m_scrollView->addSubview(m_roomAffiche);
    m_introFieldBgView = makePanel(0, kNoticeHeight);
    m_introField = std::make_shared<VLTextView>(CGRectMake(5, 5, panelWidth() - 10, kNoticeHeight - 10));
    m_introField->setFont(UIFont::systemFontOfSize(14));
    m_introField->setPlaceholder("请输入房间公告（最多100个字）");
    m_introField->setCharNumLimits(kNoticeLimit);
    m_introField->setEnable(m_isOwner);
    // Goes through self(), so this must run after the screen is owned by a shared_ptr, as it is
    // when the view loads.
    m_introField->setDelegate(std::static_pointer_cast<VLTextViewDelegate>(self()));
    m_introFieldBgView->addSubview(m_introField);
}

void VLChangeRoomInfoViewController::initManagerView() {
    m_managerBgView = makePanel(0, kRowHeight);
    m_managerBgView->addSubview(makeLabel(CGRectMake(10, 0, 100, kRowHeight), "管理员"));
    const double side = kRowHeight - 10;
    // Pointers to the three members, so that the loop can fill them in order. Index 0 is the
    // rightmost picture, which showAdministrators gives to the first administrator.
    std::shared_ptr<VLWebImageView>* views[] = {&m_manager1PicView, &m_manager2PicView, &m_manager3PicView};
    for (int i = 0; i < 3; ++i) {
        // Counts from the right edge: with a 300 point panel and side 40 the left edges are 240,
        // 195 and 150, five points apart.
        const double left = panelWidth() - 20 - side - (side + 5) * i;
        auto picture = std::make_shared<VLWebImageView>(CGRectMake(left, 5, side, side));
        picture->setImage(imageFromCacheWithName("logo"));
        // Stays hidden until showAdministrators has an administrator for it, so a room with fewer
        // than three shows no empty logos.
        picture->setHidden(true);
        m_managerBgView->addSubview(picture);
        *views[i] = picture;
    }
    m_managerBgView->setUserInteractionEnabled(true);
    m_managerBgView->addGestureRecognizer(
        std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { managerViewClick(); }));
}

// The panels under the microphone panel follow its height.
void VLChangeRoomInfoViewController::layoutPanelsBelowMic() {
    // Each top comes from the bottom of the view above, so the order of these lines matters. With
    // the microphone panel at 170 and unfolded to 101, its bottom is 271, the title goes to 281,
    // the notice to 306 and the administrators to 416; folded to 50, each of them lies 51 higher.
    setTop(*m_roomAffiche, bottom(*m_onMicLimitBgView) + kGap);
    setTop(*m_introFieldBgView, bottom(*m_roomAffiche) + 5);
    setTop(*m_managerBgView, bottom(*m_introFieldBgView) + kGap);
}

void VLChangeRoomInfoViewController::updateContentHeight() {
    // Follows the last panel with 20 points to spare: 466 + 20 = 486 when the microphone panel is
    // unfolded, 435 when it is folded. Must be called again whenever the panels have moved.
    m_scrollView->setContentSize(CGSizeMake(width(*m_scrollView), bottom(*m_managerBgView) + 20));
}

std::vector<std::shared_ptr<VLWebImageView>> VLChangeRoomInfoViewController::managerPicViews() const {
    return {m_manager1PicView, m_manager2PicView, m_manager3PicView};
}

// The room's information.

void VLChangeRoomInfoViewController::fetchRoomInfo() {
    VLAlertView::showLoadingModelHUD("正在获取房间信息...");
    // The reply may come after the screen has been closed. The weak pointer keeps the request from
    // prolonging the screen's life, and a reply for a closed screen is dropped.
    std::weak_ptr<VLChangeRoomInfoViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchGetRoomInfoWithRid(
        m_rid,
        [weak](const nlohmann::json& reply) {
            if (auto screen = weak.lock())
                screen->showRoomInfo(reply);
        },
        // The request layer gives the loading message its error message on every failure.
        nullptr);
}

void VLChangeRoomInfoViewController::showRoomInfo(const nlohmann::json& reply) {
    VLAlertView::dismiss();
    m_roomInfo = VLRoomInfo::initWithDict(reply);
    // The number the screen was opened with wins over whatever the reply carried.
    m_roomInfo->rid = m_rid;
    // The record holds the address escaped, so it is decoded for loading. A missing address and
    // one that cannot be decoded both end as the empty string.
    sd_setImageWithURL(m_roomPicBtn, stringDecode(m_roomInfo->logo.value_or("")).value_or(""),
                       UIControlStateNormal);
    m_roomIDLabel->setText(m_rid);
    m_roomNameField->setText(stringDecode(m_roomInfo->rname.value_or("")).value_or(""));
    // The record decoded the notice already; a second decoding would eat its "+" and "%".
    m_introField->setText(m_roomInfo->msg.value_or(""));
    // The record's limit is in seconds and zero or less means no limit. The field then gets the
    // default of 3, so an owner who turns the switch on starts from a permitted value.
    if (m_roomInfo->limittm <= 0) {
        m_onMicLimitSwith->setOn(false, true);
        // The switch was set from code and not by the user, so the handler is called by hand to
        // make the panel follow.
        switchClick();
        m_onMicLimitField->setText(platform::FormatString("%ld", kDefaultLimitMinutes));
    } else {
        // Whole minutes, rounded down: 180 seconds show as 3, and 200 show as 3 too.
        m_onMicLimitField->setText(
            platform::FormatString("%ld", static_cast<long>(m_roomInfo->limittm / 60)));
        m_onMicLimitSwith->setOn(true, true);
        switchClick();
    }
    m_adminArray = administratorsInReply(reply);
    showAdministrators();
}

std::vector<std::shared_ptr<VLChatMsgInfo>>
VLChangeRoomInfoViewController::administratorsInReply(const nlohmann::json& reply) {
    // A reply that is no object has no "admin" entry to look up, so it yields an empty list.
    if (!reply.is_object())
        return {};
    return ModelReader::mapObjects(ModelReader::list(reply, "admin"), VLChatMsgInfo::initWithUserDict);
}

void VLChangeRoomInfoViewController::showAdministrators() {
    const auto pictures = managerPicViews();
    // Hides all three first, so that a later, shorter list leaves no picture of an earlier one
    // standing.
    for (const auto& picture : pictures)
        picture->setHidden(true);
    // Stops at the shorter of the two lists: with five administrators three are shown, with one
    // only the rightmost picture. The full list stays in m_adminArray for managerViewClick.
    for (size_t i = 0; i < pictures.size() && i < m_adminArray.size(); ++i) {
        pictures[i]->sd_setImageWithURL(stringDecode(m_adminArray[i]->photo()).value_or(""),
                                        imageFromCacheWithName("logo"), 0, nullptr, nullptr);
        pictures[i]->setHidden(false);
    }
}

// The microphone limit.

void VLChangeRoomInfoViewController::switchClick() {
    if (m_onMicLimitSwith->isOn())
        showOnMicLimitView();
    else
        hideOnMicLimitView();
}

void VLChangeRoomInfoViewController::showOnMicLimitView() {
    // The closures below hold this shared_ptr, so the screen outlives both animation steps even if
    // it is closed in between.
    auto screen = self();
    UIView::animateWithDuration(
        kUnfoldSeconds,
        [screen] {
            // Space first, content second: the panel grows for 0.25 s while those below slide
            // down, and only then do the label, field and unit fade in over 0.1 s.
            // hideOnMicLimitView runs the same steps backwards.
            screen->m_line3View->setAlpha(1);
            setHeight(*screen->m_onMicLimitBgView, kMicPanelUnfolded);
            screen->layoutPanelsBelowMic();
        },
        [screen](bool) {
            UIView::animateWithDuration(kFieldFadeSeconds, [screen] {
                for (auto* view : {static_cast<UIView*>(screen->m_onMicLimitLabel.get()),
                                   static_cast<UIView*>(screen->m_onMicLimitField.get()),
                                   static_cast<UIView*>(screen->m_limitUnitLabel.get())})
                    view->setAlpha(1);
            });
            // Waits for the panel's final height, because the content height is computed from the
            // bottom of the last panel.
            screen->updateContentHeight();
            screen->m_scrollViewNormalHeight = height(*screen->m_scrollView);
        });
}

void VLChangeRoomInfoViewController::hideOnMicLimitView() {
    auto screen = self();
    UIView::animateWithDuration(
        kFieldFadeSeconds,
        [screen] {
            // The row's texts fade out before the panel shrinks, so the closing edge does not cut
            // through visible text. The fold itself starts in the completion below, after 0.1 s.
            for (auto* view : {static_cast<UIView*>(screen->m_onMicLimitLabel.get()),
                               static_cast<UIView*>(screen->m_onMicLimitField.get()),
                               static_cast<UIView*>(screen->m_limitUnitLabel.get())})
                view->setAlpha(0);
        },
        [screen](bool) {
            UIView::animateWithDuration(
                kFoldSeconds,
                [screen] {
                    screen->m_line3View->setAlpha(0);
                    setHeight(*screen->m_onMicLimitBgView, kMicPanelFolded);
                    screen->layoutPanelsBelowMic();
                },
                [screen](bool) {
                    screen->updateContentHeight();
                    screen->m_scrollViewNormalHeight = height(*screen->m_scrollView);
                });
        });
}

// The field always shows the decimal form of its integer: letters and leading zeros drop out.
void VLChangeRoomInfoViewController::limitFieldChanged() {
    const int64_t minutes = platform::Readings::integerValue(m_onMicLimitField->text());
    const std::string shown = platform::FormatString("%ld", static_cast<long>(minutes));
    // Writes only when the text differs, so typing an ordinary digit leaves the field alone; "05"
    // is replaced by "5".
    if (shown != m_onMicLimitField->text())
        m_onMicLimitField->setText(shown);
}

// Checking and saving.

std::optional<std::string> VLChangeRoomInfoViewController::checkTextField() const {
    // Length in UTF-16 units, not bytes: a common Chinese character counts one although it takes
    // three bytes in UTF-8, while most emoji count two. From 1 to 16 units pass.
    const size_t nameLength = platform::Utf16::length(m_roomNameField->text());
    if (nameLength < 1 || nameLength > kNameLimit)
        return kNameRefused;
    // The minutes matter only while the switch is on; with it off, whatever the hidden field holds
    // is ignored, and rightBtnClick sends 0.
    if (m_onMicLimitSwith->isOn()) {
        const int64_t minutes = platform::Readings::integerValue(m_onMicLimitField->text());
        if (minutes < kLimitMinutesMin || minutes > kLimitMinutesMax)
            return kLimitRefused;
    }
    return std::nullopt;
}

void VLChangeRoomInfoViewController::rightBtnClick(UIButton&) {
    if (!m_isOwner)
        return;
    if (auto verdict = checkTextField()) {
        VLAlertView::showErrorHUD(*verdict);
        return;
    }
    VLAlertView::showLoadingModelHUD("正在保存...");
    // Zero stands for no limit, matching how showRoomInfo reads the record. The value handed on is
    // in minutes, whereas the record's limit is divided by 60 for display.
    const int64_t minutes =
        m_onMicLimitSwith->isOn() ? platform::Readings::integerValue(m_onMicLimitField->text()) : 0;
    const std::string name = m_roomNameField->text();
    const std::string notice = m_introField->text();
    // A new picture has no address yet, so the save has to wait for the upload's reply. Otherwise
    // the room's present address is sent again.
    if (m_isChangeImage) {
        uploadPictureThenSave(name, notice, minutes);
        return;
    }
    // The record keeps the address as the service sent it, escaped; the request escapes it once more.
    const std::string logo = m_roomInfo ? stringDecode(m_roomInfo->logo.value_or("")).value_or("") : "";
    saveRoomInfo(name, notice, logo, minutes);
}

void VLChangeRoomInfoViewController::uploadPictureThenSave(const std::string& name, const std::string& notice,
                                                           int64_t minutes) {
    // Reads back the image that didFinishPickingMediaWithInfo put on the button; the button is the
    // only place where the picked picture is kept.
    auto jpeg = UIImageJPEGRepresentation(m_roomPicBtn->imageForState(UIControlStateNormal), kJpegQuality);
    if (!jpeg) {
        VLAlertView::showErrorHUD(kSaveFailed);
        return;
    }
    std::weak_ptr<VLChangeRoomInfoViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchUploadPicWithPicData(
        std::string(jpeg->begin(), jpeg->end()),
        [weak, name, notice, minutes](const std::optional<nlohmann::json>& reply) {
            auto screen = weak.lock();
            if (!screen)
                return;
            // A reply that is no JSON object counts as none.
            if (!reply || !reply->is_object()) {
                VLAlertView::showErrorHUD(kSaveFailed);
                return;
            }
            // One field with two meanings: with status 200 it is the address of the stored picture
            // and becomes the room's logo; with another status it is the reason to show, or the
            // general failure text when empty.
            const std::string message = ModelReader::text(*reply, "msg").value_or("");
            if (ModelReader::integer(*reply, "status") != 200) {
                VLAlertView::showErrorHUD(message.empty() ? kSaveFailed : message);
                return;
            }
            screen->saveRoomInfo(name, notice, message, minutes);
        },
        [](const NSErrorPtr&) { VLAlertView::showErrorHUD(kSaveFailed); });
}

void VLChangeRoomInfoViewController::saveRoomInfo(const std::string& name, const std::string& notice,
                                                  const std::string& logo, int64_t minutes) {
    std::weak_ptr<VLChangeRoomInfoViewController> weak = self();
    VLHTTPLiveRoomModel::defaultModel().fetchChangeRoomInfoWithRid(
        m_rid, name, notice, logo, minutes,
        [weak](const nlohmann::json&) {
            // The success is reported even if the screen has gone; only going back needs the
            // screen and its navigation controller.
            VLAlertView::showSuccessHUD("修改成功");
            if (auto screen = weak.lock(); screen && screen->navigationController())
                screen->navigationController()->popViewControllerAnimated(true);
        },
        [](const NSErrorPtr& error) {
            VLLOG("修改信息失败");
            // A refusal was shown by the request layer; without any reply the loading message gives way.
            if (!VLHTTPBaseModel::carriesServerStatus(error))
                VLAlertView::showErrorHUD(kSaveFailed);
        });
}

// The picture.

void VLChangeRoomInfoViewController::roomPicBtnClick() {
    if (!m_isOwner)
        return;
    // Closes the keyboard before the sheet comes up, which also restores the scroll view's height
    // through keyboardWillHide.
    view()->endEditing(true);
    m_pictureSheet =
        std::make_shared<UIActionSheet>("选取图片", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                        "取消", "", std::vector<std::string>{kTakePhoto, kFromAlbum});
    m_pictureSheet->showInView(view());
}

void VLChangeRoomInfoViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    if (buttonIndex == sheet.cancelButtonIndex())
        return;
    // Decides by title and not by position, so the order of the sheet's buttons may change without
    // touching this code.
    const std::string title = sheet.buttonTitleAtIndex(buttonIndex);
    if (title != kTakePhoto && title != kFromAlbum)
        return;
    const bool camera =
        UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera);
    auto picker = std::make_shared<UIImagePickerController>();
    // Falls back to the photo library when taking a photo was chosen but the device has no camera.
    picker->setSourceType(camera && title == kTakePhoto ? UIImagePickerControllerSourceType::Camera
                                                        : UIImagePickerControllerSourceType::PhotoLibrary);
    picker->setAllowsEditing(true);
    picker->setDelegate(std::static_pointer_cast<UIImagePickerControllerDelegate>(self()));
    updateNavgationBarUI(*picker);
    presentViewController(picker, true);
}

void VLChangeRoomInfoViewController::didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                   const UIImagePickerInfo& info) {
    // The picker closes in either case; without an edited image the room's picture and
    // m_isChangeImage stay as they were.
    picker.dismissViewControllerAnimated(true);
    auto edited = info.find(UIImagePickerControllerEditedImage);
    if (edited == info.end() || !edited->second)
        return;
    m_isChangeImage = true;
    // Stops a download of the old picture that may still be running; finishing later, it would
    // replace the picked one on the button, and the upload would then send the wrong image.
    sd_cancelImageLoadForState(*m_roomPicBtn, UIControlStateNormal);
    m_roomPicBtn->setImage(edited->second, UIControlStateNormal);
}

// The administrators.

void VLChangeRoomInfoViewController::managerViewClick() {
    if (m_adminArray.empty())
        return;
    auto list = VLRoomManagerViewController::initWithIsOwner(m_isOwner, m_rid);
    // The list gets a vector of its own, so adding or removing entries there leaves m_adminArray
    // unchanged. The administrator objects themselves are shared by both.
    list->setDataArray(std::make_shared<std::vector<std::shared_ptr<VLChatMsgInfo>>>(m_adminArray));
    if (auto* navigation = navigationController())
        navigation->pushViewController(list, true);
}

// The keyboard.

void VLChangeRoomInfoViewController::observeKeyboard() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this](const NSNotification& note) {
        auto end = note.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        // The value is a std::any, and any_cast throws on a different type, so the type is checked
        // first. A notification without a usable frame is ignored.
        if (end != note.userInfo.end() && end->second.type() == typeid(CGRect))
            keyboardWillShow(std::any_cast<CGRect>(end->second).size.height);
    });
    center.addObserver(this, UIKeyboardWillHideNotification,
                       [this](const NSNotification&) { keyboardWillHide(); });
}

void VLChangeRoomInfoViewController::keyboardWillShow(double keyboardHeight) {
    // The scroll view already ends 44 points above the screen's bottom, so the keyboard covers
    // only the rest: with a normal height of 559 and a keyboard of 258, 559 - 214 = 345, whose
    // lower edge at 64 + 345 = 409 meets the keyboard's top on a 667 point screen. Starting from
    // the normal height keeps repeated notifications from shrinking it further.
    setHeight(*m_scrollView, m_scrollViewNormalHeight - (keyboardHeight - kBottomBarHeight));
    const auto& editing = m_roomNameField->isFirstResponder()
                              ? std::static_pointer_cast<UIView>(m_roomNameField)
                              : std::static_pointer_cast<UIView>(m_introField);
    m_scrollView->scrollRectToVisible(editing->convertRectToView(editing->bounds(), m_scrollView.get()),
                                      true);
}

void VLChangeRoomInfoViewController::keyboardWillHide() {
    setHeight(*m_scrollView, m_scrollViewNormalHeight);
}
