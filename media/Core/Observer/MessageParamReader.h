#pragma once

#include "media/Core/other/MessageManager/EMessageType.h"

#include <cstddef>

// Reads a message's parameters for a handler. A missing parameter is an empty
// Variant, whose conversion stops the program ("content"): senders always
// supply what the handler takes.
class MessageParamReader {
public:
    explicit MessageParamReader(const MessageParams* params) : m_params(params) {}

    const ZvTools::Variant& At(size_t index) const;
    // The held number narrowed to float.
    float FloatAt(size_t index) const;

private:
    const MessageParams* m_params;
};
