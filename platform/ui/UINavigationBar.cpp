/*
 * Shows a stack of navigation items as a bar, with the last item on display. Every change of the
 * stack, the tint or the title attributes ends in reloadItems, which lets go of the left, right
 * and title views, gets them anew from the top item and asks for layout; layoutSubviews then
 * places them. The back button is named after the item below and leads to backTapped, where the
 * delegate can refuse the pop. The background is drawn apart from this in drawRect.
 */
#include "platform/ui/UINavigationBar.h"

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"

#include <algorithm>

namespace {

// One override serves all bars; as a static inside a function it is constructed at first use.
UINavigationBar::DrawOverride& drawOverride() {
    static UINavigationBar::DrawOverride draw;
    return draw;
}

constexpr double kSideMargin = 8;

} // namespace

void UINavigationBar::setDrawRectOverride(DrawOverride draw) {
    drawOverride() = std::move(draw);
}

UINavigationBar::UINavigationBar(CGRect frame) : UIView(frame) {
    setOpaque(false);
    setAutoresizingMask(UIViewAutoresizingFlexibleWidth);
}

void UINavigationBar::setItems(std::vector<std::shared_ptr<UINavigationItem>> items, bool) {
    // Null entries go first, because reloadItems calls into each item unchecked.
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    m_items = std::move(items);
    reloadItems();
}

void UINavigationBar::pushNavigationItem(std::shared_ptr<UINavigationItem> item, bool) {
    if (!item)
        return;
    m_items.push_back(std::move(item));
    reloadItems();
}

std::shared_ptr<UINavigationItem> UINavigationBar::popNavigationItemAnimated(bool) {
    if (m_items.empty())
        return nullptr;
    auto item = m_items.back();
    m_items.pop_back();
    // reloadItems only reaches items still in the list, so the popped one has to be detached here.
    item->setBar({});
    reloadItems();
    return item;
}

std::shared_ptr<UINavigationItem> UINavigationBar::topItem() const {
    return m_items.empty() ? nullptr : m_items.back();
}

std::shared_ptr<UINavigationItem> UINavigationBar::backItem() const {
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2];
}

void UINavigationBar::setBarTintColor(std::optional<UIColor> color) {
    m_barTint = color;
    setNeedsDisplay();
}

void UINavigationBar::setTintColor(const UIColor& color) {
    m_tint = color;
    // The tint is handed to the buttons as they are made, so a new one means making them again.
    reloadItems();
}

void UINavigationBar::setBackgroundImage(std::shared_ptr<UIImage> image) {
    m_backgroundImage = std::move(image);
    setNeedsDisplay();
}

void UINavigationBar::setTitleTextAttributes(NSAttributes attributes) {
    m_titleAttributes = std::move(attributes);
    reloadItems();
}

void UINavigationBar::reloadItems() {
    for (auto* view : {&m_leftView, &m_rightView, &m_titleView}) {
        // A title view comes from its item and may by now sit in another bar; only views still in
        // this one are removed.
        if (*view && (*view)->superview().get() == this)
            (*view)->removeFromSuperview();
        view->reset();
    }
    auto top = topItem();
    if (!top) {
        setNeedsLayout();
        return;
    }
    // shared_from_this needs an owner, so the bar must be held by a shared_ptr before it gets
    // items.
    auto weakSelf = std::static_pointer_cast<UINavigationBar>(shared_from_this());
    for (const auto& item : m_items)
        item->setBar(weakSelf);
    // The item's own left button wins over the back button, which needs an item below and can be
    // hidden by the top item.
    if (top->leftBarButtonItem())
        m_leftView = top->leftBarButtonItem()->makeView(m_tint);
    else if (auto below = backItem(); below && !top->hidesBackButton())
        m_leftView = makeBackButton(*below);
    if (top->rightBarButtonItem())
        m_rightView = top->rightBarButtonItem()->makeView(m_tint);
    m_titleView = top->titleView() ? top->titleView() : makeTitleLabel(top->title());
    // The title goes in first, so the buttons lie over it where they meet.
    for (const auto& view : {m_titleView, m_leftView, m_rightView})
        if (view)
            addSubview(view);
    setNeedsLayout();
}

