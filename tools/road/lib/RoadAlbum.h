#pragma once

#include <memory>
#include <string>

namespace platform {
class PictureGridView;
}

// The road's own album of one picture, which the app's picture pickers show
// in place of the desktop's pictures folder, and the picker's grid as a
// person taps it.
class RoadAlbum {
public:
    // Writes the album's picture; LYRANO_PICTURES names its folder from now on.
    static std::string prepare();
    // The picker's grid of the album, once it shows.
    static std::shared_ptr<platform::PictureGridView> pictureGrid();
    // A tap on the album's first picture, once the picker stands still.
    static bool tapFirstPicture();
};
