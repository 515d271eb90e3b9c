/*
 * Builds a scrolling form that creates a family or, when constructed with a family's record, edits
 * one. The add functions stack the rows, each taking a top and returning the bottom of what it
 * placed. Typing and leaving a field run checkTextField, which shows the first failing test under
 * the row; leaving a valid name or badge also asks the server whether it is taken. The submit
 * button repeats the local checks in order, stops at the first failure and then calls createFamily
 * or updateFamilyInfo. m_submitting marks a request in flight, so that a forced logout can take
 * down the loading notice.
 */
#include "ui/family/VLFamilyEditingViewController.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/Tools/VLGlobalFunc.h"
#include "base/VLColorConfig.h"
#include "base/account/LoginManager.h"
#include "base/alert/VLAlertView.h"
#include "base/model/VLFamilyInfo.h"
#include "http/family/VLHTTPFamilyModel.h"
#include "platform/foundation/FormatString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/NSMutableAttributedString.h"
#include "platform/graphics/UIFont.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/Utf16.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UITouch.h"
#include "ui/Common/Category/UIImagePickerController+Extened.h"
#include "ui/family/VLFamilyFormTouches.h"

#include <any>

namespace {

// Height kept free above the scroll view; the keyboard handlers subtract it again when they work
// out the scroll view's height.
constexpr double kNavHeight = 64;
constexpr double kRowX = 10;
// Row titles run from 17 to 87, so a field starting at 92 clears them by 5.
constexpr double kEditingFieldX = 92;
// A check label starts 2 below its row and is kCheckHeight high, so it uses 22 of these 24 points;
// a smaller gap would let it touch the next row.
constexpr double kRowGap = 24;
constexpr double kCheckHeight = 20;

unsigned long lengthOf(const UITextField& field) {
    // Counts UTF-16 units rather than bytes: a common Chinese character counts as one, while many
    // emoji count as two.
    return platform::Utf16::length(field.text());
}

} // namespace

VLFamilyEditingViewController::VLFamilyEditingViewController() = default;

VLFamilyEditingViewController::VLFamilyEditingViewController(std::shared_ptr<VLFamilyInfo> familyInfo)
    : m_isEditing(true), m_familyInfo(std::move(familyInfo)) {}

VLFamilyEditingViewController::~VLFamilyEditingViewController() {
    // The notification blocks capture a bare this and must not outlive the form.
    NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<VLFamilyEditingViewController> VLFamilyEditingViewController::self() {
    return std::static_pointer_cast<VLFamilyEditingViewController>(shared_from_this());
}

void VLFamilyEditingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setNavBarTitle(m_isEditing ? "修改家族资料" : "创建家族");
    addLeftBtn("取消", "");
    addRightBtn("提交", "");
    // The view owns the recognizer and the form owns the view, so a strong capture would close a
    // cycle and the form would never be freed.
    std::weak_ptr<VLFamilyEditingViewController> weak = self();
    auto tap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto form = weak.lock())
            form->touchBackground();
    });
    // Touches still reach the controls under the recognizer; the delegate set next narrows which
    // touches it takes at all.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<UIGestureRecognizerDelegate>(self()));
    view()->addGestureRecognizer(tap);
    // The subviews come before the keyboard observers, whose blocks use m_scrollView without
    // testing it.
    initSubViews();
    observeKeyboard();
}

bool VLFamilyEditingViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*,
                                                                        UITouch* touch) {
    // A null touch is refused; otherwise the shared form helper decides whether the touch hit the
    // background.
    return touch && VLFamilyFormTouches::touchesBackground(*touch);
}

void VLFamilyEditingViewController::viewWillDisappear(bool animated) {
    BaseViewController::viewWillDisappear(animated);
    // Tips and the loading notice go through the shared VLAlertView, not this form's view, so they
    // are taken down explicitly when the form leaves.
    VLAlertView::dismiss();
}

