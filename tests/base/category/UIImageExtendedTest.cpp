/*
 * Checks the image cache by name and the scaling helper. The cache test uses a temporary bundle
 * directory in which the picture appears only after a first failed lookup; the scaling test reads
 * a pixel back from the redrawn image.
 */
#include "base/category/UIImage+Extended.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

std::shared_ptr<UIImage> solid(CGSize size, UIColor color) {
    // The scale of 2 gives two pixels per point, so a 4 by 4 image is 8 by 8 pixels and suits the
    // @2x file name used below.
    UIGraphicsBeginImageContextWithOptions(size, false, 2);
    UIGraphicsGetCurrentContext()->setFillColor(color);
    UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, size.width, size.height));
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

TEST(UIImageExtendedTest, aMissingNameIsNotCachedAndIsTriedAgain) {
    // The process id keeps test processes running side by side out of each other's directory.
    auto bundle = std::filesystem::temp_directory_path() / ("lyrano-bundle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(bundle);
    ::setenv("LYRANO_BUNDLE", bundle.c_str(), 1);
    UIScreen::mainScreen().setProfile({});
    clearImageCache();

    EXPECT_FALSE(imageFromCacheWithName("late_picture"));
    auto png = UIImagePNGRepresentation(solid({4, 4}, UIColor::redColor()));
    ASSERT_TRUE(png);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // next lookup.
    std::ofstream(bundle / "late_picture@2x.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    auto found = imageFromCacheWithName("late_picture");
    ASSERT_TRUE(found);
    // The pointers are compared, so this asks for the same object, not an equal picture.
    EXPECT_EQ(imageFromCacheWithName("late_picture"), found);
    // Once cleared the next call loads a fresh image.
    clearImageCache();
    // UIImage has a named cache of its own, which could otherwise hand out the old object again.
    // As found is still held, a new image cannot reuse its address.
    UIImage::clearNamedImageCache();
    EXPECT_NE(imageFromCacheWithName("late_picture"), found);

    ::unsetenv("LYRANO_BUNDLE");
    clearImageCache();
    UIImage::clearNamedImageCache();
    std::filesystem::remove_all(bundle);
}

TEST(UIImageExtendedTest, scalingRedrawsIntoTheNewSize) {
    auto image = solid({10, 10}, UIColor::blueColor());
    auto scaled = scaleToSize(*image, {4, 3});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->size(), CGSizeMake(4, 3));
    // The centre lies away from the edges, where resampling could blend the colour with the
    // transparent surroundings.
    EXPECT_EQ(scaled->pixelAt(scaled->pixelWidth() / 2, scaled->pixelHeight() / 2), (RGBA8{0, 0, 255, 255}));
}

} // namespace
