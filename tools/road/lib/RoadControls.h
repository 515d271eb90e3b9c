#pragma once

#include "platform/graphics/CGGeometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UIView;

// Finds the controls on the screen as a person sees them: by the text they
// show (a label, a button's title, a field's text or placeholder), by the
// picture they show (a button's picture or background, an image view), or by
// their tag. Only views that can be seen count: in a shown window, not hidden
// or transparent themselves or through an ancestor, and at least partly on the
// screen. Panels over the app (alerts, sheets) are searched first.
class RoadControls {
public:
    using Test = std::function<bool(const UIView&)>;

    static std::shared_ptr<UIView> withText(const std::string& text, const UIView* within = nullptr);
    static std::shared_ptr<UIView> withPicture(const std::string& name, const UIView* within = nullptr);
    static std::shared_ptr<UIView> withTag(long tag, const UIView* within = nullptr);
    // The first visible view that passes the test, searched from the top panel down.
    static std::shared_ptr<UIView> find(const Test& test, const UIView* within = nullptr);
    // Every visible view that passes the test, in drawing order.
    static std::vector<std::shared_ptr<UIView>> all(const Test& test, const UIView* within = nullptr);
    // The table row (a UITableViewCell) that shows the text, for controls of that row.
    static std::shared_ptr<UIView> rowWithText(const std::string& text);

    // The text a view shows to the person, "" for views without text.
    static std::string shownText(const UIView& view);
    static bool showsPicture(const UIView& view, const std::string& name);
    static bool isVisible(const UIView& view);
    // Visible, and a tap on its middle would reach it: nothing lies over it.
    static bool isReachable(const UIView& view);
    static std::shared_ptr<UIView> reachable(std::shared_ptr<UIView> view);
    // The view's frame on the screen, in points.
    static CGRect screenFrame(const UIView& view);
};
