/*
 * Lets a person choose a picture from a grid or a camera frame, optionally shows the square that
 * will be cut from it, and reports the result to a delegate. The source chosen before the view
 * loads decides the first screen. A tap there leads to picked, which either finishes at once or
 * pushes a crop screen whose button finishes. Screens reach the picker through weak pointers,
 * since the picker owns them. Finishing and cancelling leave dismissal to the delegate if there is
 * one.
 */
#include "platform/ui/UIImagePickerController.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/PictureLibrary.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationItem.h"

#include <algorithm>
#include <cmath>

// These strings are the keys under which finish stores the pictures.
const char* const UIImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
const char* const UIImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";

namespace {

// Holds the one camera source shared by all pickers. It is empty until set, and empty means there
// is no camera. The reference lets setCameraForTesting replace it.
std::function<std::shared_ptr<UIImage>()>& cameraFrame() {
    static std::function<std::shared_ptr<UIImage>()> frame;
    return frame;
}

using Picker = UIImagePickerController;

// A screen of the picker built from a view and the picker it reports to.
class PickerScreen : public UIViewController {
public:
    using Build = std::function<void(PickerScreen&, UIView&)>;
    // The build function is only stored here and runs in viewDidLoad, when there is a view to
    // fill.
    explicit PickerScreen(Build build) : m_build(std::move(build)) {}
    void viewDidLoad() override { m_build(*this, *view()); }

private:
    Build m_build;
};

// Wraps a plain closure in the signature the bar item expects, dropping the item argument.
std::shared_ptr<UIBarButtonItem> barItem(const std::string& title, std::function<void()> action) {
    return std::make_shared<UIBarButtonItem>(title, UIBarButtonItemStyle::Plain,
                                             [action = std::move(action)](UIBarButtonItem&) { action(); });
}

} // namespace

// The default closes the picker. An override replaces this, so it has to dismiss the picker
// itself.
void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController& picker) {
    picker.dismissViewControllerAnimated(true);
}

UIImagePickerController::UIImagePickerController() : UINavigationController(nullptr) {}

bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType type) {
    // Only the camera can be missing; the other sources always count as available.
    return type != UIImagePickerControllerSourceType::Camera || cameraFrame() != nullptr;
}

void UIImagePickerController::setCameraForTesting(std::function<std::shared_ptr<UIImage>()> frame) {
    cameraFrame() = std::move(frame);
}

void UIImagePickerController::setSourceType(UIImagePickerControllerSourceType type) {
    if (!isSourceTypeAvailable(type)) {
        platform::GraphicsLog::warn("image picker: no camera here; the source stays as it was");
        return;
    }
    // Read when the first screen is made, so a change after the view has loaded does not replace
    // that screen.
    m_sourceType = type;
}

void UIImagePickerController::loadView() {
    // The base sets up its view first; only then is the first screen installed, without animation.
    UINavigationController::loadView();
    setViewControllers({makeFirstScreen()}, false);
}

std::shared_ptr<UIViewController> UIImagePickerController::makeFirstScreen() {
    // The picker holds the screens and they hold these closures, so a strong pointer would form a
    // cycle. The weak pointer is typed as the base class, hence the cast back to Picker.
    std::weak_ptr<UIResponder> weak = weak_from_this();
    auto picker = [weak] { return std::static_pointer_cast<Picker>(weak.lock()); };
    auto cancelItem = barItem("取消", [picker] {
        if (auto p = picker())
            p->cancel();
    });
    if (m_sourceType == UIImagePickerControllerSourceType::Camera) {
        auto screen = std::make_shared<PickerScreen>([picker](PickerScreen&, UIView& view) {
            view.setBackgroundColor(UIColor::blackColor());
            // A 66-point button centred across the width: in a view 320 wide, x is 160 - 33 = 127.
            // Its top is 90 above the bottom edge, which leaves 24 below it.
            auto shutter = std::make_shared<UIButton>(
                CGRectMake(view.bounds().size.width / 2 - 33, view.bounds().size.height - 90, 66, 66));
            shutter->setBackgroundColor(UIColor::whiteColor());
            // Half the button's side, which makes it a circle.
            shutter->layer()->setCornerRadius(33);
            // The top margin absorbs height changes, so the button keeps its distance from the
            // bottom.
            shutter->setAutoresizingMask(UIViewAutoresizingFlexibleTopMargin);
            shutter->addTarget(
                nullptr,
                [picker](UIControl&, UIEvent*) {
                    // Checked again at the tap, as the camera source may have been cleared since
                    // this screen was made.
                    if (auto p = picker(); p && cameraFrame())
                        p->picked(cameraFrame()());
                },
                UIControlEventTouchUpInside);
            view.addSubview(shutter);
        });
        screen->navigationItem()->setLeftBarButtonItem(cancelItem);
        return screen;
    }
    auto screen = std::make_shared<PickerScreen>([picker](PickerScreen&, UIView& view) {
        auto grid = std::make_shared<platform::PictureGridView>(view.bounds(),
                                                                platform::PictureLibrary::picturePaths());
        grid->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
        // The grid owns onTap, so capturing it strongly would make the grid keep itself alive.
        std::weak_ptr<platform::PictureGridView> weakGrid = grid;
        grid->onTap = [picker, weakGrid](size_t index) {
            auto p = picker();
            auto g = weakGrid.lock();
            if (p && g)
                p->picked(g->pictureAt(index));
        };
        view.addSubview(grid);
    });
    screen->setTitle("照片");
    screen->navigationItem()->setRightBarButtonItem(cancelItem);
    return screen;
}

