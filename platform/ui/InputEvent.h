#pragma once

#include "platform/graphics/CGGeometry.h"

#include <string>

namespace platform {

// What a window host reports, the same for every host. Locations are in
// points of the screen.
struct InputEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        PointerCancel,
        KeyDown,
        KeyUp,
        Text,
        TextEditing,
        Quit,
        WindowMinimized, // the app leaves for the background
        WindowRestored   // and comes back
    };

    Type type = Type::PointerMove;
    int pointerId = 0;
    CGPoint location;
    int keyCode = 0;      // keys: the host's key symbol
    std::string text;     // typed text, or the text being composed
    int editingStart = 0; // composing: cursor and selection in the composed text
    int editingLength = 0;

    static InputEvent pointer(Type type, int id, CGPoint location) {
        InputEvent event;
        event.type = type;
        event.pointerId = id;
        event.location = location;
        return event;
    }
};

} // namespace platform
