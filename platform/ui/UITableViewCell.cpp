/*
 * Builds a table row from a fixed set of subviews and places them by arithmetic on the cell's
 * bounds. The constructor creates the labels, image view, selection background and separator once;
 * later setters change state, and layoutSubviews turns that state into frames. The delete button
 * doubles as the flag for the swiped position: while m_deleteButton is set, layout shifts the
 * content and the accessory left by its width. Showing or hiding it therefore comes down to
 * changing that pointer and laying out inside an animation.
 */
#include "platform/ui/UITableViewCell.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"

#include <cmath>

namespace {

constexpr double kCellMargin = 15;
constexpr double kAccessoryWidth = 20;
// Both the button's width and the distance the content slides; the two must stay equal for the
// content to end where the button begins.
constexpr double kDeleteWidth = 74;
constexpr double kSlideSeconds = 0.25;

// The chevron of a disclosure indicator, or a check mark.
class AccessoryMark : public UIView {
public:
    explicit AccessoryMark(UITableViewCellAccessoryType type) : UIView(CGRectZero), m_type(type) {
        // No background and not opaque, so the cell's own or its selected background shows around
        // the strokes.
        setBackgroundColor(std::nullopt);
        setOpaque(false);
    }
    void drawRect(CGRect) override {
        CGContext* context = UIGraphicsGetCurrentContext();
        CGRect b = bounds();
        double cx = CGRectGetMidX(b), cy = CGRectGetMidY(b);
        context->setLineWidth(2);
        context->beginPath();
        if (m_type == UITableViewCellAccessoryType::Checkmark) {
            context->setStrokeColor(UIColor::colorWithRed(0, 0.48, 1, 1));
            // In a 20 by 44 box the centre is (10, 22), and the tick runs (4, 22), (8, 26), (16,
            // 17).
            context->moveToPoint(cx - 6, cy);
            context->addLineToPoint(cx - 2, cy + 4);
            context->addLineToPoint(cx + 6, cy - 5);
        } else {
            // Any type but Checkmark ends up here, so DetailDisclosureButton also gets the plain
            // chevron.
            context->setStrokeColor(UIColor::colorWithWhite(0.78, 1));
            context->moveToPoint(cx - 3, cy - 6);
            context->addLineToPoint(cx + 3, cy);
            context->addLineToPoint(cx - 3, cy + 6);
        }
        context->strokePath();
    }

private:
    UITableViewCellAccessoryType m_type;
};

} // namespace

UITableViewCell::UITableViewCell(UITableViewCellStyle style, const std::string& reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), m_style(style), m_reuseIdentifier(reuseIdentifier) {
    setBackgroundColor(UIColor::whiteColor());
    // Added before the content view so that it lies beneath the labels.
    m_selectedBackground = std::make_shared<UIView>();
    m_selectedBackground->setBackgroundColor(UIColor::colorWithWhite(0.85, 1));
    m_selectedBackground->setHidden(true);
    addSubview(m_selectedBackground);
    m_contentView = std::make_shared<UIView>();
    m_contentView->setBackgroundColor(std::nullopt);
    addSubview(m_contentView);
    m_imageView = std::make_shared<UIImageView>();
    m_textLabel = std::make_shared<UILabel>();
    m_textLabel->setBackgroundColor(std::nullopt);
    m_textLabel->setFont(UIFont::systemFontOfSize(17));
    m_detailLabel = std::make_shared<UILabel>();
    m_detailLabel->setBackgroundColor(std::nullopt);
    m_detailLabel->setFont(UIFont::systemFontOfSize(style == UITableViewCellStyle::Subtitle ? 12 : 17));
    m_detailLabel->setTextColor(UIColor::grayColor());
    if (style == UITableViewCellStyle::Value1)
        m_detailLabel->setTextAlignment(NSTextAlignment::Right);
    m_separator = std::make_shared<UIView>();
    m_separator->setBackgroundColor(UIColor::colorWithWhite(0.78, 1));
    addSubview(m_separator);
    m_contentView->addSubview(m_imageView);
    m_contentView->addSubview(m_textLabel);
    // The detail label is made for every style but joins the view tree only here, so callers can
    // set its text in a Default cell without a null check and nothing shows.
    if (style != UITableViewCellStyle::Default)
        m_contentView->addSubview(m_detailLabel);
}

UITableViewCell::~UITableViewCell() = default;

// The change is immediate, as the second argument is ignored. m_selected is recorded even when the
// selection style is None, so isSelected() can be true with no highlight showing.
void UITableViewCell::setSelected(bool selected, bool) {
    m_selected = selected;
    m_selectedBackground->setHidden(!selected || m_selectionStyle == UITableViewCellSelectionStyle::None);
}

void UITableViewCell::setAccessoryType(UITableViewCellAccessoryType type) {
    m_accessoryType = type;
    // The old mark leaves the view tree first; dropping the pointer alone would leave it among the
    // subviews beside the new one.
    if (m_accessoryView)
        m_accessoryView->removeFromSuperview();
    m_accessoryView.reset();
    if (type != UITableViewCellAccessoryType::None) {
        m_accessoryView = std::make_shared<AccessoryMark>(type);
        addSubview(m_accessoryView);
    }
    setNeedsLayout();
}

void UITableViewCell::setSeparator(const UIColor& color, double leftInset, bool shown) {
    m_separator->setBackgroundColor(color);
    m_separator->setHidden(!shown);
    m_separatorInset = leftInset;
    setNeedsLayout();
}

