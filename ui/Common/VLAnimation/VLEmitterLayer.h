#pragma once

#include "platform/ui/CAEmitterLayer.h"

#include <cstdint>

// A particle layer with three fixed effects: sparks that follow the singer's
// marker (type 0), blinking stars (type 1) and falling stars (type 2). The
// sparks start switched off; showEmitterCells turns them on and off.
class VLEmitterLayer : public CAEmitterLayer {
public:
    VLEmitterLayer() : VLEmitterLayer(0) {}
    explicit VLEmitterLayer(unsigned type);

    unsigned emitterLayerType() const { return m_emitterLayerType; }
    bool isShow() const { return m_isShow; }

    // Moves the emitter to (0.2 × screen width, top) and sets the birth rates
    // of "cell1" to "cell5" to 10, 8, 9, 11 and 7, or to 0 when hiding:
    // particles already born live out their lifetime.
    void showEmitterCells(bool show, double top);

private:
    void makeSparks();
    void makeBlinkingStars();
    void makeFallingStars();

    unsigned m_emitterLayerType = 0;
    bool m_isShow = false;
};
