/*
 * Styles a picture picker's navigation bar in the app's colours; the picker overload finds the bar
 * and hands it to the other, and does nothing when there is none.
 */
#include "ui/Common/Category/UIImagePickerController+Extened.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationBar.h"
#include "ui/Common/Category/RectFunctions.h"

void updateNavgationBarUI(UIImagePickerController& picker) {
    if (auto bar = picker.navigationBar())
        updateNavgationBarUI(*bar);
}

void updateNavgationBarUI(UINavigationBar& bar) {
    const UIColor red = VLColorConfig::colorWithSystemHotRed();
    bar.setBarTintColor(red);
    // The rectangle starts at zero, so the fill covers the whole one-point image.
    bar.setBackgroundImage(ImageFromColor(red, CGRectMake(0, 0, 1, 1)));
    bar.setTintColor(UIColor::whiteColor());
    bar.setTranslucent(false);
    bar.setTitleTextAttributes({{NSForegroundColorAttributeName, UIColor::whiteColor()},
                                {NSFontAttributeName, UIFont::systemFontOfSize(21)}});
}
