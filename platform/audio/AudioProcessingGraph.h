#pragma once

#include "platform/audio/AudioGraphUnit.h"
#include "platform/audio/AudioOutputEngine.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class RemoteIOUnit;

// Units, their connections, and a life cycle: initialise, start (the output
// unit becomes a source of the output engine), stop. One RemoteIOUnit is the
// graph's way out to the device.
class AudioProcessingGraph {
public:
    using NodeId = int;

    ~AudioProcessingGraph();

    NodeId addNode(std::shared_ptr<AudioGraphUnit> unit);
    std::shared_ptr<AudioGraphUnit> unit(NodeId node) const;
    // Feeds input bus `destinationBus` of one node from output bus `sourceBus` of another.
    bool connect(NodeId source, int sourceBus, NodeId destination, int destinationBus);

    bool initialize(std::string& error);
    bool isInitialized() const { return m_initialized; }
    bool start(std::string& error);
    // Safe from the render thread too (the engine then retires the source).
    void stop();
    bool isRunning() const { return m_source != 0; }

private:
    std::vector<std::shared_ptr<AudioGraphUnit>> m_units;
    std::shared_ptr<RemoteIOUnit> m_io;
    bool m_initialized = false;
    AudioOutputEngine::SourceId m_source = 0;
};

} // namespace platform