// The scroll view shrinks above the keyboard at once and grows back with it.
void VLFamilyEditingViewController::observeKeyboard() {
    auto& center = NSNotificationCenter::defaultCenter();
    center.addObserver(this, UIKeyboardWillShowNotification, [this](const NSNotification& note) {
        auto end = note.userInfo.find(UIKeyboardFrameEndUserInfoKey);
        // The type is tested first because any_cast to a wrong type throws; a note without a
        // usable frame leaves the layout alone.
        if (end == note.userInfo.end() || end->second.type() != typeid(CGRect))
            return;
        CGRect frame = m_scrollView->frame();
        // Worked out from the whole view, not from the current frame, so a second show
        // notification with another keyboard height doesn't shrink it twice. A view of 667 with a
        // keyboard of 216 gives 667 - 64 - 216 = 387.
        frame.size.height =
            view()->bounds().size.height - kNavHeight - std::any_cast<CGRect>(end->second).size.height;
        m_scrollView->setFrame(frame);
    });
    center.addObserver(this, UIKeyboardWillHideNotification, [this](const NSNotification& note) {
        // Used when the note carries no duration or one that isn't a double.
        double duration = 0.25;
        auto found = note.userInfo.find(UIKeyboardAnimationDurationUserInfoKey);
        if (found != note.userInfo.end() && found->second.type() == typeid(double))
            duration = std::any_cast<double>(found->second);
        // The block holds the scroll view itself, not the form, so it can run even if the form
        // goes away meanwhile.
        auto scroll = m_scrollView;
        const double height = view()->bounds().size.height - kNavHeight;
        UIView::animateWithDuration(duration, [scroll, height] {
            CGRect frame = scroll->frame();
            frame.size.height = height;
            scroll->setFrame(frame);
        });
    });
    // A reply the request model answers by logging out reaches no block of
    // the form; the loading notice goes with it.
    center.addObserver(this, "vlNotificationLoginOutTime", [this](const NSNotification&) {
        // The alert view is shared, so it is dismissed only if this form put up the loading
        // notice.
        if (m_submitting)
            VLAlertView::dismiss();
        m_submitting = false;
    });
}

// Layout.

void VLFamilyEditingViewController::initSubViews() {
    m_scrollView = std::make_shared<UIScrollView>(
        CGRectMake(0, kNavHeight, view()->bounds().size.width, view()->bounds().size.height - kNavHeight));
    m_scrollView->setBackgroundColor(HexColor(0xEDEAE1));
    view()->addSubview(m_scrollView);
    // With the gaps below, the name row covers 10 to 50, the picture 74 to 154, the badge 178 to
    // 228 and the introduction 278 to 378.
    double y = addNameRow(10);
    y = addPictureRow(y + kRowGap);
    y = addBadgeRow(y + kRowGap);
    // The wider gap holds two things: the badge's check label from 230 to 250 and the
    // introduction's title, which starts at 250.
    y = addIntroRow(y + 50);
    // In editing mode the contact fields are never made and stay null; submitCheck relies on this
    // and lets a null field pass.
    if (!m_isEditing)
        y = addContactRows(y + 40);
    // The content ends at 378 + 30 = 408 when editing and at 649 + 30 = 679 when creating.
    m_scrollView->setContentSize(CGSizeMake(view()->bounds().size.width, y + 30));
}

std::shared_ptr<UIView> VLFamilyEditingViewController::addRow(double y, double height,
                                                              const std::string& title) {
    auto row = std::make_shared<UIView>(CGRectMake(kRowX, y, view()->bounds().size.width - 20, height));
    // The width leaves kRowX on both sides, so the 20 here must follow a change of kRowX.
    row->layer()->setCornerRadius(2);
    row->layer()->setBorderWidth(0.5);
    row->layer()->setBorderColor(HexColor(0xC0BBA7));
    row->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    // An empty title gives a bare box, as the introduction and contact rows use it.
    if (!title.empty()) {
        auto label = std::make_shared<UILabel>(CGRectMake(17, 0, 70, height));
        label->setText(title);
        label->setFont(UIFont::systemFontOfSize(14));
        label->setTextColor(HexColor(0x6B675B));
        row->addSubview(label);
    }
    m_scrollView->addSubview(row);
    return row;
}

