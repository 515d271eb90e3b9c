/*
 * Draws small pictures with render, passes them through UIImage's encoders, decoders, name lookup,
 * stretching, cropping, blurring and pattern fills, and reads the results back with pixelAt.
 * Decoder input comes from the encoders, from byte builders in fixtures, or from a stored file, so
 * both good and damaged bytes go through the same entry points. A refused picture shows as a null
 * result, and where the reason matters the test also reads GraphicsLog. The screen profile, the
 * LYRANO_BUNDLE variable and the log are shared by the whole process, so the fixture sets them
 * before each test, and puts the first two back afterwards.
 */
#include "DrawnImage.h"
#include "ImageFixtures.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "support/BuildPaths.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

// Draws with block into a new image of size points at scale.
std::shared_ptr<UIImage> solid(CGSize size, double scale, UIColor color) {
    // The rectangle is given in points and covers the whole image, so the pixel count follows from
    // the scale: 4 x 4 points at scale 3 give 12 x 12 pixels of one colour.
    return render(size, scale, [&](CGContext& c) {
        c.setFillColor(color);
        c.fillRect({{0, 0}, size});
    });
}

// Compares channel by channel, so a failure tells which one is off. These are non-fatal checks:
// the test runs on, and the caller must have made sure beforehand that the image is not null.
void expectColor(RGBA8 actual, RGBA8 expected, int tolerance = 0) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// GoogleTest builds a new fixture for each test, so every test starts with its own bundle folder
// and sees no files from another.
class UIImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        UIScreen::mainScreen().setProfile({});
        // The last argument overwrites a value already in the environment; with 0 an outer
        // LYRANO_BUNDLE would win and names would be looked up there.
        setenv("LYRANO_BUNDLE", m_bundle.path().c_str(), 1);
        // Tests read only the last message, so one left by an earlier test could satisfy a check
        // here.
        platform::GraphicsLog::clear();
    }
    // Runs even when an ASSERT ended the test early, and before m_bundle is destroyed, so the
    // variable does not outlive the folder it names.
    void TearDown() override {
        UIScreen::mainScreen().resetProfile();
        unsetenv("LYRANO_BUNDLE");
    }
    std::string bundleFile(const std::string& name) {
        auto path = std::filesystem::path(m_bundle.path()) / name;
        std::filesystem::create_directories(path.parent_path());
        return path.string();
    }
    testing_support::TempHome m_bundle;
};

TEST_F(UIImageTest, pngWithAlphaRoundTripsExactly) {
    auto image = render({4, 2}, 1, [](CGContext& c) {
        c.setFillColor(UIColor::colorWithRed(1, 0, 0, 1));
        c.fillRect(CGRectMake(0, 0, 2, 2));
        // Alpha 0.5 is 127.5 in eight bits, so it may land on 127 or 128; the check below allows a
        // difference of 1 for it. Blue is still expected near 255, which means pixelAt has to give
        // the colour without alpha multiplied in.
        c.setFillColor(UIColor::colorWithRed(0, 0, 1, 0.5));
        c.fillRect(CGRectMake(2, 0, 2, 2));
    });
    auto png = UIImagePNGRepresentation(image);
    ASSERT_TRUE(png);
    auto back = UIImage::imageWithData(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), CGSizeMake(4, 2));
    expectColor(back->pixelAt(0, 0), {255, 0, 0, 255});
    expectColor(back->pixelAt(3, 1), {0, 0, 255, 128}, 1);
}

TEST_F(UIImageTest, sixteenBitPngDecodesToItsColours) {
    // The two bytes of each sample are equal, so keeping the high byte and dividing by 257 agree:
    // 0x8080 is 32,896, and both give 128. Pixels run row by row, which puts the third at (0, 1).
    std::vector<fixtures::Rgb16> pixels = {
        {0xFFFF, 0, 0}, {0, 0x8080, 0}, {0, 0, 0xFFFF}, {0x4040, 0x4040, 0x4040}};
    auto image = UIImage::imageWithData(fixtures::png16(2, 2, pixels));
    ASSERT_TRUE(image);
    expectColor(image->pixelAt(0, 0), {255, 0, 0, 255});
    expectColor(image->pixelAt(1, 0), {0, 128, 0, 255});
    expectColor(image->pixelAt(0, 1), {0, 0, 255, 255});
    expectColor(image->pixelAt(1, 1), {64, 64, 64, 255});
}

