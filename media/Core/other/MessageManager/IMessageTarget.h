#pragma once

// The base of every screen or view that receives engine events as a target.
// A target answers the events of a message type by deriving from that type's
// target interface (IAudioStateObserverTarget and the others), each of which
// derives virtually from this.
class IMessageTarget {
public:
    virtual ~IMessageTarget() = default;
};