std::shared_ptr<UITextField> VLFamilyEditingViewController::addField(UIView& row, double x, double width,
                                                                     const std::string& placeholder,
                                                                     UIReturnKeyType returnKey) {
    auto field = std::make_shared<UITextField>(CGRectMake(x, 0, width, row.bounds().size.height));
    field->setPlaceholder(placeholder);
    field->setFont(UIFont::systemFontOfSize(14));
    field->setTextColor(HexColor(0x262626));
    field->setReturnKeyType(returnKey);
    // The delegate link brings in textFieldDidEndEditing and textFieldShouldReturn, so a field
    // made elsewhere would miss the checks and the move to the next field.
    field->setDelegate(std::static_pointer_cast<UITextFieldDelegate>(self()));
    row.addSubview(field);
    return field;
}

std::shared_ptr<UILabel> VLFamilyEditingViewController::addCheckLabel(const UIView& row) {
    // The label is a sibling of the row in the scroll view, so it is placed from the row's frame,
    // not its bounds. It keeps its place while empty, and showing a message moves nothing.
    auto label = std::make_shared<UILabel>(CGRectMake(27, row.frame().origin.y + row.bounds().size.height + 2,
                                                      view()->bounds().size.width - 50, kCheckHeight));
    label->setFont(UIFont::systemFontOfSize(10));
    label->setTextColor(HexColor(0xE13138));
    label->setText("");
    m_scrollView->addSubview(label);
    return label;
}

std::shared_ptr<UILabel> VLFamilyEditingViewController::addSectionTitle(double y, const std::string& text,
                                                                        long boldCharacters) {
    auto label = std::make_shared<UILabel>(CGRectMake(kRowX, y, view()->bounds().size.width - 20, 30));
    NSMutableAttributedString title(text);
    // Attribute ranges count UTF-16 units, so the length is taken in the same units.
    const NSRange all{0, static_cast<unsigned long>(platform::Utf16::length(text))};
    const NSRange head{0, static_cast<unsigned long>(boldCharacters)};
    title.addAttribute(NSFontAttributeName, UIFont::systemFontOfSize(11), all);
    title.addAttribute(NSForegroundColorAttributeName, VLColorConfig::colorWithLightGray(), all);
    // The head is styled after the whole text because a later attribute replaces the earlier one
    // on its range. With 4, the first four characters of the introduction's title get the larger,
    // darker style and the bracketed part stays small and grey.
    title.addAttribute(NSFontAttributeName, UIFont::systemFontOfSize(14), head);
    title.addAttribute(NSForegroundColorAttributeName, HexColor(0x6B675B), head);
    label->setAttributedText(title);
    m_scrollView->addSubview(label);
    return label;
}

double VLFamilyEditingViewController::addNameRow(double y) {
    auto row = addRow(y, 40, "家族昵称：");
    // The field ends 78 short of the view's width and the check image begins 73 short of it, both
    // counted inside the row, which leaves 5 between them.
    m_familyNameField =
        addField(*row, kEditingFieldX, view()->bounds().size.width - 170, "(8个字以内)", UIReturnKeyType::Next);
    m_familyNameField->addTarget(
        this,
        [this](UIControl& control, UIEvent*) { textFieldTextDidChange(static_cast<UITextField&>(control)); },
        UIControlEventEditingChanged);
    if (m_familyInfo)
        m_familyNameField->setText(m_familyInfo->fname.value_or(""));
    m_familyNameCheckResultImageView =
        std::make_shared<UIImageView>(UIImage::imageNamed("family_edit_check_success"));
    m_familyNameCheckResultImageView->setContentMode(UIViewContentMode::Center);
    m_familyNameCheckResultImageView->setFrame(CGRectMake(row->bounds().size.width - 13 - 40, 0, 40, 40));
    // The image shows success only, so it stays hidden until a check of the name has passed.
    m_familyNameCheckResultImageView->setHidden(true);
    row->addSubview(m_familyNameCheckResultImageView);
    m_familyNameCheckResultLabel = addCheckLabel(*row);
    // The bottom of the row is returned without its check label; the caller's gap covers that.
    return y + 40;
}