TEST_F(UIImageTest, jpegAtBestAndLowQualityReadsBackClose) {
    auto image = render({32, 16}, 1, [](CGContext& c) {
        c.setFillColor(UIColor::colorWithRed(0.9, 0.2, 0.1, 1));
        c.fillRect(CGRectMake(0, 0, 16, 16));
        c.setFillColor(UIColor::colorWithRed(0.1, 0.3, 0.8, 1));
        c.fillRect(CGRectMake(16, 0, 16, 16));
    });
    // The same picture at both ends of the quality range: the size check shows that the quality
    // argument reaches the encoder, and the loop then allows the small file a wider colour error.
    auto best = UIImageJPEGRepresentation(image, 1.0);
    auto small = UIImageJPEGRepresentation(image, 0.1);
    ASSERT_TRUE(best && small);
    EXPECT_LT(small->size(), best->size());
    for (const auto& [bytes, tolerance] : {std::pair{*best, 6}, std::pair{*small, 40}}) {
        auto back = UIImage::imageWithData(bytes);
        ASSERT_TRUE(back);
        // The expected values are the fill colours times 255, rounded: 0.9 gives 230, 0.2 gives 51
        // and 0.1 gives 26. Both sample columns, 4 and 28, lie well away from the colour edge at
        // 16, where JPEG blurs most.
        expectColor(back->pixelAt(4, 8), {230, 51, 26, 255}, tolerance);
        expectColor(back->pixelAt(28, 8), {26, 77, 204, 255}, tolerance);
    }
}

TEST_F(UIImageTest, gifGivesEveryFrameWithItsDelay) {
    std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    std::vector<fixtures::GifFrame> frames;
    // Frame f is filled with palette index f, so the frames are red, green and blue in that order,
    // and its delay is 10 * (f + 1) hundredths of a second. Different delays reveal frames that
    // are swapped or share one delay.
    for (int f = 0; f < 3; ++f)
        frames.push_back({std::vector<uint8_t>(6 * 4, static_cast<uint8_t>(f)), 10 * (f + 1)});
    auto image = UIImage::animatedImageWithGIFData(fixtures::gif(6, 4, palette, frames));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->images().size(), 3u);
    EXPECT_EQ(image->frameDelays(), (std::vector<double>{0.1, 0.2, 0.3}));
    // The sum of 0.1, 0.2 and 0.3 in doubles is not exactly 0.6, hence the small tolerance.
    EXPECT_NEAR(image->duration(), 0.6, 1e-9);
    expectColor(image->images()[0]->pixelAt(2, 2), {255, 0, 0, 255});
    expectColor(image->images()[1]->pixelAt(2, 2), {0, 255, 0, 255});
    expectColor(image->images()[2]->pixelAt(5, 3), {0, 0, 255, 255});
    // A still image from the same bytes is the first frame.
    auto still = UIImage::imageWithData(fixtures::gif(6, 4, palette, frames));
    ASSERT_TRUE(still);
    expectColor(still->pixelAt(0, 0), {255, 0, 0, 255});
}

