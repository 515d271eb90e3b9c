#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// A unit of an AudioProcessingGraph. Units are pulled: the output unit asks
// what is connected to it for a slice, which asks its own inputs, and so on.
// render() runs on the render thread and must not block, lock or allocate.
class AudioGraphUnit : public std::enable_shared_from_this<AudioGraphUnit> {
public:
    virtual ~AudioGraphUnit() = default;

    // Fills `frames` frames (at most AudioStreamFormat::kMaxFramesPerSlice) of output bus `bus`.
    virtual void render(int bus, int16_t* output, int frames) = 0;

    // Feeds input bus `bus` from output bus `sourceBus` of `source`. False
    // where the unit takes no such input.
    virtual bool connectInput(int bus, std::shared_ptr<AudioGraphUnit> source, int sourceBus);

    // Makes what rendering needs (buffers); called before the graph starts.
    virtual bool initialize(std::string& error);

    // Whether a slice of `frames` frames can be rendered without running dry
    // (the stepped virtual device waits for this).
    virtual bool canRender(int frames) const;
};

} // namespace platform
