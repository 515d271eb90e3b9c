/*
 * Writes small JSON art descriptions into a temporary folder, runs the generator on them, then
 * decodes the files it produced and samples pixels for size, colour and opacity. A second test
 * feeds it input that must fail and looks only at the error text. The same folder holds
 * description and output, and it is removed when the test ends.
 */
#include "ArtGenerator.h"
#include "devservice/content/GifWriter.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A path that cannot be opened gives an empty vector, not an error.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ArtGenerator, drawsEachPictureAtTwoScalesAndEachAnimationAsAGif) {
    testing_support::TempHome folder;
    std::string description = folder.path() + "/art.json";
    // The unnamed stream dies at the end of this statement, which flushes and closes the file
    // before the generator reads it.
    std::ofstream(description) << R"({
      "pictures": [{"name": "HUD.bundle/dot", "size": [10, 6], "shapes": [
          {"type": "rect", "rect": [0, 0, 5, 6], "fill": "#FF0000"},
          {"type": "ellipse", "rect": [5, 0, 5, 6], "fill": "#0000FF80"}]}],
      "animations": [{"name": "spin", "size": [20, 20], "frames": 4, "delay": 0.25, "shapes": [
          {"type": "rect", "rect": [0, 0, 20, 10], "fill": "#00FF00", "turns": true}]}]
    })";
    std::string error;
    auto files = ArtGenerator::generate(description, folder.path(), &error);
    ASSERT_TRUE(error.empty()) << error;
    // One picture at 2x and 3x, plus one GIF, makes three.
    ASSERT_EQ(files.size(), 3u);
    for (int scale : {2, 3}) {
        auto image = UIImage::imageWithData(
            readAll(folder.path() + "/HUD.bundle/dot@" + std::to_string(scale) + "x.png"));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 10 * scale);
        EXPECT_EQ(image->pixelHeight(), 6 * scale);
        // This is the point (1, 3), inside the red left half.
        EXPECT_EQ(image->pixelAt(scale, 3 * scale), (RGBA8{255, 0, 0, 255}));
        // The ellipse spans x 5 to 10, so its middle is 7.5 points: pixel 15 at scale 2, and 22 at
        // scale 3 after integer division. Its alpha 0x80 is 128.
        EXPECT_NEAR(image->pixelAt(15 * scale / 2, 3 * scale).a, 128, 2);
    }
    auto gif = UIImage::animatedImageWithGIFData(readAll(folder.path() + "/spin.gif"));
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->images().size(), 4u);
    EXPECT_EQ(gif->frameDelays()[0], 0.25);
    // A width of 20 points comes out as 40 pixels, so the samples below count two pixels to the
    // point.
    EXPECT_EQ(gif->images()[0]->pixelWidth(), 40);
    // The bar turns a quarter each frame: top half green first, then the right half.
    EXPECT_EQ(gif->images()[0]->pixelAt(20, 5), (RGBA8{0, 255, 0, 255}));
    EXPECT_EQ(gif->images()[0]->pixelAt(20, 35).a, 0);
    EXPECT_EQ(gif->images()[1]->pixelAt(35, 20), (RGBA8{0, 255, 0, 255}));
}

TEST(ArtGenerator, badDescriptionsAreRefusedWithAReason) {
    testing_support::TempHome folder;
    for (const char* text : {"not json", "[1, 2]", R"({"pictures": [{"name": "../x", "size": [4, 4]}]})",
                             R"({"pictures": [{"name": "x", "size": [0, 4]}]})"}) {
        SCOPED_TRACE(text);
        std::ofstream(folder.path() + "/art.json") << text;
        std::string error;
        ArtGenerator::generate(folder.path() + "/art.json", folder.path(), &error);
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
