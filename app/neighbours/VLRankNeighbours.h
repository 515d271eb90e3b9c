#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UITableViewCell;

// The rows the rankings borrow from other folders, set and reset beside
// VLNeighbours: the grid row of picture tiles (IVLFamilyRankTableViewCell)
// with its height by style, and the works ranking row
// (IVLWorkRankTableViewCell). Until the folders that build them install
// theirs, plain rows answer. Main thread.
class VLRankNeighbours {
public:
    using GridRowMaker =
        std::function<std::shared_ptr<UITableViewCell>(int32_t style, const std::string& reuseIdentifier)>;
    using GridRowHeight = std::function<double(int32_t style)>;
    using WorkRowMaker = std::function<std::shared_ptr<UITableViewCell>(const std::string& reuseIdentifier)>;

    static std::shared_ptr<UITableViewCell> makeFamilyRankTableViewCell(int32_t style,
                                                                        const std::string& reuseIdentifier);
    static double heightForFamilyRankStyle(int32_t style);
    static void setFamilyRankTableViewCellMaker(GridRowMaker maker, GridRowHeight height);

    static std::shared_ptr<UITableViewCell> makeWorkRankTableViewCell(const std::string& reuseIdentifier);
    static void setWorkRankTableViewCellMaker(WorkRowMaker maker);

    // Back to the plain rows (VLNeighbours does it with its own).
    static void installPlaceholders();
};