double VLFamilyEditingViewController::addPictureRow(double y) {
    auto row = addRow(y, 80, "家族头像：");
    m_addImageBtn = std::make_shared<UIButton>(CGRectMake(row->bounds().size.width - 10 - 60, 10, 60, 60));
    m_addImageBtn->layer()->setCornerRadius(3);
    m_addImageBtn->setClipsToBounds(true);
    // The placeholder doubles as the mark for no picture chosen: checkImageData compares the
    // button's image with it.
    m_addImageBtn->setImage(placeholderImage(), UIControlStateNormal);
    // The placeholder stays while the family's picture loads, so a submission before it arrives is
    // refused as having no picture.
    if (m_familyInfo && m_familyInfo->fpic && !m_familyInfo->fpic->empty())
        sd_setImageWithURL(m_addImageBtn, *m_familyInfo->fpic, UIControlStateNormal, placeholderImage());
    m_addImageBtn->addTarget(
        this, [this](UIControl&, UIEvent*) { addImageBtnClick(); }, UIControlEventTouchUpInside);
    row->addSubview(m_addImageBtn);
    return y + 80;
}

double VLFamilyEditingViewController::addBadgeRow(double y) {
    auto row = addRow(y, 50, "家族徽章：");
    m_badgeField = addField(*row, kEditingFieldX, view()->bounds().size.width - 180,
                            m_isEditing ? "不允许修改家族徽章" : "3个字以内", UIReturnKeyType::Next);
    m_badgeField->addTarget(
        this,
        [this](UIControl& control, UIEvent*) { textFieldTextDidChange(static_cast<UITextField&>(control)); },
        UIControlEventEditingChanged);
    // In editing mode the field stays empty and locked; the present badge is shown by the label
    // over the image instead.
    if (m_isEditing)
        m_badgeField->setEnabled(false);
    m_badgeRightImageLabel =
        std::make_shared<VLImageLabel>(CGRectMake(row->bounds().size.width - 13 - 50, 0, 50, 50));
    m_badgeRightImageLabel->setImageOnLeft(false);
    m_badgeRightImageLabel->setTitle("");
    // The delegate is told when the image label has laid itself out; layoutSubviewsDidFinished
    // then positions the badge text.
    m_badgeRightImageLabel->setDelegate(std::static_pointer_cast<VLImageLabelDelegate>(self()));
    m_badgeRightImageLabel->setImage(UIImage::imageNamed("family_edit_badge_background"));
    row->addSubview(m_badgeRightImageLabel);
    // The frame is zero until the image's own frame is known and copied in
    // layoutSubviewsDidFinished.
    m_badgeNameLabel = std::make_shared<UILabel>(CGRectZero);
    m_badgeNameLabel->setFont(UIFont::systemFontOfSize(11));
    m_badgeNameLabel->setTextAlignment(NSTextAlignment::Center);
    m_badgeNameLabel->setText(m_familyInfo ? m_familyInfo->fbadge.value_or("") : "");
    m_badgeRightImageLabel->addSubview(m_badgeNameLabel);
    m_badgeCheckResultLabel = addCheckLabel(*row);
    addSectionTitle(m_badgeCheckResultLabel->frame().origin.y + kCheckHeight, "家族简介（选填项）", 4);
    return y + 50;
}

double VLFamilyEditingViewController::addIntroRow(double y) {
    // The row is kept as a member because textViewShouldBeginEditing scrolls to it.
    m_introRow = addRow(y, 100, "");
    m_introField = std::make_shared<VLTextView>(CGRectMake(15, 5, view()->bounds().size.width - 50, 90));
    m_introField->setPlaceholder("请输入家族简介，字数在100字以内");
    // The length limit is left to the text view; on submission the form tests this text for emoji
    // alone.
    m_introField->setCharNumLimits(kIntroLimit);
    m_introField->setDelegate(std::static_pointer_cast<VLTextViewDelegate>(self()));
    if (m_familyInfo)
        m_introField->setText(m_familyInfo->intro.value_or(""));
    m_introRow->addSubview(m_introField);
    return y + 100;
}

