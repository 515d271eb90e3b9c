/*
 * Installs one override for the class whose body is empty.
 */
#include "ui/Common/Category/UINavigationBar+CustomImage.h"

#include "platform/ui/UINavigationBar.h"

void installNavigationBarCustomImage() {
    UINavigationBar::setDrawRectOverride([](UINavigationBar&, CGRect) {});
}
