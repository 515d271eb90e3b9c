#pragma once

// The owner of a tuning panel: it makes the running recorder or review
// player follow each value the panel has stored in the current take. An
// operation the owner has no use for keeps its empty default.
class VLTurningAideViewDelegate {
public:
    virtual ~VLTurningAideViewDelegate() = default;
    virtual void didViewRemoved() {}
    virtual void setEchoType(int /*echoType*/) {}
    virtual void setAccompanyVolume(double /*volume*/) {}
    virtual void setSingVolume(double /*volume*/) {}
    // Seconds, -1 to +1: how much earlier the voice starts against the accompaniment.
    virtual void setMoveSing(double /*seconds*/) {}
};
