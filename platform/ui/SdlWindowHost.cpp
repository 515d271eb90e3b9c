/*
 * Puts cairo frames on an SDL window and turns SDL events into InputEvents handed to deliver().
 * create() brings SDL's video up, picks the zoom and opens the window. From then on wait() sleeps
 * until one event arrives, handles it and drains the rest through pumpEvents(), while wake() ends
 * the sleep by posting the event type registered in create(). Pointer positions are divided by
 * m_zoom, the same factor that sized the window, so what leaves here is in points.
 */
#include "platform/ui/SdlWindowHost.h"

#include "platform/graphics/UIScreen.h"
#include "platform/system/IdleTimer.h"
#include "platform/ui/UITouch.h"

#include <SDL2/SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace platform {

namespace {

constexpr double kWheelStep = 30;

// What the usable area of a display does not count of a window: its title
// bar and frame, which the window manager adds around the pixels asked for.
constexpr int kWindowFrameAllowance = 40;

// atof gives 0 for text that does not start with a number, which fails the range test just as an
// unset variable does. So "2" gives 2, while "0.1", "9" and "big" all give no zoom and leave the
// choice to defaultZoom().
std::optional<double> zoomFromEnvironment() {
    const char* text = std::getenv("LYRANO_WINDOW_ZOOM");
    double zoom = text ? std::atof(text) : 0;
    return zoom >= 0.25 && zoom <= 8 ? std::optional<double>(zoom) : std::nullopt;
}

// A desktop keyboard's media keys as the remote-control events a headset's
// buttons give on the phone; None for other keys.
UIEventSubtype remoteControlSubtype(SDL_Keycode key) {
    switch (key) {
    case SDLK_AUDIOPLAY:
        return UIEventSubtype::RemoteControlTogglePlayPause;
    case SDLK_AUDIOSTOP:
        return UIEventSubtype::RemoteControlStop;
    case SDLK_AUDIONEXT:
        return UIEventSubtype::RemoteControlNextTrack;
    case SDLK_AUDIOPREV:
        return UIEventSubtype::RemoteControlPreviousTrack;
    default:
        return UIEventSubtype::None;
    }
}

// The desktop has no motion sensor: Ctrl+Shift+S stands for shaking the phone.
bool isShakeBinding(const SDL_Keysym& key) {
    // Each KMOD mask covers the left and the right key, so either side will do.
    return key.sym == SDLK_s && (key.mod & KMOD_CTRL) && (key.mod & KMOD_SHIFT);
}

} // namespace

std::shared_ptr<SdlWindowHost> SdlWindowHost::create(double zoom, std::string* error) {
    // Frames are drawn on the CPU already: the window's own surface shows them
    // as they are, with no GL renderer in between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SDL chooses its video driver when the subsystem starts, so the wanted and the running names
    // are compared before SDL_InitSubSystem. With no driver asked for, or video not yet up, there
    // is nothing to compare.
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    const char* running = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (wanted && running && std::string(wanted) != running)
        SDL_QuitSubSystem(SDL_INIT_VIDEO); // another driver was asked for since
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    // The constructor is private, out of make_shared's reach, so the host is made with new inside
    // this member.
    std::shared_ptr<SdlWindowHost> host(new SdlWindowHost());
    // Has to follow SDL_InitSubSystem, as defaultZoom() may ask SDL for the display's bounds.
    host->m_zoom = zoom > 0 ? zoom : defaultZoom();
    CGSize points = UIScreen::mainScreen().bounds().size;
    // A screen of 320 x 480 points at zoom 1.5 opens as 480 x 720 pixels.
    int w = static_cast<int>(std::lround(points.width * host->m_zoom));
    int h = static_cast<int>(std::lround(points.height * host->m_zoom));
    host->m_window =
        SDL_CreateWindow("Lyrano", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    // Returning here destroys the half-made host, whose destructor skips the null window.
    if (!host->m_window) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    host->m_wakeEvent = SDL_RegisterEvents(1);
    SDL_StartTextInput();
    return host;
}

double SdlWindowHost::defaultZoom() {
    if (auto asked = zoomFromEnvironment())
        return *asked;
    SDL_Rect usable{};
    // Display 0 is also the one SDL_WINDOWPOS_CENTERED refers to in create(). If SDL cannot tell
    // its bounds, one pixel stands for one point.
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    return fittingZoom(UIScreen::mainScreen().bounds().size, usable.w, usable.h);
}

// The tighter direction decides. For 320 x 480 points in 1920 x 1040 usable pixels, across is 6
// and down is (1040 - 40) / 480 = 2.08, so the zoom is 2. The lower limit of 1 also covers a
// display too small for the screen, and the first test keeps the divisions from meeting zero.
int SdlWindowHost::fittingZoom(CGSize points, int usableWidth, int usableHeight) {
    if (points.width <= 0 || points.height <= 0)
        return 1;
    double across = usableWidth / points.width;
    double down = (usableHeight - kWindowFrameAllowance) / points.height;
    return std::max(1, static_cast<int>(std::floor(std::min(across, down))));
}

// SDL's video stays up for the rest of the process: the libraries its drivers
// load are not unloaded cleanly, and a later host starts faster.
SdlWindowHost::~SdlWindowHost() {
    if (m_window)
        SDL_DestroyWindow(m_window);
}

// Cairo's ARGB32 is SDL's ARGB8888, so the frame is handed over as it is and
// only scaled when the window's zoom differs from the screen's scale.
void SdlWindowHost::present(cairo_surface_t* frame) {
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target)
        return;
    // Cairo may still hold back drawing; the flush brings it into the pixel memory that SDL reads
    // next.
    cairo_surface_flush(frame);
    // This surface borrows the frame's pixels instead of copying them. Freeing it below leaves the
    // memory with cairo, and the frame must outlive it.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(frame), cairo_image_surface_get_width(frame),
        cairo_image_surface_get_height(frame), 32, cairo_image_surface_get_stride(frame),
        SDL_PIXELFORMAT_ARGB8888);
    if (!source)
        return;
    // A surface with alpha blends by default, which would let the previous frame show through
    // translucent pixels.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if (source->w == target->w && source->h == target->h)
        SDL_BlitSurface(source, nullptr, target, nullptr);
    else
        SDL_BlitScaled(source, nullptr, target, nullptr);
    SDL_FreeSurface(source);
    // The blit changes only the window surface in memory; this call puts it on the screen.
    SDL_UpdateWindowSurface(m_window);
}

