/*
 * Writes one picture into a folder of the sandbox's tmp, names that folder in LYRANO_PICTURES, and
 * later picks the first cell of the on-screen picture grid with a real touch.
 */
#include "RoadAlbum.h"

#include "RoadControls.h"

#include "devservice/content/PictureWriter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/TouchDriver.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

std::string RoadAlbum::prepare() {
    const auto folder = std::filesystem::path(platform::Sandbox::tmp()) / "road-album";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is closed before the variable is set; a rerun
    // overwrites it.
    std::ofstream(folder / "road.png", std::ios::binary) << content::PictureWriter::png(480, 360, 72);
    setenv("LYRANO_PICTURES", folder.c_str(), 1);
    return folder.string();
}

std::shared_ptr<platform::PictureGridView> RoadAlbum::pictureGrid() {
    return std::dynamic_pointer_cast<platform::PictureGridView>(RoadControls::find(
        [](const UIView& view) { return dynamic_cast<const platform::PictureGridView*>(&view); }));
}

bool RoadAlbum::tapFirstPicture() {
    // Not while the picker still slides in.
    auto grid = pictureGrid();
    if (!grid || grid->count() == 0 || !RoadControls::isReachable(*grid))
        return false;
    // The cell's rect is in the grid's coordinates, the touch needs the window's: a cell at (10,
    // 80) sized 100 by 100 there is tapped at (60, 130).
    const CGRect cell = grid->convertRectToView(grid->cellRect(0), nullptr);
    platform::TouchDriver().tap(CGPointMake(CGRectGetMidX(cell), CGRectGetMidY(cell)));
    return true;
}
