/*
 * Gives the cancel button its title and colour for the normal state.
 */
#include "ui/Common/Category/UISearchBar+Extended.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UISearchBar.h"

void setCancelButtonTitle(UISearchBar& searchBar, const std::string& title, const UIColor& textColor) {
    // A bar without a cancel button skips both settings, yet still loses autocorrection.
    if (UIButton* cancel = searchBar.cancelButton()) {
        cancel->setTitle(title, UIControlStateNormal);
        cancel->setTitleColor(textColor, UIControlStateNormal);
    }
    searchBar.setAutocorrectionType(UITextAutocorrectionType::No);
}
