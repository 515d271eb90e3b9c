#pragma once

#include "platform/ui/InputEvent.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class UITouch;
class UIEvent;
class UIGestureRecognizer;
class UIWindow;

namespace platform {

// Turns host pointer events into touches: hit-tests the windows, lets the
// gesture recognisers of the hit view and its ancestors see each touch first,
// then hands the touch along the responder chain, holding back or cancelling
// it as the recognisers ask. The wheel goes to the view under the pointer; keys
// and text go to the text input handler, or else to the first responder.
class TouchRouter {
public:
    static TouchRouter& shared();

    void handle(const InputEvent& event);
    void setTextInputHandler(std::function<void(const InputEvent&)> handler) {
        m_textInput = std::move(handler);
    }
    void reset();

    // Called by recognisers.
    bool mayRecognize(const UIGestureRecognizer& recognizer) const;
    void recognizerChanged(UIGestureRecognizer& recognizer, bool recognized);

private:
    TouchRouter() = default;

    void began(const InputEvent& event);
    void moved(const InputEvent& event);
    void ended(const InputEvent& event, bool cancelled);
    void wheel(const InputEvent& event);
    std::shared_ptr<UIWindow> windowAt(CGPoint screen, CGPoint* inWindow) const;
    void deliverToView(UITouch& touch, int phase);
    bool heldBack(const UITouch& touch, bool forEnd) const;
    void releaseHeldTouches();
    static bool simultaneous(UIGestureRecognizer& a, UIGestureRecognizer& b);

    struct Held {
        std::shared_ptr<UITouch> touch;
        bool began = false;
        bool ended = false;
    };

    std::map<int, std::shared_ptr<UITouch>> m_touches;
    std::vector<Held> m_held;
    std::function<void(const InputEvent&)> m_textInput;
};

} // namespace platform
