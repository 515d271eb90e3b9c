/*
 * Shows the picture and animation views one by one in a bare window, with generated artwork in
 * place of real pictures and no service behind them. Each builder creates its view, adds it to the
 * window and leaves it there; the animated ones are only started, and the time given to the scene
 * decides how far they get. Random effects are seeded anew in each build so that they repeat. The
 * image picker takes its pictures from a temporary album folder, which must be complete before the
 * picker is created.
 */
#include "PictureKitScenes.h"

#include "ui/Common/Category/UIImagePickerController+Extened.h"
#include "ui/Common/Category/UINavigationBar+CustomImage.h"
#include "ui/Common/VLAnimation/VLEmitterLayer.h"
#include "ui/Common/VLAnimation/VLRandomSource.h"
#include "ui/Common/Views/CycleScrollView.h"
#include "ui/Common/Views/JxFaceView.h"
#include "ui/Common/Views/VLActionSheet.h"
#include "ui/Common/Views/VLImageDisplayView.h"
#include "ui/Common/Views/VLPicturePickerView.h"
#include "ui/Common/Views/VLWebImageView.h"

#include "base/category/UIImage+Extended.h"
#include "devservice/content/PictureWriter.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageCoder.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIWindow.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

// Goes through real PNG bytes and the image decoder, as a loaded picture would. The string holding
// the bytes must stay alive until the decoding call returns.
std::shared_ptr<UIImage> artwork(int width, int height, uint32_t seed) {
    std::string png = content::PictureWriter::png(width, height, seed);
    return UIImage::imageWithData(reinterpret_cast<const uint8_t*>(png.data()), png.size());
}

// The seeds are 7 apart and start at 3, so five pictures use 3, 10, 17, 24 and 31 and none is
// repeated.
VLPictureList artworks(int count, int width, int height) {
    VLPictureList list;
    for (int i = 0; i < count; ++i)
        list.emplace_back(artwork(width, height, static_cast<uint32_t>(i * 7 + 3)));
    return list;
}

void caption(UIWindow& window, CGRect frame, const std::string& text) {
    auto label = std::make_shared<UILabel>(frame);
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextColor(UIColor::darkGrayColor());
    label->setText(text);
    window.addSubview(label);
}

void buildWebImageViews(UIWindow& window) {
    window.setBackgroundColor(UIColor::colorWithWhite(0.9, 1));
    const std::string address = "http://image.lyrano.test/head/screenshot.jpg";
    std::string bytes = content::PictureWriter::jpeg(200, 200, 42);
    // Stored under the same address that the view is given below, and before it is given, so the
    // view finds its picture in the cache instead of asking the network.
    platform::WebImageCache::sharedImageCache().storeImage(platform::WebImageCoder::decode(bytes), bytes,
                                                           address, true, false);
    caption(window, CGRectMake(20, 60, 160, 20), "缓存中的头像");
    auto cached = std::make_shared<VLWebImageView>(CGRectMake(20, 90, 120, 120));
    window.addSubview(cached);
    cached->sd_setImageWithURL(address);
    caption(window, CGRectMake(190, 60, 160, 20), "加载中的默认图");
    // This view is never given an address, so it keeps its placeholder and looks like one that is
    // still loading.
    auto waiting = std::make_shared<VLWebImageView>(CGRectMake(190, 90, 120, 120));
    waiting->setPlaceholder(imageFromCacheWithName("defaultImage"));
    window.addSubview(waiting);
}

void buildBanner(UIWindow& window) {
    const double width = window.bounds().size.width;
    auto pictures = artworks(5, 640, 250);
    auto banner = std::make_shared<CycleScrollView>(CGRectMake(0, 0, width, width * 0.4),
                                                    CycleScrollView::kHorizontal, &pictures);
    // Moves the banner from the origin to 64 points below the top edge. At a width of 320 it is
    // 128 points high.
    banner->setFrame(CGRectMake(0, 64, width, width * 0.4));
    // Turned off so that the banner does not leave the chosen page while time passes. Pages count
    // from 0, so index 2 is the third of the five.
    banner->setIsAutoScroll(false);
    banner->scrollToPageWithIndex(2);
    window.addSubview(banner);
    VLPictureList none;
    auto empty = std::make_shared<CycleScrollView>(CGRectMake(0, 0, width, width * 0.25),
                                                   CycleScrollView::kHorizontal, &none);
    // Sits 20 points below the first banner: at a width of 320 it begins at 64 + 128 + 20 = 212
    // and is 80 points high.
    empty->setFrame(CGRectMake(0, 64 + width * 0.4 + 20, width, width * 0.25));
    window.addSubview(empty);
}

void buildSlideShow(UIWindow& window) {
    window.setBackgroundColor(UIColor::blackColor());
    // Seeded before the view is created and started, so that every random choice it makes falls
    // the same way in each run.
    VLRandomSource::shared().seed(5);
    const double width = window.bounds().size.width;
    auto show = std::make_shared<VLImageDisplayView>(CGRectMake(0, 64, width, 240), artworks(4, 400, 300),
                                                     "月光下的港湾", "Lyra 演唱");
    window.addSubview(show);
    show->start();
}

// Returns a builder that keeps its own copy of the type, because it is called long after this
// function has returned. Seeding happens inside it, so running other scenes first does not change
// the stars.
std::function<void(UIWindow&)> emitterScene(unsigned type) {
    return [type](UIWindow& window) {
        window.setBackgroundColor(UIColor::colorWithRed(0.1, 0.06, 0.2, 1));
        VLRandomSource::shared().seed(3);
        auto layer = std::make_shared<VLEmitterLayer>(type);
        layer->setFrame(window.bounds());
        window.layer()->addSublayer(layer);
        // Type 0 has to be switched on and told its height, here the middle of the window. The
        // other types get no such call.
        if (type == 0)
            layer->showEmitterCells(true, window.bounds().size.height * 0.5);
    };
}

