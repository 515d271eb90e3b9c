#pragma once

#include "media/Core/Echo/RevSettings.h"

// The fixed table of echo presets, one row per echo type. Type 0 means no
// echo; so does any type outside the table, for every user of the table.
class EchoPresets {
public:
    static constexpr int kCount = 5;

    // The row of the echo type; row 0 for types outside 0 to 4.
    static const RevSettings& ForType(int echoType);
    // True only for the types 1 to 4, which lay an echo over the voice.
    static bool IsEchoOn(int echoType);
};
