#pragma once

#include "platform/net/WebImageOptions.h"

#include <memory>
#include <string>

class UIButton;
class UIImage;

// Loads a web picture as the button's image for one control state: the
// previous load for that state is cancelled and the placeholder shown first.
void sd_setImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url, unsigned state,
                        std::shared_ptr<UIImage> placeholder = nullptr, platform::WebImageOptions options = 0,
                        platform::WebImageCompletion completed = nullptr);
void sd_cancelImageLoadForState(const UIButton& button, unsigned state);
// The same for the button's background picture of one control state.
void sd_setBackgroundImageWithURL(const std::shared_ptr<UIButton>& button, const std::string& url,
                                  unsigned state, std::shared_ptr<UIImage> placeholder = nullptr,
                                  platform::WebImageOptions options = 0,
                                  platform::WebImageCompletion completed = nullptr);
