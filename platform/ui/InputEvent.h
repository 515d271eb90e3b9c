#pragma once

#include "platform/graphics/CGGeometry.h"

#include <string>

namespace platform {

// Key symbols as the SDL host reports them; the offscreen host uses the same numbers.
namespace Key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Return = 13;
inline constexpr int Escape = 27;
inline constexpr int Delete = 127;
inline constexpr int Right = 0x4000004F;
inline constexpr int Left = 0x40000050;
inline constexpr int Down = 0x40000051;
inline constexpr int Up = 0x40000052;
inline constexpr int Home = 0x4000004A;
inline constexpr int End = 0x4000004D;
} // namespace Key

namespace Modifier {
inline constexpr unsigned Shift = 1;
inline constexpr unsigned Ctrl = 2;
} // namespace Modifier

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
        Wheel,
        Quit,
        WindowMinimized, // the app leaves for the background
        WindowRestored,  // and comes back
        RemoteControl,   // a media key: subtype says which
        Shake            // the shake motion, from its key binding
    };

    Type type = Type::PointerMove;
    int pointerId = 0;
    CGPoint location;
    int keyCode = 0;        // keys: the host's key symbol (see Key)
    unsigned modifiers = 0; // keys: Modifier bits held
    CGPoint delta;          // wheel: points to scroll, positive down and right
    std::string text;       // typed text, or the text being composed
    int editingStart = 0;   // composing: cursor and selection in the composed text
    int editingLength = 0;
    int subtype = 0;        // remote control: the UIEventSubtype number

    static InputEvent pointer(Type type, int id, CGPoint location) {
        InputEvent event;
        event.type = type;
        event.pointerId = id;
        event.location = location;
        return event;
    }
};

} // namespace platform
