/*
 * Sorts the main screen into a class by device idiom and longer side.
 */
#include "app/Launch/VLScreenClass.h"

#include "platform/graphics/UIScreen.h"

#include <algorithm>

VLScreenClass currentScreenClass() {
    const UIScreen& screen = UIScreen::mainScreen();
    if (screen.idiom() != platform::DeviceIdiom::Phone)
        return VLScreenClass::Pad;
    CGSize size = screen.bounds().size;
    // Taking the longer side makes orientation irrelevant: 375 x 667 and 667 x 375 both give
    // Phone47.
    double longer = std::max(size.width, size.height);
    if (longer < 568)
        return VLScreenClass::Phone35;
    if (longer == 568)
        return VLScreenClass::Phone40;
    if (longer == 667)
        return VLScreenClass::Phone47;
    if (longer == 736)
        return VLScreenClass::Phone55;
    // A side of 600 or 812 matches no case above.
    return VLScreenClass::PhoneOther;
}
