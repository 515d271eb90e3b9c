#include "UiTest.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Layers with a rounded mask or a shadow are put on the screen from pixels
// kept while their tree stays the same; see-through layers are drawn in
// groups no larger than what they draw.
class LayerRasterCopyTest : public UiTest {
protected:
    std::shared_ptr<UIImage> solidImage(UIColor color) {
        UIGraphicsBeginImageContextWithOptions(CGSizeMake(20, 20), true, 0);
        UIGraphicsGetCurrentContext()->setFillColor(color);
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, 20, 20));
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }
    std::vector<RGBA8> screenPixels() {
        auto image = frame();
        std::vector<RGBA8> pixels;
        for (int y = 0; y < image->pixelHeight(); ++y)
            for (int x = 0; x < image->pixelWidth(); ++x)
                pixels.push_back(image->pixelAt(x, y));
        return pixels;
    }
    static int differing(const std::vector<RGBA8>& a, const std::vector<RGBA8>& b) {
        int count = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b || a[i].a != b[i].a)
                ++count;
        return count + static_cast<int>(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
    }
};

TEST_F(LayerRasterCopyTest, keptPixelsFollowEveryChangeInTheTreeBelow) {
    auto card = coloredView(CGRectMake(20, 20, 120, 120), UIColor::redColor());
    card->layer()->setCornerRadius(12);
    card->layer()->setMasksToBounds(true);
    auto inner = coloredView(CGRectMake(10, 10, 60, 60), UIColor::blueColor());
    auto deepest = coloredView(CGRectMake(10, 10, 20, 20), UIColor::greenColor());
    auto picture = std::make_shared<UIImageView>(CGRectMake(80, 80, 30, 30));
    picture->setImage(solidImage(UIColor::blueColor()));
    inner->addSubview(deepest);
    card->addSubview(inner);
    card->addSubview(picture);
    window->addSubview(card);
    // Two frames, so that the second is drawn from the kept pixels.
    expectColor(at(45, 45), kGreen);
    expectColor(at(45, 45), kGreen);
    struct Change {
        const char* what;
        std::function<void()> change;
        CGPoint point;
        RGBA8 shown;
    };
    const Change changes[] = {
        {"a deep view's colour",
         [&] { deepest->setBackgroundColor(UIColor::blackColor()); },
         {45, 45},
         kBlack},
        {"a deep view hidden", [&] { deepest->setHidden(true); }, {45, 45}, kBlue},
        {"a view moved inside", [&] { inner->setFrame(CGRectMake(40, 10, 60, 60)); }, {45, 45}, kRed},
        {"a picture replaced",
         [&] { picture->setImage(solidImage(UIColor::greenColor())); },
         {115, 115},
         kGreen},
        {"a view removed", [&] { inner->removeFromSuperview(); }, {75, 45}, kRed},
        {"a view added",
         [&] { card->addSubview(coloredView(CGRectMake(0, 0, 40, 40), UIColor::blueColor())); },
         {45, 45},
         kBlue},
        {"its own colour", [&] { card->setBackgroundColor(UIColor::greenColor()); }, {75, 45}, kGreen},
    };
    for (const auto& [what, change, point, shown] : changes) {
        SCOPED_TRACE(what);
        change();
        expectColor(at(point.x, point.y), shown);
        expectColor(at(point.x, point.y), shown);
    }
}

// A kept copy put at a new place (a scroll by whole pixels reuses it; one by
// half a pixel draws it anew) shows exactly what drawing the tree afresh there shows.
TEST_F(LayerRasterCopyTest, keptPixelsMovedWithTheirParentMatchAFreshDrawing) {
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    scroll->setContentSize(CGSizeMake(320, 1000));
    window->addSubview(scroll);
    auto avatar = std::make_shared<UIImageView>(CGRectMake(30.25, 100.5, 44, 44.25));
    avatar->setImage(solidImage(UIColor::blueColor()));
    avatar->layer()->setCornerRadius(22);
    avatar->layer()->setMasksToBounds(true);
    auto card = coloredView(CGRectMake(100, 200, 150, 80), UIColor::whiteColor());
    card->layer()->setShadowOpacity(0.6);
    card->layer()->setShadowRadius(5);
    card->layer()->setShadowOffset({0, 3});
    auto label = coloredView(CGRectMake(10, 10, 60, 20), UIColor::redColor());
    label->setAlpha(0.5);
    card->addSubview(label);
    scroll->addSubview(avatar);
    scroll->addSubview(card);
    for (double y : {0.0, 7.0, 70.0, 70.25, 3.5}) {
        SCOPED_TRACE("offset " + std::to_string(y));
        scroll->setContentOffset(CGPointMake(0, y));
        frame();
        auto kept = screenPixels();
        // A change to nothing still marks the trees changed: the next frame draws them afresh.
        avatar->setBackgroundColor(std::nullopt);
        card->setBackgroundColor(UIColor::whiteColor());
        EXPECT_EQ(differing(kept, screenPixels()), 0);
    }
    // The kept layer itself moved (a drag): by whole pixels, then by a quarter point.
    for (CGPoint centre : {CGPointMake(190, 250), CGPointMake(193, 247), CGPointMake(193.25, 247)}) {
        SCOPED_TRACE("centre " + std::to_string(centre.x));
        card->setCenter(centre);
        frame();
        auto kept = screenPixels();
        card->setBackgroundColor(UIColor::whiteColor());
        EXPECT_EQ(differing(kept, screenPixels()), 0);
    }
}

TEST_F(LayerRasterCopyTest, seeThroughLayersBlendWhatTheyDrawAndNothingMore) {
    auto dimming = coloredView(CGRectMake(0, 0, 200, 200), UIColor::blackColor());
    dimming->setAlpha(0.3);
    auto rounded = coloredView(CGRectMake(220, 20, 80, 80), UIColor::blackColor());
    rounded->layer()->setCornerRadius(40);
    rounded->setAlpha(0.5);
    // A see-through view whose child stands outside its bounds.
    auto faded = coloredView(CGRectMake(20, 300, 40, 40), UIColor::redColor());
    faded->addSubview(coloredView(CGRectMake(100, 0, 40, 40), UIColor::blueColor()));
    faded->setAlpha(0.5);
    for (auto& view : {dimming, rounded, faded})
        window->addSubview(view);
    expectColor(at(100, 100), {179, 179, 179, 255}, 1);
    expectColor(at(260, 60), {128, 128, 128, 255}, 1);
    expectColor(at(222, 22), kWhite, 1);
    expectColor(at(40, 320), {255, 128, 128, 255}, 1);
    expectColor(at(140, 320), {128, 128, 255, 255}, 1);
    expectColor(at(90, 320), kWhite, 0);
}

} // namespace