// The caller owns the returned surface and releases it with cairo_surface_destroy. The result is
// null when the window has no surface.
cairo_surface_t* SdlWindowHost::copyWindowPixels() const {
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    if (!target)
        return nullptr;
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target->w, target->h);
    cairo_surface_flush(copy);
    // A view onto the memory of copy, so the blit writes straight into the cairo surface and
    // converts from the window's pixel format on the way.
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormatFrom(cairo_image_surface_get_data(copy), target->w, target->h, 32,
                                           cairo_image_surface_get_stride(copy), SDL_PIXELFORMAT_ARGB8888);
    SDL_SetSurfaceBlendMode(target, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(target, nullptr, out, nullptr);
    SDL_FreeSurface(out);
    // Cairo cannot notice that SDL wrote to its pixels and has to be told before the copy is used.
    cairo_surface_mark_dirty(copy);
    return copy;
}

void SdlWindowHost::setTitle(const std::string& title) {
    SDL_SetWindowTitle(m_window, title.c_str());
}

// Runs at the start of each pumpEvents(), so a change of the idle timer takes effect at the next
// pump. The remembered state keeps SDL from being called when nothing changed.
void SdlWindowHost::followIdleTimer() {
    bool holdOff = IdleTimer::isDisabled();
    if (holdOff == m_screenSaverHeldOff)
        return;
    m_screenSaverHeldOff = holdOff;
    if (holdOff)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void SdlWindowHost::pumpEvents() {
    followIdleTimer();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        handle(event);
}

// An infinite timeout becomes -1 and waits without limit. Others are rounded up, so 0.0004 s
// sleeps 1 ms rather than 0, which would make the loop spin until the time had come. The cap of an
// hour keeps the milliseconds within an int, so a longer wait returns early.
void SdlWindowHost::wait(double timeoutSeconds) {
    SDL_Event event;
    int ms = std::isinf(timeoutSeconds)
                 ? -1
                 : static_cast<int>(std::ceil(std::min(timeoutSeconds, 3600.0) * 1000));
    bool got = ms < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, ms);
    // The event that ended the sleep is already off the queue, so pumpEvents() would not see it
    // again.
    if (got)
        handle(event);
    pumpEvents();
}

// SDL_PushEvent copies the event and may be called from other threads. handle() has no case for
// this type: its arrival is enough to end the sleep.
void SdlWindowHost::wake() {
    SDL_Event event;
    SDL_zero(event);
    event.type = m_wakeEvent;
    SDL_PushEvent(&event);
}

