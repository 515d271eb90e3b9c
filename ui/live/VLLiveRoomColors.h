#pragma once

#include "platform/graphics/UIColor.h"

// An opaque colour written as the rows' mark-up writes it, 0xRRGGBB.
inline UIColor colorWithRGBHex(unsigned rgb) {
    return UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                 (rgb & 0xFF) / 255.0, 1);
}

// The stripe of event and chat rows on odd rows.
constexpr unsigned kRoomRowStripe = 0xF7F7F7;