double VLFamilyEditingViewController::addContactRows(double y) {
    addSectionTitle(y, "家族长联系方式（请如实填写，以方便我们联系到您）", 7);
    // Each entry points at the members to fill, so the loop below both builds the row and stores
    // its field and label. The last return key is Send because textFieldShouldReturn submits from
    // that field.
    const struct {
        std::shared_ptr<UITextField>* field;
        std::shared_ptr<UILabel>* check;
        const char* placeholder;
        UIReturnKeyType returnKey;
    } rows[] = {{&m_leaderNameField, &m_leaderNameCheckLabel, "姓名", UIReturnKeyType::Next},
                {&m_phoneField, &m_phoneFieldCheckLabel, "联系电话", UIReturnKeyType::Next},
                {&m_qqField, &m_qqFieldCheckLabel, "联系QQ", UIReturnKeyType::Send}};
    // The section title is 30 high, with 5 more before the first row.
    double top = y + 30 + 5;
    double bottom = top;
    for (const auto& entry : rows) {
        auto row = addRow(top, 50, "");
        *entry.field = addField(*row, 10, row->bounds().size.width - 20, entry.placeholder, entry.returnKey);
        *entry.check = addCheckLabel(*row);
        // Rows are 50 high with 23 between them, just enough for the 22 a check label takes. From
        // y = 418 they start at 453, 526 and 599, and 649 is returned.
        bottom = top + 50;
        top = bottom + 23;
    }
    m_phoneField->setKeyboardType(UIKeyboardType::NumberPad);
    m_qqField->setKeyboardType(UIKeyboardType::NumberPad);
    return bottom;
}

std::shared_ptr<UIImage> VLFamilyEditingViewController::placeholderImage() const {
    // checkImageData compares pointers, so it depends on repeated calls giving the same image
    // object for this name.
    return UIImage::imageNamed(kPlaceholderImage);
}

void VLFamilyEditingViewController::layoutSubviewsDidFinished() {
    // Layout may finish before the badge label or the image view exists, so both are tested.
    // Sharing the image's frame keeps the text centred on the badge.
    if (m_badgeNameLabel && m_badgeRightImageLabel->imgView())
        m_badgeNameLabel->setFrame(m_badgeRightImageLabel->imgView()->frame());
}

// Checks.

std::shared_ptr<UILabel> VLFamilyEditingViewController::checkLabelOf(const UITextField& field) const {
    // Fields are told apart by address. The contact members are null in editing mode and so can't
    // match a real field.
    if (&field == m_familyNameField.get())
        return m_familyNameCheckResultLabel;
    // No label means no check. The locked badge field is empty in editing mode, and testing it
    // would fail each update as an empty badge.
    if (&field == m_badgeField.get())
        return m_isEditing ? nullptr : m_badgeCheckResultLabel;
    if (&field == m_leaderNameField.get())
        return m_leaderNameCheckLabel;
    if (&field == m_phoneField.get())
        return m_phoneFieldCheckLabel;
    if (&field == m_qqField.get())
        return m_qqFieldCheckLabel;
    return nullptr;
}

// Each field's tests run in their order; the first that fails names the fault.
std::optional<std::string> VLFamilyEditingViewController::firstFailure(const UITextField& field) const {
    const std::string& text = field.text();
    const bool emoji = VLGlobalFunc::stringContainsEmoji(text);
    if (&field == m_familyNameField.get()) {
        if (text.empty())
            return "家族昵称不能为空";
        // The limit is also written out in the message, so a change of kNameLimit needs a new
        // text; the same goes for the badge and phone lengths.
        if (lengthOf(field) > static_cast<unsigned long>(kNameLimit))
            return "家族昵称必须再8个字以内";
        if (emoji)
            return "家族昵称里不能有表情";
    } else if (&field == m_badgeField.get()) {
        // Length comes before emptiness here, which changes nothing, as a text can't fail both.
        if (lengthOf(field) > static_cast<unsigned long>(kBadgeLimit))
            return "家族徽章必须在3个字以内";
        if (text.empty())
            return "家族徽章不能为空";
        if (emoji)
            return "家族徽章里不能有表情";
    } else if (&field == m_leaderNameField.get()) {
        if (text.empty())
            return "家族长姓名不能为空";
        if (emoji)
            return "家族长姓名里不能有表情";
    } else if (&field == m_phoneField.get()) {
        if (text.empty())
            return "家族长电话不能为空";
        if (lengthOf(field) != static_cast<unsigned long>(kPhoneLength))
            return "家族长电话必须为11位数字";
    } else if (&field == m_qqField.get()) {
        if (text.empty())
            return "qq号不能为空";
    }
    // Reached when the tests pass and also for a field this form doesn't know.
    return std::nullopt;
}