void buildActionSheet(UIWindow& window) {
    window.setBackgroundColor(UIColor::whiteColor());
    caption(window, CGRectMake(20, 80, 300, 20), "分享这首作品");
    auto sheet = std::make_shared<VLActionSheet>(CGRectZero, 3);
    // Pictures and titles are paired by position, so both lists must keep the same length, seven
    // here; a new entry has to go into both.
    sheet->setContentWithImageArray(
        {"close_ad", "close_X", "emoji_1", "defaultImage", "pictureBackground", "faceDelete", "face_12"},
        {"微信好友", "朋友圈", "QQ", "QQ空间", "新浪微博", "复制链接", "举报"});
    sheet->setHintText("分享成功后可获得 10 金币奖励");
    // Getting a shared pointer this way requires that the window is itself owned by one; a window
    // on the stack would make this throw.
    sheet->showInView(std::static_pointer_cast<UIView>(window.shared_from_this()));
}

void buildFacePanel(UIWindow& window) {
    window.setBackgroundColor(UIColor::whiteColor());
    // The face table is loaded before the panel is created, so the faces are there when the panel
    // lays out its pages.
    EmojiLabel::reloadFaceTable();
    auto panel = std::make_shared<JxFaceView>();
    // Placed by its fixed height against the lower edge, where a keyboard would be, over the full
    // width.
    panel->setFrame(CGRectMake(0, window.bounds().size.height - JxFaceView::kHeight,
                               window.bounds().size.width, JxFaceView::kHeight));
    window.addSubview(panel);
}

void buildPicturePicker(UIWindow& window) {
    window.setBackgroundColor(UIColor::colorWithWhite(0.95, 1));
    caption(window, CGRectMake(20, 80, 300, 20), "添加图片（最多 5 张）");
    auto picker = std::make_shared<VLPicturePickerView>(CGRectMake(0, 110, window.bounds().size.width, 88));
    window.addSubview(picker);
    // Pictures go in one by one, as if the user had chosen them; the seeds 1, 12 and 23 make them
    // differ.
    for (int i = 0; i < 3; ++i)
        picker->addImage(artwork(120, 120, static_cast<uint32_t>(i * 11 + 1)));
    picker->reLoad(picker->maxImagesNum() + 1);
}

// The app's one-picture picker as the family form opens it, over an album
// folder of that many pictures; with crop, the first one chosen for cropping.
void buildImagePicker(UIWindow& window, int pictures, bool crop) {
    installNavigationBarCustomImage();
    // The process number keeps runs side by side apart, and the count separates the empty album
    // from the full one. The plain and the crop scene share a name, which is why the folder is
    // emptied first.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("lyrano-scene-album-" + std::to_string(::getpid()) + "-" + std::to_string(pictures));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the picker reads them. Binary mode keeps the PNG bytes unchanged.
    for (int i = 0; i < pictures; ++i)
        std::ofstream(folder / ("p" + std::to_string(i) + ".png"), std::ios::binary)
            << content::PictureWriter::png(320, 240, static_cast<uint32_t>(i * 13 + 5));
    // Must be set before the picker is created. The last argument replaces the value of an earlier
    // scene, and the variable stays set afterwards.
    setenv("LYRANO_PICTURES", folder.c_str(), 1);
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setAllowsEditing(true);
    updateNavgationBarUI(*picker);
    window.setRootViewController(picker);
    // Forces the view to load and lay out, since the lookup below takes the first subview and
    // would have none to take otherwise.
    picker->view()->layoutIfNeeded();
    auto grid = std::dynamic_pointer_cast<platform::PictureGridView>(
        picker->topViewController()->view()->subviews().front());
    // Taps the first picture through the grid's own callback, which leads to the crop screen. If
    // the grid was not found, has no callback or holds no picture, the album simply stays in view.
    if (crop && grid && grid->onTap && grid->count() > 0)
        grid->onTap(0);
}

} // namespace

// Making the list runs no builder. emitterScene is called here, but it only returns a function for
// later. Where a description names a time, the scene needs it, because the builder itself only
// starts the animation.
std::vector<ScreenshotScenes::Scene> pictureKitScenes() {
    return {
        {"web-image-view", "web image views: a cached head picture and the default picture while loading",
         buildWebImageViews},
        {"banner", "banner of five pictures at page 3 with its dots, and an empty banner's live background",
         buildBanner},
        {"slide-show",
         "a work's slide show of four pictures; time picks the phase (0 load, 4 open, 10 run, 18 turn, 23 "
         "mosaic)",
         buildSlideShow},
        {"emitter-sparks", "the sing screen's sparks at mid height; time lets them fly", emitterScene(0)},
        {"emitter-blinking", "blinking stars over the whole screen; time lets them appear", emitterScene(1)},
        {"emitter-falling", "falling stars from the top right; time lets them fall", emitterScene(2)},
        {"action-sheet", "share sheet of seven items with a hint, over the dimmed screen; use time 1",
         buildActionSheet},
        {"face-panel", "face keyboard with its page dots and send button", buildFacePanel},
        {"picture-picker", "picture strip of three pictures behind the add button", buildPicturePicker},
        {"image-picker-empty", "the one-picture picker over an empty album",
         [](UIWindow& window) { buildImagePicker(window, 0, false); }},
        {"image-picker", "the one-picture picker over an album of six pictures",
         [](UIWindow& window) { buildImagePicker(window, 6, false); }},
        {"image-picker-crop", "the picker's crop screen with the first picture chosen; use --at 1",
         [](UIWindow& window) { buildImagePicker(window, 6, true); }},
    };
}
