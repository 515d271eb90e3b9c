#pragma once

#include "platform/ui/InputEvent.h"

#include <functional>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Where finished frames are shown and where input comes from: a desktop window
// or an offscreen surface. Frames are ARGB32 at the screen's pixel size.
class WindowHost {
public:
    virtual ~WindowHost() = default;

    virtual void present(cairo_surface_t* frame) = 0;
    virtual bool isOffscreen() const = 0;
    // The desktop window's title (it carries the app icon's badge).
    virtual void setTitle(const std::string&) {}
    // Typing and composition are wanted (a text field is first responder); a
    // desktop host turns its text input on and off with it.
    virtual void setTextInputActive(bool) {}
    // The system clipboard; hosts without one keep it in the process.
    virtual std::string clipboardText() const { return m_clipboard; }
    virtual void setClipboardText(const std::string& text) { m_clipboard = text; }

    void setInputHandler(std::function<void(const InputEvent&)> handler) { m_input = std::move(handler); }
    // Hands an event to the toolkit, as if it came from the host's own input.
    void deliver(const InputEvent& event) {
        if (m_input)
            m_input(event);
    }

private:
    std::function<void(const InputEvent&)> m_input;
    std::string m_clipboard;
};

} // namespace platform
