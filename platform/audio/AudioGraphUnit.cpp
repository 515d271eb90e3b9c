/*
 * Supplies the defaults for units that take no input, need no preparation and can render anytime.
 */
#include "platform/audio/AudioGraphUnit.h"

namespace platform {

bool AudioGraphUnit::connectInput(int, std::shared_ptr<AudioGraphUnit>, int) {
    return false;
}

bool AudioGraphUnit::initialize(std::string&) {
    return true;
}

bool AudioGraphUnit::canRender(int) const {
    return true;
}

} // namespace platform
