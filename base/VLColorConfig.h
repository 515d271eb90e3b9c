/*
 * Offers colours by role or by shade through static methods alone, so callers need no instance and
 * no order of calls. A new colour takes a declaration here and its literal in the .cpp.
 */
#pragma once

#include "platform/graphics/UIColor.h"

// The app's named colours, each opaque.
class VLColorConfig {
public:
    static UIColor colorWithTableViewBackground();
    static UIColor colorWithFont();
    static UIColor colorWithNormalRed();
    static UIColor colorWithNormalWhite();
    static UIColor colorWithNormalOrange();
    static UIColor colorWithLightGray();
    static UIColor colorWithUserName();
    static UIColor colorWithSystemBlue();
    static UIColor colorWithFamilyName();
    static UIColor colorWithSystemHotRed();
    static UIColor colorWithLine();
    static UIColor colorWithCellBackground();
    static UIColor colorWithDownloadSongProgressTracking();
    static UIColor colorWithSearchBarTintColor();
};
