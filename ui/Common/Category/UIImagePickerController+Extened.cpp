#include "ui/Common/Category/UIImagePickerController+Extened.h"

#include "base/VLColorConfig.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationBar.h"

void updateNavgationBarUI(UIImagePickerController& picker) {
    auto bar = picker.navigationBar();
    if (!bar)
        return;
    bar->setBarTintColor(VLColorConfig::colorWithSystemHotRed());
    bar->setTintColor(UIColor::whiteColor());
    bar->setTranslucent(false);
    bar->setTitleTextAttributes(
        {{NSForegroundColorAttributeName, UIColor::whiteColor()}, {NSFontAttributeName, UIFont::systemFontOfSize(21)}});
}
