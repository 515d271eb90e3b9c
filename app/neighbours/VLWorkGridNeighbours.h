#pragma once

#include <functional>
#include <memory>
#include <string>

class UITableViewCell;

// The works grid's rows that the works folder builds (IVLHotWorkTableViewCell),
// reached beside VLNeighbours and reset with it: the first row of two large
// tiles (special) and the rows of three, each with its height. Until the
// works folder installs its own, rows without tiles answer. Main thread.
class VLWorkGridNeighbours {
public:
    using RowMaker =
        std::function<std::shared_ptr<UITableViewCell>(bool special, const std::string& reuseIdentifier)>;
    using RowHeight = std::function<double(bool special)>;

    static std::shared_ptr<UITableViewCell> makeHotWorkTableViewCell(bool special,
                                                                     const std::string& reuseIdentifier);
    static double hotWorkCellHeight(bool special);
    static void setHotWorkTableViewCellMaker(RowMaker maker, RowHeight height);

    static void installPlaceholders();
};
