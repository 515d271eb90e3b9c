#pragma once

#include "platform/graphics/UIColor.h"

#include <optional>

// Tests and variants of colours. The components themselves are UIColor's own
// red(), green(), blue() and alpha(): every colour here is RGBA.

bool isClearColor(const UIColor& color);
// The mean of red, green and blue is at least 0.5.
bool isLighterColor(const UIColor& color);
// White and black give white 0.99 and 0.01; any other colour keeps hue,
// saturation and alpha with its brightness raised by 30 %, at most 1. Nothing
// for a colour without a hue form (a pattern).
std::optional<UIColor> lighterColor(const UIColor& color);
// The same with the brightness lowered to 75 %.
std::optional<UIColor> darkerColor(const UIColor& color);
