/*
 * Keeps the catalogue of scenes, each a name, a description and a function that fills a window,
 * and finds them by name. The list is built on first use, from the scenes named here followed by
 * those that the other scene functions return, and then stays unchanged, so pointers into it
 * remain good. The builders here place their views by hand: widths mostly follow the window while
 * vertical positions are fixed, so adding a view means finding free height for it. They share two
 * helpers, one for a drawn picture and one for a label.
 */
#include "ScreenshotScenes.h"

#include "AccountScenes.h"
#include "CommonKitScenes.h"
#include "ControlKitScenes.h"
#include "ControllerScenes.h"
#include "DiscoveryScenes.h"
#include "FamilyAdminScenes.h"
#include "FamilyScenes.h"
#include "FamilyScreenScenes.h"
#include "FamilyTabScenes.h"
#include "GiftsScenes.h"
#include "HomePageScenes.h"
#include "LaunchScenes.h"
#include "LiveIndexScenes.h"
#include "LiveScenes.h"
#include "LiveStandInScenes.h"
#include "MessagesScenes.h"
#include "NearbyScenes.h"
#include "NoticeScenes.h"
#include "OwnWorksScenes.h"
#include "PictureKitScenes.h"
#include "PlayCentreActionScenes.h"
#include "PlayCentreCommentScenes.h"
#include "PlayCentreScenes.h"
#include "PlayCentreShareScenes.h"
#include "RankScenes.h"
#include "SettingScenes.h"
#include "ShellScenes.h"
#include "SingScenes.h"
#include "SongsScenes.h"
#include "SquareScenes.h"
#include "UploadScenes.h"
#include "WebScenes.h"
#include "WorksScenes.h"

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CAEmitterLayer.h"
#include "platform/ui/CAGradientLayer.h"
#include "platform/ui/KeyboardPresenter.h"
#include "platform/ui/RichTextLabel.h"
#include "platform/ui/StripedProgressBar.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPageControl.h"
#include "platform/ui/UISegmentedControl.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIToolbar.h"
#include "platform/ui/UIWindow.h"

#include <cmath>