std::optional<std::string> VLFamilyEditingViewController::checkTextField(UITextField& field) {
    auto label = checkLabelOf(field);
    // Without a label the field counts as passed, and the caller goes on.
    if (!label)
        return std::nullopt;
    auto failure = firstFailure(field);
    // Written on success too, which clears an old message, including one that checkUniqueness left
    // there.
    label->setText(failure.value_or(""));
    if (&field == m_familyNameField.get())
        m_familyNameCheckResultImageView->setHidden(failure.has_value());
    return failure;
}

std::optional<std::string> VLFamilyEditingViewController::checkImageData() const {
    // Any image other than the placeholder counts as chosen, whether it was loaded from the
    // family's address or picked by the user.
    if (m_addImageBtn->imageForState(UIControlStateNormal) == placeholderImage())
        return std::string("请选择家族图片");
    return std::nullopt;
}

void VLFamilyEditingViewController::textFieldTextDidChange(UITextField& field) {
    // The contact fields are not checked while typing, but when editing ends and on submission.
    if (&field != m_familyNameField.get() && &field != m_badgeField.get())
        return;
    checkTextField(field);
    // The preview takes only text within the limit, so one character too many shows a message
    // while the badge keeps the last text that fitted. Emptying the field empties the preview.
    if (&field == m_badgeField.get() && lengthOf(field) <= static_cast<unsigned long>(kBadgeLimit))
        m_badgeNameLabel->setText(field.text());
}

void VLFamilyEditingViewController::textFieldDidEndEditing(UITextField& field) {
    // Only a value that passes the local tests is worth a request.
    if (checkTextField(field))
        return;
    // The mode is tested again because checkTextField reports no failure for the unchecked badge
    // of an existing family.
    if (&field == m_badgeField.get() && !m_isEditing)
        checkUniqueness(field);
    else if (&field == m_familyNameField.get())
        checkUniqueness(field);
}

// Only a taken value (601) changes the form; the check never blocks a submission.
void VLFamilyEditingViewController::checkUniqueness(UITextField& field) {
    // Kept as a flag so that the reply doesn't have to touch the field reference, which may be
    // dead by then.
    const bool name = &field == m_familyNameField.get();
    std::weak_ptr<VLFamilyEditingViewController> weak = self();
    VLHTTPFamilyModel::defaultModel().fetchCheckFamilyBadgeWithName(
        field.text(), name ? "name" : "badge", [](const std::optional<nlohmann::json>&) {},
        [weak, name](const NSErrorPtr& error) {
            auto form = weak.lock();
            // Other errors, such as a failed connection, are passed over silently, and so is a
            // reply for a form already closed.
            if (!form || !error || error->code != 601)
                return;
            if (name) {
                form->m_familyNameCheckResultLabel->setText("家族昵称已经存在！");
                // The local check had shown the success image, so it must be hidden again.
                form->m_familyNameCheckResultImageView->setHidden(true);
            } else {
                form->m_badgeCheckResultLabel->setText("家族徽章已经存在！");
            }
        });
}

bool VLFamilyEditingViewController::textFieldShouldReturn(UITextField& field) {
    // Return walks name, badge, introduction and, separately, leader's name, phone, QQ. From the
    // last field it finds the submit button in the navigation item and calls the same handler as a
    // tap.
    if (&field == m_familyNameField.get())
        m_badgeField->becomeFirstResponder();
    else if (&field == m_badgeField.get())
        m_introField->becomeFirstResponder();
    else if (&field == m_leaderNameField.get())
        m_phoneField->becomeFirstResponder();
    else if (&field == m_phoneField.get())
        m_qqField->becomeFirstResponder();
    else if (&field == m_qqField.get() && navItem())
        if (auto item = navItem()->rightBarButtonItem())
            if (auto button = std::dynamic_pointer_cast<UIButton>(item->customView()))
                rightBtnClick(*button);
    return true;
}

bool VLFamilyEditingViewController::textViewShouldBeginEditing(UITextView&) {
    // The creating form is the longer one, so the introduction is brought to the top. The row at
    // 278 gives an offset of 248, which keeps its title at 250 just in view.
    if (!m_isEditing)
        m_scrollView->setContentOffset(CGPointMake(0, m_introRow->frame().origin.y - 30), true);
    return true;
}

void VLFamilyEditingViewController::touchBackground() {
    // Ending the edit makes the active field report textFieldDidEndEditing, so its checks, the
    // server one included, run from here as well.
    view()->endEditing(true);
}

