#pragma once

#include "platform/graphics/UIColor.h"

#include <memory>
#include <string>

class UIImage;

// What one kind of particle looks like and how it moves. Ranges spread a value
// evenly both ways around it.
class CAEmitterCell {
public:
    static std::shared_ptr<CAEmitterCell> emitterCell() { return std::make_shared<CAEmitterCell>(); }

    std::string name;
    std::shared_ptr<UIImage> contents;
    bool enabled = true;
    double birthRate = 0; // particles a second
    double lifetime = 0;  // seconds
    double lifetimeRange = 0;
    double velocity = 0; // points a second
    double velocityRange = 0;
    double xAcceleration = 0;
    double yAcceleration = 0;
    double emissionLongitude = 0; // radians; 0 is along +x, positive turns toward +y
    double emissionRange = 0;
    double scale = 1;
    double scaleRange = 0;
    double scaleSpeed = 0;
    double spin = 0; // radians a second
    double spinRange = 0;
    double alphaSpeed = 0; // change of alpha a second
    double alphaRange = 0;
    UIColor color = UIColor::whiteColor();
    double redRange = 0;
    double greenRange = 0;
    double blueRange = 0;
};
