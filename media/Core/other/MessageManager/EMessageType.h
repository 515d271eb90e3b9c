#pragma once

#include "base/Tools/Variant/Variant.h"

#include <cstdint>
#include <vector>

// The kinds of message the engine's bus carries. The registries have room for
// the 13 types 0 to 12; the numbers without a name have no sender.
enum EMessageType : uint32_t {
    // Runs a block on the main thread (id kBlockMessageId only).
    kMessageTypeBlock = 0,
    kMessageTypeApp = 1,
    kMessageTypeAudioState = 3,
    kMessageTypeVideoState = 4,
    kMessageTypeSaveProcess = 7,
};

inline constexpr uint32_t kMessageTypeCount = 13;
// The id of the block message: its first parameter holds a block of no arguments.
inline constexpr uint32_t kBlockMessageId = 7753;

// The parameters of a message, in order.
using MessageParams = std::vector<ZvTools::Variant>;
