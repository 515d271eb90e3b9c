#pragma once

#include "platform/graphics/UIColor.h"

#include <string>

class UISearchBar;

// The search bar's cancel button with the app's own title and colour (white
// by default); the bar's autocorrection goes off, as search words are names.
void setCancelButtonTitle(UISearchBar& searchBar, const std::string& title,
                          const UIColor& textColor = UIColor::whiteColor());