void SdlWindowHost::setTextInputActive(bool active) {
    if (active)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// SDL allocates the text, so it is copied into the result and then given back with SDL_free.
std::string SdlWindowHost::clipboardText() const {
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SdlWindowHost::setClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

// Returns true for the releases and repeats it drops as well, which keeps handle() from passing
// them on as ordinary keys.
bool SdlWindowHost::deliverSpecialKey(const SDL_KeyboardEvent& key) {
    UIEventSubtype subtype = remoteControlSubtype(key.keysym.sym);
    bool shake = isShakeBinding(key.keysym);
    if (subtype == UIEventSubtype::None && !shake)
        return false;
    // One event per press: the key's release and its repeats say nothing more.
    if (key.type != SDL_KEYDOWN || key.repeat)
        return true;
    InputEvent event;
    event.type = shake ? InputEvent::Type::Shake : InputEvent::Type::RemoteControl;
    event.subtype = static_cast<int>(subtype);
    deliver(event);
    return true;
}

void SdlWindowHost::handle(const SDL_Event& e) {
    // Window pixels to points: x = 300 at zoom 2 becomes 150.
    auto at = [this](double x, double y) { return CGPoint{x / m_zoom, y / m_zoom}; };
    auto pointer = [&](InputEvent::Type type, int id, CGPoint p) {
        deliver(InputEvent::pointer(type, id, p));
    };
    switch (e.type) {
    case SDL_QUIT:
        deliver(InputEvent::pointer(InputEvent::Type::Quit, 0, {}));
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL also makes mouse events out of touches, marked SDL_TOUCH_MOUSEID. The finger cases
        // below report those touches already, so taking both would deliver each one twice.
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
            m_mouseDown = true;
            pointer(InputEvent::Type::PointerDown, 0, at(e.button.x, e.button.y));
        }
        break;
    case SDL_MOUSEMOTION:
        // Movement counts only while the left button is held; the application sees drags, not
        // hovering.
        if (m_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
            pointer(InputEvent::Type::PointerMove, 0, at(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        // A release is passed on only when its press was, so a PointerUp for the mouse has a
        // PointerDown before it.
        if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown && e.button.which != SDL_TOUCH_MOUSEID) {
            m_mouseDown = false;
            pointer(InputEvent::Type::PointerUp, 0, at(e.button.x, e.button.y));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, so they are scaled to pixels
        // before at() turns them into points. At 0.5 across a window 640 wide with zoom 2, that is
        // 320 pixels and 160 points.
        int w = 0, h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        auto type = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                    : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                             : InputEvent::Type::PointerMove;
        // Id 0 belongs to the mouse, so fingers take 1 to 65536 from the low 16 bits of SDL's id.
        pointer(type, 1 + static_cast<int>(e.tfinger.fingerId & 0xFFFF),
                at(e.tfinger.x * w, e.tfinger.y * h));
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (deliverSpecialKey(e.key))
            break;
        InputEvent key;
        key.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
        key.keyCode = e.key.keysym.sym;
        if (e.key.keysym.mod & KMOD_SHIFT)
            key.modifiers |= Modifier::Shift;
        if (e.key.keysym.mod & KMOD_CTRL)
            key.modifiers |= Modifier::Ctrl;
        deliver(key);
        break;
    }
    case SDL_TEXTINPUT: {
        InputEvent text;
        text.type = InputEvent::Type::Text;
        text.text = e.text.text;
        deliver(text);
        break;
    }
    // Text an input method is still composing; start and length mark the part being edited.
    case SDL_TEXTEDITING: {
        InputEvent editing;
        editing.type = InputEvent::Type::TextEditing;
        editing.text = e.edit.text;
        editing.editingStart = e.edit.start;
        editing.editingLength = e.edit.length;
        deliver(editing);
        break;
    }
    case SDL_MOUSEWHEEL: {
        // The wheel scrolls what lies under the pointer; one notch is about three lines.
        InputEvent wheel =
            InputEvent::pointer(InputEvent::Type::Wheel, 0, at(e.wheel.mouseX, e.wheel.mouseY));
        // A flipped wheel reports its values with the opposite sign, which is undone here. One
        // notch up is y = 1, or -1 when flipped, and gives a vertical delta of -30 both ways.
        double sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        wheel.delta = {sign * e.wheel.x * kWheelStep, -sign * e.wheel.y * kWheelStep};
        deliver(wheel);
        break;
    }
    case SDL_WINDOWEVENT:
        // The window surface still holds the last frame, so an uncovered window is shown again
        // without drawing anew.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED)
            SDL_UpdateWindowSurface(m_window);
        else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            deliver(InputEvent::pointer(InputEvent::Type::WindowMinimized, 0, {}));
        else if (e.window.event == SDL_WINDOWEVENT_RESTORED)
            deliver(InputEvent::pointer(InputEvent::Type::WindowRestored, 0, {}));
        break;
    default:
        break;
    }
}

} // namespace platform
