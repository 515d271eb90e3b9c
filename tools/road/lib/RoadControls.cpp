#include "RoadControls.h"

#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UITextView.h"
#include "platform/ui/UIWindow.h"
#include "ui/Common/HUD/ProgressHUD.h"

#include <algorithm>

namespace {

void collect(const std::shared_ptr<UIView>& view, const RoadControls::Test& test,
             std::vector<std::shared_ptr<UIView>>& found) {
    if (view->isHidden() || view->alpha() <= 0.01)
        return;
    if (test(*view) && RoadControls::isVisible(*view))
        found.push_back(view);
    for (const auto& child : view->subviews())
        collect(child, test, found);
}

// The shown windows, the highest level first, so panels over the app come first.
std::vector<std::shared_ptr<UIWindow>> windowsTopFirst() {
    auto windows = platform::Compositor::shared().windows();
    std::reverse(windows.begin(), windows.end());
    return windows;
}

bool isWithin(const UIView& view, const UIView* within) {
    for (const UIView* v = &view; v; v = v->superview().get())
        if (v == within)
            return true;
    return false;
}

// A view that takes no touches (a label, a picture) passes a tap on it to the
// nearest view around it that does; a view in the middle of a transition takes
// none, so a screen still sliding in is not reached through it.
const UIView* touchReceiver(const UIView& view) {
    for (const UIView* v = &view; v; v = v->superview().get())
        if (v->isUserInteractionEnabled())
            return v;
    return nullptr;
}

} // namespace

std::vector<std::shared_ptr<UIView>> RoadControls::all(const Test& test, const UIView* within) {
    std::vector<std::shared_ptr<UIView>> found;
    for (const auto& window : windowsTopFirst()) {
        std::vector<std::shared_ptr<UIView>> inWindow;
        collect(window, test, inWindow);
        // Within a window the view drawn last lies on top.
        std::reverse(inWindow.begin(), inWindow.end());
        for (auto& view : inWindow)
            if (!within || isWithin(*view, within))
                found.push_back(std::move(view));
    }
    return found;
}

std::shared_ptr<UIView> RoadControls::find(const Test& test, const UIView* within) {
    auto found = all(test, within);
    return found.empty() ? nullptr : found.front();
}

std::shared_ptr<UIView> RoadControls::withText(const std::string& text, const UIView* within) {
    return find([&](const UIView& view) { return shownText(view) == text; }, within);
}

std::shared_ptr<UIView> RoadControls::withPicture(const std::string& name, const UIView* within) {
    return find([&](const UIView& view) { return showsPicture(view, name); }, within);
}

std::shared_ptr<UIView> RoadControls::withTag(long tag, const UIView* within) {
    return find([&](const UIView& view) { return view.tag() == tag; }, within);
}

std::shared_ptr<UIView> RoadControls::rowWithText(const std::string& text) {
    auto label = withText(text);
    for (auto view = label; view; view = view->superview())
        if (std::dynamic_pointer_cast<UITableViewCell>(view))
            return view;
    return nullptr;
}

std::string RoadControls::shownText(const UIView& view) {
    if (auto* label = dynamic_cast<const UILabel*>(&view))
        return label->text();
    if (auto* button = dynamic_cast<const UIButton*>(&view))
        return button->currentTitle();
    if (auto* field = dynamic_cast<const UITextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    if (auto* text = dynamic_cast<const UITextView*>(&view))
        return text->text();
    if (auto* emoji = dynamic_cast<const EmojiLabel*>(&view))
        return emoji->text();
    return {};
}

// Pictures of the bundle are shared by name, so the picture a view shows is
// the very one the bundle hands out for that name.
bool RoadControls::showsPicture(const UIView& view, const std::string& name) {
    auto picture = UIImage::imageNamed(name);
    if (!picture)
        return false;
    if (auto* button = dynamic_cast<const UIButton*>(&view))
        return button->currentImage() == picture || button->currentBackgroundImage() == picture;
    if (auto* image = dynamic_cast<const UIImageView*>(&view))
        return image->image() == picture;
    return false;
}

bool RoadControls::isVisible(const UIView& view) {
    UIWindow* window = view.window();
    if (!window || window->isHidden())
        return false;
    for (const UIView* v = &view; v; v = v->superview().get())
        if (v->isHidden() || v->alpha() <= 0.01)
            return false;
    const CGRect frame = screenFrame(view);
    return CGRectIntersectsRect(frame, UIScreen::mainScreen().bounds()) && frame.size.width > 0 &&
           frame.size.height > 0;
}

bool RoadControls::isReachable(const UIView& view) {
    if (!isVisible(view))
        return false;
    // A message lets touches through to the screen under it: it is read, not
    // touched, and it stands over everything while it is shown.
    if (const auto& message = ProgressHUD::shared()->hud(); message && isWithin(view, message.get()))
        return true;
    const CGRect bounds = view.bounds();
    const CGPoint middle = view.convertPointToWindow({CGRectGetMidX(bounds), CGRectGetMidY(bounds)});
    for (const auto& window : windowsTopFirst()) {
        if (!window->isUserInteractionEnabled())
            continue;
        auto hit = window->hitTest(middle, nullptr);
        if (hit)
            return isWithin(*hit, &view) || hit.get() == touchReceiver(view);
        if (window.get() == view.window())
            return false;
    }
    return false;
}

std::shared_ptr<UIView> RoadControls::reachable(std::shared_ptr<UIView> view) {
    return view && isReachable(*view) ? view : nullptr;
}

CGRect RoadControls::screenFrame(const UIView& view) {
    const CGRect bounds = view.bounds();
    return CGRectMake(view.convertPointToWindow(bounds.origin).x, view.convertPointToWindow(bounds.origin).y,
                      bounds.size.width, bounds.size.height);
}
