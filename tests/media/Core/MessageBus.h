#pragma once

#include "media/Core/other/MessageManager/CMessageManager.h"

// The engine's one message manager, which the tests post to and subscribe on.
inline CMessageManager& bus() {
    return CMessageManager::GetInstance();
}