// A call while the button already shows changes nothing: the first title and handler stay.
// onDelete must hold a function, since calling an empty std::function throws.
void UITableViewCell::showDeleteConfirmation(const std::string& title, std::function<void()> onDelete) {
    if (m_deleteButton)
        return;
    CGRect b = bounds();
    m_deleteButton =
        std::make_shared<UIButton>(CGRectMake(b.size.width - kDeleteWidth, 0, kDeleteWidth, b.size.height));
    m_deleteButton->setBackgroundColor(UIColor::colorWithRed(1, 0.23, 0.19, 1));
    m_deleteButton->setTitle(title, UIControlStateNormal);
    m_deleteButton->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    m_deleteButton->addTarget(
        this, [onDelete](UIControl&, UIEvent*) { onDelete(); }, UIControlEventTouchUpInside);
    // Below the content view but above the selected background. In a 320-point cell the content
    // view ends at 246 after the slide, exactly where the button starts, so touches there reach
    // the button.
    insertSubviewBelow(m_deleteButton, m_contentView.get());
    // Layout is called directly because the frames must change inside the animation block;
    // setNeedsLayout would leave them to a later pass.
    UIView::animateWithDuration(kSlideSeconds, [this] { layoutSubviews(); });
}

void UITableViewCell::hideDeleteConfirmation(bool animated) {
    if (!m_deleteButton)
        return;
    // The member is emptied before layout runs, so the shift is 0 and
    // isShowingDeleteConfirmation() is false at once. The local pointer, captured by the
    // completion, keeps the button alive until the content has slid back.
    auto button = std::move(m_deleteButton);
    m_deleteButton.reset();
    if (!animated) {
        button->removeFromSuperview();
        UIView::performWithoutAnimation([this] { layoutSubviews(); });
        return;
    }
    UIView::animateWithDuration(
        kSlideSeconds, [this] { layoutSubviews(); }, [button](bool) { button->removeFromSuperview(); });
}

void UITableViewCell::layoutSubviews() {
    CGRect b = bounds();
    double shift = m_deleteButton ? kDeleteWidth : 0;
    m_selectedBackground->setFrame(b);
    m_contentView->setFrame(CGRectOffset(b, -shift, 0));
    // One device pixel: at scale 2 the line is 0.5 points high and sits at 43.5 in a 44-point row.
    double hairline = 1 / UIScreen::mainScreen().scale();
    m_separator->setFrame(CGRectMake(m_separatorInset, b.size.height - hairline,
                                     std::max(0.0, b.size.width - m_separatorInset), hairline));
    if (m_accessoryView)
        m_accessoryView->setFrame(CGRectMake(b.size.width - kCellMargin - kAccessoryWidth - shift, 0,
                                             kAccessoryWidth, b.size.height));
    // From here b is only the room for the labels. The shift is left out because they live in the
    // content view, which has already moved, so their widths stay the same during a swipe. At 320
    // points with an accessory, b becomes 285 wide and the text runs from 15 to 270.
    b.size.width -= m_accessoryView ? kAccessoryWidth + kCellMargin : 0;
    double x = kCellMargin;
    if (auto image = m_imageView->image()) {
        CGSize size = image->size();
        m_imageView->setFrame(CGRectMake(x, (b.size.height - size.height) / 2, size.width, size.height));
        x += size.width + kCellMargin;
    }
    double width = std::max(0.0, b.size.width - x - kCellMargin);
    switch (m_style) {
    case UITableViewCellStyle::Subtitle:
        // Without a subtitle the title sits in the middle, as a plain cell's does.
        if (m_detailLabel->text().empty()) {
            m_textLabel->setFrame(CGRectMake(x, 0, width, b.size.height));
            // A height of 0 keeps a reused cell from holding the frame of its earlier subtitle.
            m_detailLabel->setFrame(CGRectMake(x, b.size.height, width, 0));
            break;
        }
        // In a 44-point row the title takes 2 to 24 and the subtitle 24 to 40.
        m_textLabel->setFrame(CGRectMake(x, b.size.height / 2 - 20, width, 22));
        m_detailLabel->setFrame(CGRectMake(x, b.size.height / 2 + 2, width, 16));
        break;
    // Rounding the title's width up keeps a fraction of a point from cutting it short. With 290
    // points of room and a title measuring 80.3, the title gets 81 and the value starts at 111
    // with 194 left.
    case UITableViewCellStyle::Value1: {
        // The title keeps the width it needs; the value takes the rest of the row.
        double title =
            std::min(width, std::ceil(m_textLabel->sizeThatFits(CGSizeMake(width, b.size.height)).width));
        double gap = m_textLabel->text().empty() ? 0 : kCellMargin;
        m_textLabel->setFrame(CGRectMake(x, 0, title, b.size.height));
        m_detailLabel->setFrame(
            CGRectMake(x + title + gap, 0, std::max(0.0, width - title - gap), b.size.height));
        break;
    }
    case UITableViewCellStyle::Value2:
        m_textLabel->setFrame(CGRectMake(x, 0, width / 2, b.size.height));
        m_detailLabel->setFrame(CGRectMake(x + width / 2, 0, width / 2, b.size.height));
        break;
    case UITableViewCellStyle::Default:
        m_textLabel->setFrame(CGRectMake(x, 0, width, b.size.height));
        break;
    }
}