// Pictures far larger than what the decoder hands its loader at a time: every
// pixel of every frame arrives, and an animation cut short still fails.
TEST_F(UIImageTest, picturesOfManyPiecesDecodeWhole) {
    const int width = 200, height = 160;
    const std::vector<uint32_t> palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    uint32_t seed = 7;
    // A linear congruential generator with a fixed seed, so every run tests the same bytes. The
    // unsigned arithmetic wraps at 32 bits, and the shift drops the low bits, which repeat after
    // short periods and would make the noise regular and easy to compress.
    auto next = [&seed] { return (seed = seed * 1103515245 + 12345) >> 16; };
    std::vector<fixtures::GifFrame> frames(5);
    for (auto& frame : frames) {
        frame.delayCs = 10;
        for (int i = 0; i < width * height; ++i)
            frame.indices.push_back(static_cast<uint8_t>(next() % 4));
    }
    std::vector<fixtures::Rgb16> noise;
    // The shift and the cast keep the low byte of each draw as the high byte of the sample and
    // leave its low byte zero. The check below therefore demands the high byte itself: 0xFF00 must
    // give 255, where dividing by 257 would give 254.
    for (int i = 0; i < width * height; ++i)
        noise.push_back({static_cast<uint16_t>(next() << 8), static_cast<uint16_t>(next() << 8),
                         static_cast<uint16_t>(next() << 8)});
    const auto gifBytes = fixtures::gif(width, height, palette, frames);
    const auto pngBytes = fixtures::png16(width, height, noise);
    // Guards the test's own premise: if a builder began to compress better, the files could shrink
    // to a size that no longer exercises decoding in many pieces.
    ASSERT_GT(gifBytes.size(), 64u * 1024);
    ASSERT_GT(pngBytes.size(), 64u * 1024);

    auto animation = UIImage::animatedImageWithGIFData(gifBytes);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->images().size(), frames.size());
    // Every 37th pixel is enough, 865 of the 32,000 in a frame. Since 37 and 200 share no factor,
    // the sampled columns shift from row to row instead of falling on the same ones.
    for (size_t f = 0; f < frames.size(); ++f)
        for (int i = 0; i < width * height; i += 37) {
            // Palette entries are 0xRRGGBB; the casts below cut each shifted value down to its
            // lowest byte.
            const uint32_t c = palette[frames[f].indices[static_cast<size_t>(i)]];
            const RGBA8 expected{uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c), 255};
            const RGBA8 actual = animation->images()[f]->pixelAt(i % width, i / width);
            // A fatal check, so a wrong frame stops at its first bad pixel instead of reporting
            // hundreds.
            ASSERT_TRUE(actual.r == expected.r && actual.g == expected.g && actual.b == expected.b)
                << "frame " << f << " pixel " << i;
        }
    auto still = UIImage::imageWithData(pngBytes);
    ASSERT_TRUE(still);
    for (int i = 0; i < width * height; i += 37) {
        const auto& p = noise[static_cast<size_t>(i)];
        const RGBA8 actual = still->pixelAt(i % width, i / width);
        ASSERT_TRUE(actual.r == p.r >> 8 && actual.g == p.g >> 8 && actual.b == p.b >> 8) << "pixel " << i;
    }

    // A third of the bytes of five equally large frames leaves room for more than the first one.
    // The loader must refuse the animation rather than return the frames it did finish.
    const std::vector<uint8_t> cutGif(gifBytes.begin(),
                                      gifBytes.begin() + static_cast<long>(gifBytes.size() / 3));
    EXPECT_FALSE(UIImage::animatedImageWithGIFData(cutGif));
}

// JPEGs as other encoders write them decode to their colour; one whose scans
// never end, or that asks for more scans than any encoder writes, is refused
// at once instead of holding the thread that decodes it.
TEST_F(UIImageTest, jpegsOfEveryLayoutDecodeAndEndlessOnesAreRefused) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<RGBA8> colour; // none: refused
        // Text the log must contain. It is read only for refused cases, so the cases that decode
        // leave it empty.
        const char* reason = "";
    };
    const Case cases[] = {
        {"grey", fixtures::jpeg(24, 16, true, 90, 0, 0), RGBA8{90, 90, 90, 255}},
        {"progressive", fixtures::jpeg(40, 24, false, 20, 200, 120, 10), RGBA8{20, 200, 120, 255}},
        {"progressive in 190 scans", fixtures::jpeg(16, 16, false, 20, 200, 120, 190), std::nullopt, "scans"},
        {"scans that never end",
         fixtures::readFile(std::string(testing_support::BuildPaths::fixtures()) + "/hang-132-bytes.jpg"),
         std::nullopt, "Premature end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty bytes are refused too, but for another reason, so a fixture that yields nothing
        // has to fail here.
        ASSERT_FALSE(c.bytes.empty());
        // Without this the message of the previous refused case could stand in for one this case
        // never logged.
        platform::GraphicsLog::clear();
        auto image = UIImage::imageWithData(c.bytes);
        if (!c.colour) {
            EXPECT_FALSE(image);
            // The message must say both that the picture does not decode and why; the reason tells
            // a refusal over the number of scans from one over data that ran out.
            EXPECT_NE(platform::GraphicsLog::lastMessage().find("does not decode"), std::string::npos)
                << platform::GraphicsLog::lastMessage();
            EXPECT_NE(platform::GraphicsLog::lastMessage().find(c.reason), std::string::npos)
                << platform::GraphicsLog::lastMessage();
            // There is no image to read in a refused case, so the pixel check below must be
            // skipped.
            continue;
        }
        ASSERT_TRUE(image);
        expectColor(image->pixelAt(3, 3), *c.colour, 3);
    }
}

