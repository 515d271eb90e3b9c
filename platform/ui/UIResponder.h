#pragma once

#include "platform/graphics/CGGeometry.h"

#include <memory>
#include <string>
#include <vector>

class UITouch;
class UIEvent;
enum class UIEventSubtype;
namespace platform {
struct InputEvent;
}

using UITouchSet = std::vector<std::shared_ptr<UITouch>>;

// Something that can take touches. What it does not handle goes on to its next
// responder, as on the platform. One responder at a time is first responder:
// the one that receives typing and keys, and the target of the edit menu.
class UIResponder : public std::enable_shared_from_this<UIResponder> {
public:
    virtual ~UIResponder();

    virtual UIResponder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const UITouchSet& touches, UIEvent* event);
    virtual void touchesMoved(const UITouchSet& touches, UIEvent* event);
    virtual void touchesEnded(const UITouchSet& touches, UIEvent* event);
    virtual void touchesCancelled(const UITouchSet& touches, UIEvent* event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // The current first responder resigns first; false when either refuses.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Resigns even when this responder refuses to (endEditing with force).
    void forceResignFirstResponder();
    static std::shared_ptr<UIResponder> currentFirstResponder();

    // Shakes and media keys start at the first responder and go along the
    // chain until a responder keeps them.
    virtual void motionBegan(UIEventSubtype motion, UIEvent* event);
    virtual void motionEnded(UIEventSubtype motion, UIEvent* event);
    virtual void motionCancelled(UIEventSubtype motion, UIEvent* event);
    virtual void remoteControlReceivedWithEvent(UIEvent* event);

    // Keys, typed text and composition from the host, given to the first responder.
    virtual void handleTextInput(const platform::InputEvent&) {}
    // The mouse wheel over this responder; false passes it to the next responder.
    virtual bool scrollWheel(CGPoint delta);

    // Named actions of the edit menu ("copy:", "deleteItemClick:" …). A
    // responder that cannot perform one lets its next responder answer.
    virtual bool canPerformAction(const std::string& action, const void* sender) const;
    // Sends the action to the first responder along the chain that can perform it.
    virtual void performAction(const std::string& action, const void* sender);

protected:
    // Hooks after the first responder changed to or from this responder.
    virtual void didBecomeFirstResponder() {}
    virtual void didResignFirstResponder() {}
};