// Submission.

// A failing field is told in a tip whose dismissal puts the cursor back into it.
bool VLFamilyEditingViewController::submitCheck(const std::shared_ptr<UITextField>& field) {
    // The contact fields are null when editing an existing family and so have nothing to fail.
    if (!field)
        return true;
    auto failure = checkTextField(*field);
    if (!failure)
        return true;
    // Held weakly, so an open tip doesn't keep a field of a closed form alive.
    std::weak_ptr<UITextField> weakField = field;
    VLAlertView::shareAlertView().showTipAlert(*failure, [weakField](long) {
        if (auto target = weakField.lock())
            target->becomeFirstResponder();
    });
    return false;
}

void VLFamilyEditingViewController::rightBtnClick(UIButton&) {
    // The keyboard is put away first; a failing check brings it back through the tip's handler.
    touchBackground();
    // The chain stops at the first failure, so one tip is shown at a time, in the order the rows
    // stand on the form.
    if (!submitCheck(m_familyNameField) || !submitCheck(m_badgeField))
        return;
    if (auto failure = checkImageData()) {
        std::weak_ptr<VLFamilyEditingViewController> weak = self();
        // Closing this tip opens the picture sheet, as the others return to their field.
        VLAlertView::shareAlertView().showTipAlert(*failure, [weak](long) {
            if (auto form = weak.lock())
                form->addImageBtnClick();
        });
        return;
    }
    if (!submitCheck(m_leaderNameField) || !submitCheck(m_phoneField) || !submitCheck(m_qqField))
        return;
    // The introduction has no check label, so its one test is made here and told by a tip.
    if (VLGlobalFunc::stringContainsEmoji(m_introField->text())) {
        VLAlertView::shareAlertView().showTipAlert("简介里不能有表情");
        return;
    }
    if (m_isEditing)
        updateFamilyInfo();
    else
        createFamily();
}

std::optional<std::string> VLFamilyEditingViewController::pictureData() const {
    // Encoded at a low quality of 0.1, which keeps the upload small at the cost of detail.
    auto bytes = UIImageJPEGRepresentation(m_addImageBtn->imageForState(UIControlStateNormal), 0.1);
    if (!bytes)
        return std::nullopt;
    // The string is a byte container: building it from iterators keeps zero bytes, which a C
    // string would stop at.
    return std::string(bytes->begin(), bytes->end());
}

void VLFamilyEditingViewController::submitDone(const std::string& tip, bool pop) {
    std::weak_ptr<VLFamilyEditingViewController> weak = self();
    VLAlertView::shareAlertView().showTipAlert(tip, [weak, pop](long) {
        auto form = weak.lock();
        // The form leaves only after the tip is closed, and only if it still sits in a navigation
        // controller. With pop false it stays open with its entries for another try.
        if (pop && form && form->navigationController())
            form->navigationController()->popViewControllerAnimated(true);
    });
}

void VLFamilyEditingViewController::createFamily() {
    auto& login = LoginManager::defaultManager();
    if (!login.isLogin()) {
        // The notice is posted before logout, and no request is sent. This form observes the same
        // name, but m_submitting is not yet set for this attempt.
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime", nullptr);
        login.logout();
        return;
    }
    // The picture is encoded before the loading notice appears, so a failure here has no notice to
    // take down.
    auto picture = pictureData();
    if (!picture) {
        VLAlertView::shareAlertView().showTipAlert("请选择家族图片");
        return;
    }
    VLAlertView::showLoadingModelHUD("正在提交");
    m_submitting = true;
    // Unlike the other callbacks, these hold the form strongly: it lives until the request model
    // releases them, and the outcome is handled even if the form was left.
    auto form = self();
    VLHTTPFamilyModel::defaultModel().fetchCreateFamilyWithFamilyName(
        m_familyNameField->text(), m_badgeField->text(), m_introField->text(), m_leaderNameField->text(),
        m_phoneField->text(), m_qqField->text(), *picture,
        [form](const VLHTTPFamilyModel::UploadAnswer& answer) {
            form->m_submitting = false;
            // The loading notice goes before submitDone, which puts its tip into the same shared
            // alert view; dismissing afterwards could remove the tip.
            VLAlertView::dismiss();
            // A reply means acceptance and closes the form; a refusal text from the server is
            // shown and leaves the form open for changes.
            if (answer.reply)
                form->submitDone("您已申请成功，请等待系统确认", true);
            else if (!answer.refusal.empty())
                form->submitDone(answer.refusal, false);
        },
        // The request model has put its failure text in place of the HUD.
        [form](const NSErrorPtr&) { form->m_submitting = false; });
}

