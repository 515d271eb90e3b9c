/*
 * Gives a colour its stored location, or else index / (count - 1).
 */
#include "platform/graphics/CGGradient.h"

double CGGradient::locationAt(size_t index) const {
    if (index < locations.size())
        return locations[index];
    return colors.size() > 1 ? double(index) / double(colors.size() - 1) : 0;
}
