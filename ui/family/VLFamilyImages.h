#pragma once

#include <memory>
#include <string>

class UIImage;

// Pictures of the family rows made from the bundle's.
class VLFamilyImages {
public:
    // The named picture stretched about its centre: all but its middle two
    // points stay as drawn, so rounded ends and bubble tails keep their shape.
    static std::shared_ptr<UIImage> stretchedAboutCentre(const std::string& name);
};