void VLFamilyEditingViewController::updateFamilyInfo() {
    auto& login = LoginManager::defaultManager();
    if (!login.isLogin()) {
        NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationLoginOutTime", nullptr);
        login.logout();
        return;
    }
    auto picture = pictureData();
    // The record is needed as well, because its fid names the family in the request below.
    if (!picture || !m_familyInfo) {
        VLAlertView::shareAlertView().showTipAlert("请选择家族图片");
        return;
    }
    VLAlertView::showLoadingModelHUD("正在提交");
    m_submitting = true;
    auto form = self();
    // Badge and contact details are not sent: the badge is locked in this mode and the contact
    // fields don't exist.
    VLHTTPFamilyModel::defaultModel().fetchUpdateFamilyWithFamilyId(
        platform::FormatString("%ld", m_familyInfo->fid), m_familyNameField->text(), m_introField->text(),
        *picture,
        [form](const VLHTTPFamilyModel::UploadAnswer& answer) {
            form->m_submitting = false;
            VLAlertView::dismiss();
            if (answer.reply) {
                // Sent as soon as the change is accepted, without waiting for the tip to close;
                // the family feed listens for this name and loads its first page again.
                NSNotificationCenter::defaultCenter().postNotificationName("vlNotificationFamilyInfoChanged",
                                                                           nullptr);
                form->submitDone("家族信息修改成功！", true);
            } else if (!answer.refusal.empty()) {
                form->submitDone(answer.refusal, false);
            }
        },
        // The request model has put its failure text in place of the HUD.
        [form](const NSErrorPtr&) { form->m_submitting = false; });
}

// Picture.

void VLFamilyEditingViewController::addImageBtnClick() {
    touchBackground();
    // Kept in a member so that the sheet has an owner while it is on screen. The button order
    // matters: clickedButtonAtIndex takes the first as the camera and the second as the library.
    m_pictureSheet =
        std::make_shared<UIActionSheet>("选取图片", std::static_pointer_cast<UIActionSheetDelegate>(self()),
                                        "取消", "", std::vector<std::string>{"立刻拍照", "从相册中选择"});
    m_pictureSheet->showInView(view());
}

// Without a camera both buttons open the library.
void VLFamilyEditingViewController::clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) {
    // Cancelling, or closing the sheet without a choice, leaves the picture as it was.
    if (buttonIndex == sheet.cancelButtonIndex() || buttonIndex < 0)
        return;
    // Counted from the first other button because the cancel button may take a lower index. If
    // that first index is 1, button 1 gives choice 0 and button 2 gives choice 1.
    const long choice = buttonIndex - sheet.firstOtherButtonIndex();
    const bool camera =
        UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera);
    openPicker(camera && choice == 0 ? UIImagePickerControllerSourceType::Camera
                                     : UIImagePickerControllerSourceType::PhotoLibrary);
}

void VLFamilyEditingViewController::openPicker(UIImagePickerControllerSourceType source) {
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setSourceType(source);
    picker->setDelegate(std::static_pointer_cast<UIImagePickerControllerDelegate>(self()));
    // Editing must be allowed, since didFinishPickingMediaWithInfo reads only the edited image.
    picker->setAllowsEditing(true);
    updateNavgationBarUI(*picker);
    presentViewController(picker, true);
}

void VLFamilyEditingViewController::didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                                                  const UIImagePickerInfo& info) {
    // The picker doesn't close itself once a delegate handles the choice.
    picker.dismissViewControllerAnimated(true);
    // Without an edited image the button keeps its picture. Setting one replaces the placeholder,
    // which lets checkImageData pass, and pictureData later reads it back from the button.
    auto edited = info.find(UIImagePickerControllerEditedImage);
    if (edited != info.end() && edited->second)
        m_addImageBtn->setImage(edited->second, UIControlStateNormal);
}