TEST_F(UIImageTest, namedImagePicksTheFileForTheScreenScale) {
    // Each variant has its own colour and its own pixel count but the same size of 4 x 4 points,
    // so the pixel read back tells which file was chosen.
    fixtures::writeFile(bundleFile("dot.png"),
                        *UIImagePNGRepresentation(solid({4, 4}, 1, UIColor::redColor())));
    fixtures::writeFile(bundleFile("dot@2x.png"),
                        *UIImagePNGRepresentation(solid({4, 4}, 2, UIColor::greenColor())));
    fixtures::writeFile(bundleFile("dot@3x.png"),
                        *UIImagePNGRepresentation(solid({4, 4}, 3, UIColor::blueColor())));
    fixtures::writeFile(bundleFile("HUD.bundle/ok@2x.png"),
                        *UIImagePNGRepresentation(solid({5, 5}, 2, UIColor::whiteColor())));
    struct Case {
        double scale;
        int pixels;
        RGBA8 color;
    };
    // One name is asked for at scales 2, 3 and 1 in turn. A result kept from an earlier scale and
    // returned again would show the wrong colour and pixel width.
    for (const Case& c :
         {Case{2, 8, {0, 255, 0, 255}}, Case{3, 12, {0, 0, 255, 255}}, Case{1, 4, {255, 0, 0, 255}}}) {
        SCOPED_TRACE(c.scale);
        UIScreen::mainScreen().setProfile({{375, 667}, c.scale});
        auto image = UIImage::imageNamed("dot");
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.pixels);
        EXPECT_EQ(image->size(), CGSizeMake(4, 4));
        expectColor(image->pixelAt(0, 0), c.color);
    }
    // Only an @2x file exists in this folder while the screen is at 3. The lookup has to fall back
    // to it and keep its scale of 2, so its 10 pixels still measure 5 points.
    UIScreen::mainScreen().setProfile({{375, 667}, 3});
    auto withFolder = UIImage::imageNamed("HUD.bundle/ok.png");
    ASSERT_TRUE(withFolder);
    EXPECT_EQ(withFolder->scale(), 2);
    EXPECT_EQ(withFolder->size(), CGSizeMake(5, 5));
}

TEST_F(UIImageTest, badInputGivesNoImageAndAReason) {
    auto goodPng = *UIImagePNGRepresentation(solid({8, 8}, 1, UIColor::redColor()));
    auto goodJpeg = *UIImageJPEGRepresentation(solid({8, 8}, 1, UIColor::redColor()), 0.9);
    std::vector<uint8_t> random(300);
    uint32_t seed = 12345;
    for (auto& b : random)
        b = static_cast<uint8_t>((seed = seed * 1103515245 + 12345) >> 16);
    std::vector<uint8_t> bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0};
    std::string svgText = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'/>";
    std::vector<uint8_t> svg(svgText.begin(), svgText.end());
    // The PNG signature and the header chunk take 33 bytes, so 40 bytes keep the picture's size
    // readable and cut off the chunks behind it.
    std::vector<uint8_t> truncatedPng(goodPng.begin(), goodPng.begin() + 40);
    std::vector<uint8_t> truncatedJpeg(goodJpeg.begin(), goodJpeg.begin() + goodJpeg.size() / 3);
    // Two-by-two frame data under a declared size of 30,000 x 30,000. At four bytes a pixel that
    // would be 3.6 GB, so it has to be refused by its dimensions and not by running out of memory.
    auto hugeGif = fixtures::gif(2, 2, {0}, {{std::vector<uint8_t>(4, 0), 10}}, 30000, 30000);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {{"truncated PNG", truncatedPng},
                          {"truncated JPEG", truncatedJpeg},
                          {"random", random},
                          {"BMP", bmp},
                          {"SVG", svg},
                          {"huge GIF", hugeGif},
                          {"empty", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::GraphicsLog::clear();
        // The distance of c from the start of the array is its index. This works because c is a
        // reference into cases, and it gives each case a file of its own.
        fixtures::writeFile(bundleFile(std::string("bad_") + std::to_string(&c - cases) + ".png"), c.bytes);
        EXPECT_FALSE(UIImage::imageNamed("bad_" + std::to_string(&c - cases) + ".png"));
        // Checked before the animated loader runs, so the message is the one imageNamed left.
        EXPECT_FALSE(platform::GraphicsLog::lastMessage().empty());
        EXPECT_FALSE(UIImage::animatedImageWithGIFData(c.bytes));
    }
    platform::GraphicsLog::clear();
    EXPECT_FALSE(UIImage::imageNamed("no-such-picture"));
    // A missing file must be reported by name, since the caller sees nothing but a null image.
    EXPECT_NE(platform::GraphicsLog::lastMessage().find("no-such-picture"), std::string::npos);
}