void UIImagePickerController::picked(const std::shared_ptr<UIImage>& image) {
    // A picture that cannot be read leaves the person on the current screen to choose another.
    if (!image) {
        platform::GraphicsLog::warn("image picker: the chosen picture cannot be read");
        return;
    }
    if (!m_allowsEditing) {
        finish(image);
        return;
    }
    std::weak_ptr<UIResponder> weak = weak_from_this();
    auto crop = std::make_shared<PickerScreen>([image](PickerScreen&, UIView& view) {
        view.setBackgroundColor(UIColor::blackColor());
        auto shown = std::make_shared<UIImageView>(view.bounds());
        // markedSquare assumes this whole, centred fit; with another content mode the mark would
        // no longer match the crop.
        shown->setContentMode(UIViewContentMode::ScaleAspectFit);
        shown->setImage(image);
        view.addSubview(shown);
        auto square = std::make_shared<UIView>(markedSquare(image->size(), view.bounds()));
        // Only the border is drawn, so the picture shows through the square.
        square->setOpaque(false);
        square->layer()->setBorderWidth(1);
        square->layer()->setBorderColor(UIColor::whiteColor());
        square->setUserInteractionEnabled(false);
        view.addSubview(square);
    });
    // The closure keeps the image alive until it is chosen, but holds the picker weakly, as the
    // picker owns this screen and its button.
    crop->navigationItem()->setRightBarButtonItem(barItem("选取", [weak, image] {
        if (auto p = std::static_pointer_cast<Picker>(weak.lock()))
            p->finish(image);
    }));
    pushViewController(crop, true);
}

void UIImagePickerController::finish(const std::shared_ptr<UIImage>& image) {
    // The original is always included; the edited square is added only when editing is allowed.
    UIImagePickerInfo info{{UIImagePickerControllerOriginalImage, image}};
    if (m_allowsEditing)
        info[UIImagePickerControllerEditedImage] = squareCrop(image);
    // The delegate may release the picker during the callback; this keeps it alive until the
    // method returns.
    auto keep = self();
    if (auto delegate = m_pickerDelegate.lock())
        delegate->didFinishPickingMediaWithInfo(*this, info);
    else
        dismissViewControllerAnimated(true);
}

void UIImagePickerController::cancel() {
    auto keep = self();
    if (auto delegate = m_pickerDelegate.lock())
        delegate->imagePickerControllerDidCancel(*this);
    else
        dismissViewControllerAnimated(true);
}

// The picture is shown whole and centred, so the middle square the crop
// keeps is centred too, as wide as the shown picture's shorter side: the
// mark shows exactly what is cut, not a square of the screen.
CGRect UIImagePickerController::markedSquare(CGSize picture, CGRect bounds) {
    // An empty picture would cause a division by zero below, so it gets no mark.
    if (picture.width <= 0 || picture.height <= 0)
        return CGRectZero;
    // A 400 by 300 picture in 320 by 480 bounds has scale min(0.8, 1.6) = 0.8, so the side is 300
    // * 0.8 = 240 and the square sits at (40, 120).
    const double scale = std::min(bounds.size.width / picture.width, bounds.size.height / picture.height);
    const double side = std::min(picture.width, picture.height) * scale;
    return CGRectMake(bounds.origin.x + (bounds.size.width - side) / 2,
                      bounds.origin.y + (bounds.size.height - side) / 2, side, side);
}

std::shared_ptr<UIImage> UIImagePickerController::squareCrop(const std::shared_ptr<UIImage>& image) {
    if (!image)
        return nullptr;
    // The crop is worked out in pixels, so the size in points is multiplied by the scale; rounding
    // removes floating-point remainders. 200 by 150 points at scale 2 is 400 by 300 pixels, giving
    // a side of 300 at (50, 0).
    double width = std::round(image->size().width * image->scale());
    double height = std::round(image->size().height * image->scale());
    double side = std::min(width, height);
    // An odd difference would start on half a pixel; floor moves it to a whole one, so a width of
    // 401 with a side of 300 starts at 50, not 50.5.
    return image->imageByCroppingToRect(
        CGRectMake(std::floor((width - side) / 2), std::floor((height - side) / 2), side, side));
}
