#pragma once

#include "platform/graphics/CGGeometry.h"
#include "platform/graphics/DeviceProfile.h"

struct UIScreenMode {
    CGSize size; // pixels
};

// The one screen. Its profile comes from LYRANO_SCREEN ("414x736@3") when set,
// else 375 x 667 points at scale 2; tests set it in code.
class UIScreen {
public:
    static UIScreen& mainScreen();

    CGRect bounds() const { return {{0, 0}, m_profile.bounds}; }
    CGRect applicationFrame() const { return bounds(); }
    double scale() const { return m_profile.scale; }
    UIScreenMode currentMode() const { return {m_profile.pixelSize()}; }
    platform::DeviceIdiom idiom() const { return m_profile.idiom; }
    const platform::DeviceProfile& profile() const { return m_profile; }

    void setProfile(const platform::DeviceProfile& profile) { m_profile = profile; }
    // Back to what the environment says.
    void resetProfile();

private:
    UIScreen();
    platform::DeviceProfile m_profile;
};
