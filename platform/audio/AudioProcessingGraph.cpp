/*
 * Holds audio units and plays them as one source of the shared output engine. Units are added,
 * connected by index and initialised; start() then registers the output unit's render function,
 * and each period pulls slices through the connections. A nonzero m_source is the engine's id for
 * the running graph.
 */
#include "platform/audio/AudioProcessingGraph.h"

#include "platform/audio/AudioFilePlayerUnit.h"
#include "platform/audio/RemoteIOUnit.h"

#include <algorithm>

namespace platform {

AudioProcessingGraph::~AudioProcessingGraph() {
    stop();
}

AudioProcessingGraph::NodeId AudioProcessingGraph::addNode(std::shared_ptr<AudioGraphUnit> unit) {
    // The output unit is remembered here because start() needs it; a later one takes its place.
    if (auto io = std::dynamic_pointer_cast<RemoteIOUnit>(unit))
        m_io = io;
    m_units.push_back(std::move(unit));
    return static_cast<NodeId>(m_units.size() - 1);
}

std::shared_ptr<AudioGraphUnit> AudioProcessingGraph::unit(NodeId node) const {
    if (node < 0 || node >= static_cast<NodeId>(m_units.size()))
        return nullptr;
    return m_units[static_cast<size_t>(node)];
}

bool AudioProcessingGraph::connect(NodeId source, int sourceBus, NodeId destination, int destinationBus) {
    auto from = unit(source);
    auto to = unit(destination);
    return from && to && from != to && to->connectInput(destinationBus, from, sourceBus);
}

bool AudioProcessingGraph::initialize(std::string& error) {
    for (const auto& unit : m_units) {
        if (!unit->initialize(error))
            return false;
    }
    // Reached only when every unit succeeded, so after a failure the next start() initialises them
    // again.
    m_initialized = true;
    return true;
}

bool AudioProcessingGraph::start(std::string& error) {
    if (isRunning())
        return true;
    if (!m_io) {
        error = "the graph has no output unit";
        return false;
    }
    if (!m_initialized && !initialize(error))
        return false;
    // The callbacks hold their own shared pointers, so the units live until the engine releases
    // the slot and the render thread does not touch m_units.
    auto io = m_io;
    auto units = m_units;
    m_source = AudioOutputEngine::shared().addSource(
        [io](const int16_t* input, int16_t* output, int frames) { io->renderPeriod(input, output, frames); },
        io->isInputEnabled(),
        [units](int frames) {
            return std::all_of(units.begin(), units.end(),
                               [frames](const auto& u) { return u->canRender(frames); });
        });
    if (m_source == 0) {
        error = AudioOutputEngine::shared().lastError();
        return false;
    }
    return true;
}

void AudioProcessingGraph::stop() {
    if (!isRunning())
        return;
    // Removed before the completions are cancelled: off the render thread, this call returns once
    // no period is using the source.
    AudioOutputEngine::shared().removeSource(m_source);
    m_source = 0;
    for (const auto& unit : m_units) {
        if (auto player = std::dynamic_pointer_cast<AudioFilePlayerUnit>(unit))
            player->cancelPendingCompletion();
    }
}

} // namespace platform