std::shared_ptr<UIView> UINavigationBar::makeBackButton(const UINavigationItem& below) {
    std::string title = below.backBarButtonItem() ? below.backBarButtonItem()->title() : below.title();
    if (title.empty())
        title = "Back";
    auto button = UIButton::buttonWithType(UIButtonType::System);
    button->setTintColor(m_tint);
    button->setTitle("‹ " + title, UIControlStateNormal);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    button->sizeToFit();
    // The bar owns the button through m_leftView, so a strong pointer in the handler would make a
    // cycle.
    std::weak_ptr<UIView> weak = std::static_pointer_cast<UIView>(shared_from_this());
    button->addTarget(
        this,
        [weak](UIControl&, UIEvent*) {
            if (auto bar = std::static_pointer_cast<UINavigationBar>(weak.lock()))
                bar->backTapped();
        },
        UIControlEventTouchUpInside);
    return button;
}

std::shared_ptr<UIView> UINavigationBar::makeTitleLabel(const std::string& title) {
    auto label = std::make_shared<UILabel>();
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(UIFont::boldSystemFontOfSize(17));
    label->setTextColor(UIColor::blackColor());
    // Only the font and the colour are taken from the attributes; a value of another type is
    // ignored and the default stays.
    if (auto it = m_titleAttributes.find(NSFontAttributeName); it != m_titleAttributes.end())
        if (const auto* font = std::get_if<UIFont>(&it->second))
            label->setFont(*font);
    if (auto it = m_titleAttributes.find(NSForegroundColorAttributeName); it != m_titleAttributes.end())
        if (const auto* color = std::get_if<UIColor>(&it->second))
            label->setTextColor(*color);
    label->setText(title);
    return label;
}

void UINavigationBar::backTapped() {
    auto top = topItem();
    if (!top)
        return;
    // A delegate that answers false leaves the stack as it is; without a delegate the item is
    // popped.
    if (auto delegate = m_delegate.lock(); delegate && !delegate->shouldPopItem(*this, *top))
        return;
    popNavigationItemAnimated(true);
}

void UINavigationBar::layoutSubviews() {
    CGSize size = bounds().size;
    // A bar taller than its usual height reaches up under the status bar:
    // its items keep to the bottom kHeight points, as on the platform.
    double top = std::max(0.0, size.height - kHeight);
    size.height -= top;
    // The wider side's room is kept free on both sides so that the title stays centred. With 320
    // across, a left view of 60 and a right one of 40, sideWidth is 68 and the title gets 320 - 2
    // * (68 + 8) = 168, starting at 76.
    double sideWidth = 0;
    auto place = [&](const std::shared_ptr<UIView>& view, bool left) {
        if (!view)
            return;
        CGRect frame = view->frame();
        // A view without a height fills the row; a taller one is cut down to it.
        double height = std::min(frame.size.height > 0 ? frame.size.height : size.height, size.height);
        frame.origin.x = left ? kSideMargin : size.width - kSideMargin - frame.size.width;
        frame.origin.y = top + (size.height - height) / 2;
        frame.size.height = height;
        view->setFrame(frame);
        sideWidth = std::max(sideWidth, frame.size.width + kSideMargin);
    };
    place(m_leftView, true);
    place(m_rightView, false);
    if (!m_titleView)
        return;
    double available = std::max(0.0, size.width - 2 * (sideWidth + kSideMargin));
    auto item = topItem();
    // The item's own title view keeps its height and is narrowed only when too wide, while the
    // made label fills the free room.
    if (item && item->titleView() == m_titleView) {
        CGRect frame = m_titleView->frame();
        frame.size.width = std::min(frame.size.width, available);
        frame.origin.x = (size.width - frame.size.width) / 2;
        frame.origin.y = top + (size.height - frame.size.height) / 2;
        m_titleView->setFrame(frame);
    } else {
        m_titleView->setFrame(CGRectMake((size.width - available) / 2, top, available, size.height));
    }
}

void UINavigationBar::drawRect(CGRect rect) {
    CGContext* context = UIGraphicsGetCurrentContext();
    CGRect all = bounds();
    // A background picture is the screen's, not the bar's own look, so it
    // shows under an app-wide override too, as on the platform.
    if (m_backgroundImage && context) {
        m_backgroundImage->drawInRect(all);
        return;
    }
    // The override takes over the whole drawing and is called even when there is no current
    // context.
    if (drawOverride()) {
        drawOverride()(*this, rect);
        return;
    }
    if (!context)
        return;
    context->setFillColor(m_barTint.value_or(UIColor::colorWithWhite(0.97, 1)));
    context->fillRect(all);
    context->setFillColor(UIColor::colorWithWhite(0.7, 1));
    context->fillRect(CGRectMake(0, all.size.height - 0.5, all.size.width, 0.5));
}

CGSize UINavigationBar::sizeThatFits(CGSize size) const {
    // The offered height is ignored, so fitting a taller bar brings it back to its usual height.
    return {size.width, kHeight};
}