TEST_F(UIImageTest, stretchableCornersStayExactAtEverySize) {
    // 9 x 9 points: four 4-point corners in their own colours, a one-point cross.
    auto source = render({9, 9}, 2, [](CGContext& c) {
        c.setFillColor(UIColor::whiteColor());
        c.fillRect(CGRectMake(0, 0, 9, 9));
        const std::pair<CGRect, UIColor> corners[] = {{CGRectMake(0, 0, 4, 4), UIColor::redColor()},
                                                      {CGRectMake(5, 0, 4, 4), UIColor::greenColor()},
                                                      {CGRectMake(0, 5, 4, 4), UIColor::blueColor()},
                                                      {CGRectMake(5, 5, 4, 4), UIColor::yellowColor()}};
        for (const auto& [rect, color] : corners) {
            c.setFillColor(color);
            c.fillRect(rect);
        }
    });
    // Left and top caps of 4 leave one stretching point, so the right and bottom caps come out as
    // 9 - 4 - 1 = 4.
    auto stretchable = source->stretchableImageWithLeftCapWidth(4, 4);
    EXPECT_EQ(stretchable->capInsets(), UIEdgeInsetsMake(4, 4, 4, 4));
    for (CGSize size : {CGSizeMake(9, 9), CGSizeMake(30, 12), CGSizeMake(100, 60)}) {
        SCOPED_TRACE(size.width);
        auto drawn = render(size, 2, [&](CGContext&) { stretchable->drawInRect({{0, 0}, size}); });
        int w = drawn->pixelWidth(), h = drawn->pixelHeight();
        // A 4-point corner is 8 pixels at scale 2, so offsets 0 and 7 are its outermost and
        // innermost pixels. At 30 points the picture is 60 pixels wide and the green corner starts
        // at 52, which is w - 1 - 7. Zero tolerance means that no blending with the white cross is
        // allowed.
        for (int d : {0, 7}) {
            expectColor(drawn->pixelAt(d, d), {255, 0, 0, 255});
            expectColor(drawn->pixelAt(w - 1 - d, d), {0, 255, 0, 255});
            expectColor(drawn->pixelAt(d, h - 1 - d), {0, 0, 255, 255});
            expectColor(drawn->pixelAt(w - 1 - d, h - 1 - d), {255, 255, 0, 255});
        }
        expectColor(drawn->pixelAt(w / 2, h / 2), {255, 255, 255, 255});
        // The middle of the top edge, two pixels down: it belongs to the cross, so the corner
        // colours must not stretch into it.
        expectColor(drawn->pixelAt(w / 2, 2), {255, 255, 255, 255});
    }
}

TEST_F(UIImageTest, capsThatMeetStretchTheirSeamWithoutAGap) {
    // A 20 x 10 point bar: red left half, blue right half, caps meeting a
    // point right of the middle and a point below it.
    auto bar = render({20, 10}, 2, [](CGContext& c) {
        c.setFillColor(UIColor::redColor());
        c.fillRect(CGRectMake(0, 0, 10, 10));
        c.setFillColor(UIColor::blueColor());
        c.fillRect(CGRectMake(10, 0, 10, 10));
    });
    for (auto mode : {UIImageResizingMode::Stretch, UIImageResizingMode::Tile}) {
        // The insets are top, left, bottom, right: 9 + 11 is the full width of 20 and 4 + 6 the
        // full height of 10, which leaves a middle of no size. The caps meet at x = 9, inside the
        // red half, so the points from 9 to 89 of the drawn bar must be filled with red.
        auto resizable = bar->resizableImageWithCapInsets(UIEdgeInsetsMake(4, 9, 6, 11), mode);
        auto drawn =
            render({100, 30}, 2, [&](CGContext&) { resizable->drawInRect(CGRectMake(0, 0, 100, 30)); });
        const int y = drawn->pixelHeight() / 2;
        // Checks alpha along the middle row, because a middle part that was skipped for being
        // empty would leave transparent pixels there.
        for (int x = 0; x < drawn->pixelWidth(); x += 7)
            EXPECT_EQ(drawn->pixelAt(x, y).a, 255) << "no gap at " << x;
        expectColor(drawn->pixelAt(2, 2), {255, 0, 0, 255});
        expectColor(drawn->pixelAt(drawn->pixelWidth() / 2, y), {255, 0, 0, 255});
        expectColor(drawn->pixelAt(drawn->pixelWidth() - 3, drawn->pixelHeight() - 3), {0, 0, 255, 255});
    }
}

