/*
 * Rebuilds a 24-bit RGB number from the floating-point components of each colour in a table,
 * compares it with the expected value, and requires the colour to be fully opaque.
 */
#include "base/VLColorConfig.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(VLColorConfig, everyNamedColourIsItsOpaqueRgbValue) {
    struct Case {
        const char* name;
        UIColor (*color)();
        unsigned rgb;
    } cases[] = {
        {"tableViewBackground", &VLColorConfig::colorWithTableViewBackground, 0xFFFFFF},
        {"font", &VLColorConfig::colorWithFont, 0x484848},
        {"normalRed", &VLColorConfig::colorWithNormalRed, 0xEA5A5C},
        {"normalWhite", &VLColorConfig::colorWithNormalWhite, 0xF6F6F7},
        {"normalOrange", &VLColorConfig::colorWithNormalOrange, 0xEB4900},
        {"lightGray", &VLColorConfig::colorWithLightGray, 0x9C9C9C},
        {"userName", &VLColorConfig::colorWithUserName, 0x83A2C1},
        {"systemBlue", &VLColorConfig::colorWithSystemBlue, 0x0069FF},
        {"familyName", &VLColorConfig::colorWithFamilyName, 0xF97157},
        {"systemHotRed", &VLColorConfig::colorWithSystemHotRed, 0xE13138},
        {"line", &VLColorConfig::colorWithLine, 0xC1C1C1},
        {"cellBackground", &VLColorConfig::colorWithCellBackground, 0xF0F1F2},
        {"downloadSongProgressTracking", &VLColorConfig::colorWithDownloadSongProgressTracking, 0xF35A5C},
        {"searchBarTintColor", &VLColorConfig::colorWithSearchBarTintColor, 0xE5E5E5},
    };
    for (const auto& c : cases) {
        UIColor color = c.color();
        // A component is a fraction of 1, so 0xEA should come back as 234/255. Rounding instead of
        // truncating keeps a product that lands just under 234 from becoming 233 and failing the
        // comparison.
        auto byte = [](double component) { return static_cast<unsigned>(std::lround(component * 255)); };
        unsigned rgb = byte(color.red()) << 16 | byte(color.green()) << 8 | byte(color.blue());
        EXPECT_EQ(rgb, c.rgb) << c.name;
        // An exact comparison works here because 1.0 is represented exactly, unlike fractions such
        // as 234/255.
        EXPECT_EQ(color.alpha(), 1.0) << c.name;
    }
}
