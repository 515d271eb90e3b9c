/*
 * Holds the one screen's profile, taken from LYRANO_SCREEN when the screen is first asked for,
 * with the defaults used when it is unset, empty or does not parse.
 */
#include "platform/graphics/UIScreen.h"

#include "platform/graphics/GraphicsLog.h"

#include <cstdlib>

UIScreen& UIScreen::mainScreen() {
    static UIScreen screen;
    return screen;
}

UIScreen::UIScreen() {
    resetProfile();
}

void UIScreen::resetProfile() {
    // Defaults go in first, so the early return below also drops an earlier setProfile.
    m_profile = platform::DeviceProfile{};
    const char* text = std::getenv("LYRANO_SCREEN");
    if (!text || !*text)
        return;
    if (auto parsed = platform::DeviceProfile::parse(text))
        m_profile = *parsed;
    else
        platform::GraphicsLog::warn(std::string("LYRANO_SCREEN '") + text + "' is not WxH@S; using " +
                                    m_profile.toString());
}