namespace {

// Draws a coloured circle with a white centre. For a side of 48 the centre starts at 14.4 and is
// 19.2 wide, which leaves a ring 14.4 thick; a white disc comes out plain.
std::shared_ptr<UIImage> disc(UIColor color, double side) {
    // The context is not opaque, so the corners around the circle stay transparent. A scale of 0
    // stands for the main screen's scale, which render() sets before it builds the scene.
    UIGraphicsBeginImageContextWithOptions({side, side}, false, 0);
    CGContext* c = UIGraphicsGetCurrentContext();
    c->setFillColor(color);
    c->fillEllipseInRect(CGRectMake(0, 0, side, side));
    c->setFillColor(UIColor::whiteColor());
    c->fillEllipseInRect(CGRectMake(side * 0.3, side * 0.3, side * 0.4, side * 0.4));
    // The image has to be taken while the context is still current; ending the context afterwards
    // gives drawing back to the one before it.
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    return image;
}

// Makes a label that the caller still has to add to a view; further settings such as alignment or
// line count are made on the returned object.
std::shared_ptr<UILabel> label(CGRect frame, const std::string& text, double size,
                               UIColor color = UIColor::blackColor()) {
    auto l = std::make_shared<UILabel>(frame);
    l->setFont(UIFont::systemFontOfSize(size));
    l->setTextColor(color);
    l->setText(text);
    return l;
}

// One of each kind of view this toolkit draws.
void buildGallery(UIWindow& window) {
    double width = window.bounds().size.width;
    auto gradient = CAGradientLayer::layer();
    gradient->setFrame(CGRectMake(0, 0, width, 64));
    gradient->setColors(
        {UIColor::colorWithRed(0.93, 0.25, 0.35, 1), UIColor::colorWithRed(0.98, 0.55, 0.3, 1)});
    // Start and end are fractions of the layer's size; with the same y in both, the colours run
    // straight from left to right.
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    // Goes in before the title, which is then drawn on top of it.
    window.layer()->addSublayer(gradient);
    auto title = label(CGRectMake(0, 20, width, 44), "视图一览 Gallery", 18, UIColor::whiteColor());
    title->setTextAlignment(NSTextAlignment::Center);
    title->setShadowColor(UIColor::colorWithWhite(0, 0.4));
    title->setShadowOffset({0, 1});
    window.addSubview(title);

    const UIColor colors[] = {UIColor::colorWithRed(0.2, 0.6, 0.9, 1),
                              UIColor::colorWithRed(0.3, 0.8, 0.5, 1),
                              UIColor::colorWithRed(0.95, 0.75, 0.2, 1)};
    for (int i = 0; i < 3; ++i) {
        // Each box takes a third of the width between the 20-point margins, less a 10-point gap.
        // At a width of 375 the boxes start at 20, 131.67 and 243.33 and are 101.67 wide.
        auto box =
            std::make_shared<UIView>(CGRectMake(20 + i * (width - 40) / 3, 84, (width - 40) / 3 - 10, 70));
        box->setBackgroundColor(colors[i]);
        // The radii are 0, 10 and 20, so the first box keeps square corners.
        box->layer()->setCornerRadius(i * 10);
        if (i == 1) {
            box->layer()->setBorderWidth(3);
            box->layer()->setBorderColor(UIColor::colorWithWhite(0.2, 1));
        }
        // The shadow falls outside the box's bounds, so clipping this box would cut it off.
        if (i == 2) {
            box->layer()->setShadowOpacity(0.5);
            box->layer()->setShadowOffset({3, 3});
            box->layer()->setShadowRadius(4);
        }
        window.addSubview(box);
    }

    auto lines =
        label(CGRectMake(20, 170, width - 40, 66),
              "多行文字会按词折行，超出的部分在最后一行的末尾截断，就像这一段这么长的说明文字一样。", 15);
    lines->setNumberOfLines(3);
    window.addSubview(lines);

    auto rich = std::make_shared<RichTextLabel>(CGRectMake(20, 246, width - 40, 50));
    // The markup gives one word its own colour and size and makes another a link, so a single
    // label shows three looks of text.
    rich->setText(
        "送给<font color='#E8394F' size=18>小红</font>一束花，<a href='lyrano://gift'>查看礼物</a>");
    window.addSubview(rich);

    for (int i = 0; i < 4; ++i) {
        // Four pictures share three colours: i % 3 gives 0, 1, 2, 0. Without the remainder the
        // last index would run past the end of the array.
        auto picture = std::make_shared<UIImageView>(disc(colors[i % 3], 48));
        picture->setFrame(CGRectMake(20 + i * 60, 306, 48, 48));
        window.addSubview(picture);
    }

    auto turned = std::make_shared<UIView>(CGRectMake(width - 90, 306, 60, 60));
    turned->setBackgroundColor(UIColor::colorWithRed(0.55, 0.35, 0.85, 1));
    // An eighth of pi is 22.5 degrees, turned about the view's centre. The frame is given before
    // the transform, since a turned view's frame is only the box around it.
    turned->setTransform(CGAffineTransformMakeRotation(M_PI / 8));
    window.addSubview(turned);

    auto emitterHost = std::make_shared<UIView>(CGRectMake(0, 380, width, 200));
    emitterHost->setBackgroundColor(UIColor::colorWithWhite(0.1, 1));
    // At 120 points a second for 2 seconds a spark travels about 240 points, more than the 190
    // above the emitter, so without clipping sparks would be drawn over the views higher up.
    emitterHost->setClipsToBounds(true);
    auto emitter = CAEmitterLayer::layer();
    emitter->setFrame(emitterHost->bounds());
    emitter->setEmitterPosition({width / 2, 190});
    // The line is centred on the emitter position and is half the window wide: at a width of 375
    // it runs from 93.75 to 281.25.
    emitter->setEmitterSize({width / 2, 2});
    emitter->setEmitterShape(kCAEmitterLayerLine);
    // Overlapping sparks add up to a brighter colour, which needs the dark background of the host
    // to show.
    emitter->setRenderMode(kCAEmitterLayerAdditive);
    // A fixed seed keeps the random spread the same from run to run, so that shots taken at the
    // same moment can be compared.
    emitter->setSeed(42);
    auto spark = CAEmitterCell::emitterCell();
    spark->name = "cell1";
    // The picture is white because the cell's colour is multiplied into it; a coloured picture
    // would change the tint.
    spark->contents = disc(UIColor::whiteColor(), 8);
    // With 40 births a second and a life of 2 seconds the number of sparks levels off at about 80.
    // A shot taken earlier than that shows fewer.
    spark->birthRate = 40;
    spark->lifetime = 2;
    spark->velocity = 120;
    spark->velocityRange = 40;
    // Up, as y grows downwards; the emission range then spreads the sparks around that direction.
    spark->emissionLongitude = -M_PI / 2;
    spark->emissionRange = 0.4;
    // Over the 2 seconds of life the opacity falls by 0.8, so a spark that starts fully opaque
    // still has 0.2 left when it disappears.
    spark->alphaSpeed = -0.4;
    spark->color = UIColor::colorWithRed(1, 0.6, 0.2, 1);
    spark->greenRange = 0.3;
    emitter->setEmitterCells({spark});
    emitterHost->layer()->addSublayer(emitter);
    window.addSubview(emitterHost);

    auto footer = label(CGRectMake(20, 590, width - 40, 30), "Lyrano · 375 × 667 @2", 12,
                        UIColor::colorWithWhite(0.4, 1));
    footer->setTextAlignment(NSTextAlignment::Right);
    window.addSubview(footer);
}

// One of each control, in its usual state.
void buildControls(UIWindow& window) {
    double width = window.bounds().size.width;
    window.addSubview(label(CGRectMake(20, 20, width - 40, 30), "控件 Controls", 18));
    auto button = std::make_shared<UIButton>(CGRectMake(20, 70, 150, 40));
    button->setBackgroundColor(UIColor::colorWithRed(0.93, 0.25, 0.35, 1));
    button->setTitle("开始演唱", UIControlStateNormal);
    window.addSubview(button);
    auto segments = std::make_shared<UISegmentedControl>(std::vector<std::string>{"日榜", "周榜", "月榜"});
    segments->setFrame(CGRectMake(20, 130, width - 40, 30));
    segments->setSelectedSegmentIndex(1);
    window.addSubview(segments);
    auto slider = std::make_shared<UISlider>(CGRectMake(20, 180, width - 40, 40));
    slider->setValue(0.6);
    window.addSubview(slider);
    // Only the origin counts here: a switch has a fixed size of its own, as in UIKit.
    auto toggle = std::make_shared<UISwitch>(CGRectMake(20, 240, 0, 0));
    toggle->setOn(true);
    window.addSubview(toggle);
    auto spinner = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    spinner->setCenter({120, 255});
    // A spinner that is not running hides itself by default, so it has to be started to appear in
    // the shot.
    spinner->startAnimating();
    window.addSubview(spinner);
    auto pages = std::make_shared<UIPageControl>(CGRectMake(0, 290, width, 37));
    pages->setNumberOfPages(4);
    // The dots are white by default and would be lost on the white window that render() provides,
    // hence the two greys.
    pages->setPageIndicatorTintColor(UIColor::lightGrayColor());
    pages->setCurrentPageIndicatorTintColor(UIColor::darkGrayColor());
    window.addSubview(pages);
    auto bar = std::make_shared<StripedProgressBar>(CGRectMake(20, 350, width - 40, 20));
    // The caption is given as text beside the fraction, so a change to one needs the same change
    // to the other.
    bar->setFraction(0.42);
    bar->setCaption("42%");
    window.addSubview(bar);
    // The dark translucent panel look over a coloured strip that shows through it.
    auto strip = std::make_shared<UIView>(CGRectMake(0, 400, width, 30));
    strip->setBackgroundColor(UIColor::colorWithRed(0.93, 0.25, 0.35, 1));
    window.addSubview(strip);
    // The panel begins at 410 and the strip ends at 430, so the strip lies under the panel's top
    // 20 points only and the rest of the panel is over the window's own background. It is added
    // after the strip so as to lie above it.
    auto panel = std::make_shared<UIToolbar>(CGRectMake(10, 410, width - 20, 60));
    panel->setBarStyle(UIBarStyle::BlackTranslucent);
    panel->layer()->setCornerRadius(7);
    // Needed for the rounded corners to cut the bar's background as well.
    panel->setClipsToBounds(true);
    // The position is relative to the panel: 18 points above and below a 24-point label centre it
    // in the height of 60.
    panel->addSubview(label(CGRectMake(20, 18, width - 60, 24), "伴奏音量", 14, UIColor::whiteColor()));
    window.addSubview(panel);
    window.addSubview(std::make_shared<UIToolbar>(CGRectMake(0, 490, width, UIToolbar::kHeight)));
}

// A contacts-like list: titled sections, subtitle cells with a picture and a
// disclosure mark, and the section index.
class SceneTableSource : public UITableViewDataSource, public UITableViewDelegate {
public:
    // The numbering, the hues, the header letters and the index titles below all rest on four
    // sections of six rows, so these counts cannot be changed alone.
    long numberOfSectionsInTableView(UITableView&) override { return 4; }
    long numberOfRowsInSection(UITableView&, long) override { return 6; }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, NSIndexPath path) override {
        // Relies on buildTable() having registered a maker for this identifier, which lets the
        // table create a cell when none is free for reuse. A reused cell still carries another
        // row's content, so the text, picture and accessory are set on each call.
        auto cell = table.dequeueReusableCellWithIdentifier("song");
        static const char* const songs[] = {"月亮代表我的心", "甜蜜蜜",   "Lyrics of the night",
                                            "小幸运",         "平凡之路", "后来"};
        cell->textLabel()->setText(songs[path.row % 6]);
        // The number runs on across sections while the count depends on the row alone: section 2,
        // row 3 is number 2 * 6 + 3 + 1 = 16, with 1200 - 3 * 37 = 1089.
        cell->detailTextLabel()->setText("第 " + std::to_string(path.section * 6 + path.row + 1) +
                                         " 首 · 已唱 " + std::to_string(1200 - path.row * 37) + " 次");
        // The running row index over 24 spreads the hues from 0 to 23/24, so no two rows share a
        // colour; section 1, row 0 gets 6 / 24 = 0.25.
        cell->imageView()->setImage(
            disc(UIColor::colorWithHue((path.section * 6 + path.row) / 24.0, 0.6, 0.9, 1), 40));
        cell->setAccessoryType(UITableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
    std::string titleForHeaderInSection(UITableView&, long section) override {
        // Makes a string of one letter counted on from A, so section 2 is headed with C, in step
        // with the index titles.
        return std::string(1, static_cast<char>('A' + section)) + " 组";
    }
    double heightForRowAtIndexPath(UITableView&, NSIndexPath) override { return 60; }
    std::vector<std::string> sectionIndexTitlesForTableView(UITableView&) override {
        return {"A", "B", "C", "D"};
    }
};

// The scenes' data sources live as long as the program: tables hold them weakly.
std::vector<std::shared_ptr<void>>& keptAlive() {
    // A shared_ptr<void> still destroys the object by its real type, so sources of different
    // classes can share the list. Nothing is taken out again: each build of a scene that uses it
    // adds one more entry.
    static std::vector<std::shared_ptr<void>> kept;
    return kept;
}

// A plain table scrolled a little, so that the first section's header is pinned.
void buildTable(UIWindow& window) {
    auto source = std::make_shared<SceneTableSource>();
    // Without this the source would be freed when the function returns, and the table would have
    // nobody to ask for its rows.
    keptAlive().push_back(source);
    auto table = std::make_shared<UITableView>(window.bounds());
    // Registered before the first reload, because loading rows asks for cells with this
    // identifier.
    table->registerClass("song", [](const std::string& id) {
        return std::make_shared<UITableViewCell>(UITableViewCellStyle::Subtitle, id);
    });
    table->setDataSource(source);
    table->setTableDelegate(source);
    window.addSubview(table);
    table->reloadData();
    // Follows the reload, which gives the table the content to scroll over. The first section's
    // rows alone take 6 * 60 = 360 points, so at an offset of 100 that section is still passing
    // the top edge and its header is the one held there.
    table->setContentOffset(CGPointMake(0, 100));
}

// A focused search field with typed and composed text over the keyboard panel.
void buildTextField(UIWindow& window) {
    double width = window.bounds().size.width;
    window.addSubview(label(CGRectMake(20, 40, width - 40, 24), "搜索歌曲", 17));
    auto field = std::make_shared<UITextField>(CGRectMake(20, 72, width - 40, 36));
    field->setBorderStyle(UITextBorderStyle::RoundedRect);
    field->setPlaceholder("歌名或歌手");
    field->setClearButtonMode(UITextFieldViewMode::WhileEditing);
    field->setText("周杰伦 ");
    window.addSubview(field);
    // Comes after the field has been added, since a view outside a window cannot take the focus.
    field->becomeFirstResponder();
    // Sends the event an input method produces while the user is still composing, so "qing" is
    // provisional text after the text set above. The lambda is called on the spot and serves only
    // to fill in the event.
    field->handleTextInput([] {
        platform::InputEvent composing;
        composing.type = platform::InputEvent::Type::TextEditing;
        composing.text = "qing";
        return composing;
    }());
    // The panel stands where the keyboard comes to rest, whatever time the shot is taken at.
    if (UIView* panel = platform::KeyboardPresenter::shared().panel())
        panel->layer()->removeAllAnimations();
}

} // namespace

// Returns the same list on each call, so callers may keep references to its scenes.
const std::vector<ScreenshotScenes::Scene>& ScreenshotScenes::all() {
    // The lambda runs once, on the first call, and that is when the other scene functions are
    // called as well.
    static const std::vector<Scene> scenes = [] {
        std::vector<Scene> list = {
            {"gallery", "one of each kind of view: layers, labels, rich text, images, emitter", buildGallery},
            {"controls",
             "button, segments, slider, switch, spinner, page dots, striped progress bar, toolbars",
             buildControls},
            {"table", "plain table: pinned section header, subtitle cells with pictures, section index",
             buildTable},
            {"textfield", "focused text field with composed text over the keyboard panel", buildTextField},
            {"navigation", "a navigation stack of two screens: tinted bar, back button, title, right button",
             ControllerScenes::buildNavigation},
            {"alert", "an alert with two buttons over a dimmed screen", ControllerScenes::buildAlert},
            {"sheet", "an action sheet: title, destructive, other and cancel buttons",
             ControllerScenes::buildSheet},
            {"photo-browser", "the full-screen photo browser on the second of three photos",
             ControllerScenes::buildPhotoBrowser},
        };
        // Each loop moves the scenes out of the list it walks, which spares copying them; a list
        // returned by value, as from rankScenes(), lives until its loop ends. A new group of
        // scenes needs its own loop here to be found by name.
        for (Scene& scene : commonKitScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : controlKitScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : shellScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : launchScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : songsScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : singScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : uploadScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : playCentreScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : playCentreCommentScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : pictureKitScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : liveScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : liveIndexScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : liveStandInScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : accountScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : messagesScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : noticeScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : webScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : squareScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : discoveryScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : familyScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : familyScreenScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : familyTabScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : familyAdminScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : ownWorksScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : playCentreShareScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : playCentreActionScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : worksScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : giftsScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : nearbyScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : homePageScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : rankScenes())
            list.push_back(std::move(scene));
        for (Scene& scene : settingScenes())
            list.push_back(std::move(scene));
        // From here on the list is const, so its elements stay where they are and the pointers
        // from find() remain valid.
        return list;
    }();
    return scenes;
}

// Compares whole names, case included, and returns the first match, so a later scene with the same
// name cannot be reached this way. An unknown name gives null, which render() turns into its error
// text. The returned scene belongs to the list, and the caller must not delete it.
const ScreenshotScenes::Scene* ScreenshotScenes::find(const std::string& name) {
    for (const Scene& scene : all())
        if (scene.name == name)
            return &scene;
    return nullptr;
}