TEST_F(UIImageTest, scaleCropAndResize) {
    auto sheet = render({20, 10}, 1, [](CGContext& c) {
        c.setFillColor(UIColor::redColor());
        c.fillRect(CGRectMake(0, 0, 10, 10));
        c.setFillColor(UIColor::blueColor());
        c.fillRect(CGRectMake(10, 0, 10, 10));
    });
    auto second = sheet->imageByCroppingToRect(CGRectMake(10, 0, 10, 10));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), CGSizeMake(10, 10));
    expectColor(second->pixelAt(0, 0), {0, 0, 255, 255});
    expectColor(second->pixelAt(9, 9), {0, 0, 255, 255});
    // The rectangle starts at 30 on a sheet 20 wide, so nothing overlaps and the result is null,
    // not an empty image.
    EXPECT_FALSE(sheet->imageByCroppingToRect(CGRectMake(30, 0, 5, 5)));

    // Changing the scale keeps the pixels and changes only the size in points: 20 x 10 pixels at
    // scale 2 measure 10 x 5.
    auto retina = sheet->imageWithScale(2);
    EXPECT_EQ(retina->size(), CGSizeMake(10, 5));
    EXPECT_EQ(retina->pixelWidth(), 20);

    // The width doubles while the height halves, so the proportions are not kept. Columns 5 and 35
    // stay clear of the softened edge around 20.
    auto resized = sheet->imageScaledToSize({40, 5});
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->pixelWidth(), 40);
    EXPECT_EQ(resized->pixelHeight(), 5);
    expectColor(resized->pixelAt(5, 2), {255, 0, 0, 255});
    expectColor(resized->pixelAt(35, 2), {0, 0, 255, 255});
}

TEST_F(UIImageTest, blurSpreadsAnEdgeOverTheRadiusAndKeepsTheTotal) {
    auto square = render({100, 100}, 1, [](CGContext& c) {
        c.setFillColor(UIColor::whiteColor());
        // The square stays 30 pixels from every border, more than the radius, so the blur pushes
        // no alpha off the image and the totals can be compared.
        c.fillRect(CGRectMake(30, 30, 40, 40));
    });
    const int radius = 9;
    auto blurred = square->imageByBlurring(radius);
    ASSERT_TRUE(blurred);
    auto totalAlpha = [](const UIImage& image) {
        long total = 0;
        for (int y = 0; y < image.pixelHeight(); ++y)
            for (int x = 0; x < image.pixelWidth(); ++x)
                total += image.pixelAt(x, y).a;
        return total;
    };
    EXPECT_NEAR(double(totalAlpha(*blurred)), double(totalAlpha(*square)), 0.01 * totalAlpha(*square));
    // With a reach of 9, pixel 20 sees columns 11 to 29, all clear, and pixel 39 sees 30 to 48,
    // all white. Pixel 30 sees 21 to 39, of which 10 in 19 are white: an even average would give
    // about 134, hence the loose bounds of 80 and 180.
    EXPECT_EQ(blurred->pixelAt(30 - radius - 1, 50).a, 0);
    EXPECT_EQ(blurred->pixelAt(30 + radius, 50).a, 255);
    EXPECT_GT(blurred->pixelAt(30, 50).a, 80);
    EXPECT_LT(blurred->pixelAt(30, 50).a, 180);
    EXPECT_GT(blurred->pixelAt(30 - radius / 2, 50).a, 0);
}

TEST_F(UIImageTest, patternColourTilesTheImage) {
    auto tile = render({2, 1}, 1, [](CGContext& c) {
        c.setFillColor(UIColor::redColor());
        c.fillRect(CGRectMake(0, 0, 1, 1));
        c.setFillColor(UIColor::blueColor());
        c.fillRect(CGRectMake(1, 0, 1, 1));
    });
    auto filled = render({6, 1}, 1, [&](CGContext& c) {
        c.setFillColor(UIColor::colorWithPatternImage(tile));
        c.fillRect(CGRectMake(0, 0, 6, 1));
    });
    // The tile is a red and a blue pixel, so in the filled strip even columns are red and odd ones
    // blue, starting at the left edge.
    for (int x = 0; x < 6; ++x)
        expectColor(filled->pixelAt(x, 0), x % 2 ? RGBA8{0, 0, 255, 255} : RGBA8{255, 0, 0, 255});
}

// A picture drawn scaled frame after frame is resampled once and then
// copied, a stretched one composed once: the copy must give the pixels the
// first, filtered draw gave, for an enlargement and a reduction, off the
// pixel grid, inside a translucent (grouped) paint, and where the first draw
// filtered only the part a clip showed.
TEST_F(UIImageTest, aScaledPictureDrawnAgainGivesTheSamePixels) {
    auto picture = render({40, 30}, 1, [](CGContext& c) {
        // Eight bars of different hue, 5 points wide, step through three rows and leave the rest
        // transparent, so filtering has both colour edges and alpha edges to get wrong.
        for (int i = 0; i < 8; ++i) {
            c.setFillColor(UIColor::colorWithHue(i / 8.0, 0.7, 0.9, 1));
            c.fillRect(CGRectMake(i * 5, (i % 3) * 10, 5, 10));
        }
    });
    auto plate =
        picture->resizableImageWithCapInsets(UIEdgeInsetsMake(8, 12, 8, 12), UIImageResizingMode::Stretch);
    struct Case {
        const char* name;
        CGRect rect;
        double alpha;
        bool stretched;
        std::optional<CGRect> clip;
    };
    // The target has two pixels to a point, so a rectangle at 4.5 starts on whole pixel 9, while
    // one at 3.3 starts at 6.6 and needs filtering at its borders.
    const Case cases[] = {
        {"enlarged", CGRectMake(3, 4.5, 70, 52.5), 1, false, {}},
        {"reduced", CGRectMake(10, 10, 20, 15), 1, false, {}},
        {"off the pixel grid", CGRectMake(3.3, 4.7, 33.1, 24.9), 1, false, {}},
        {"translucent", CGRectMake(0, 0, 60, 45), 0.5, false, {}},
        {"stretched", CGRectMake(3, 4.5, 70, 20), 1, true, {}},
        {"stretched off the grid, translucent", CGRectMake(3.3, 4.7, 50.1, 30.9), 0.5, true, {}},
        {"enlarged, shown in part", CGRectMake(-20.3, -10.6, 140.2, 105.1), 1, false,
         CGRectMake(13.5, 9.25, 31, 27)},
        {"reduced, shown in part", CGRectMake(2.6, 3.1, 14.3, 10.9), 0.5, false, CGRectMake(5.5, 4.5, 7, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call draws into a new target but from the same picture or plate, so whatever the
        // source image keeps from one draw is there for the next.
        auto draw = [&] {
            return render({80, 64}, 2, [&](CGContext& context) {
                context.setAlpha(c.alpha);
                if (c.clip)
                    context.clipToRect(*c.clip);
                (c.stretched ? plate : picture)->drawInRect(c.rect);
            });
        };
        auto first = draw();
        // Two repeats, so that a draw which follows another repeat is compared with the first one
        // as well.
        for (int repeat = 1; repeat <= 2; ++repeat) {
            auto later = draw();
            int differing = 0;
            for (int y = 0; y < first->pixelHeight(); ++y)
                for (int x = 0; x < first->pixelWidth(); ++x) {
                    RGBA8 a = first->pixelAt(x, y), b = later->pixelAt(x, y);
                    // The comparison adds 0 or 1, so a pixel counts once however many channels
                    // differ, and the case reports one number instead of a failure for each pixel.
                    differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
                }
            EXPECT_EQ(differing, 0) << "drawn again " << repeat << " time(s)";
        }
    }
}

} // namespace
