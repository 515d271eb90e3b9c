/*
 * Lays out the tiles once, at construction, and afterwards changes only their contents. The order
 * of m_headerViewArr ties the rest together: record i goes into tile i, and a tap is reported as
 * the tile's position in that array. Taps travel from the tile through the listener to clickEvent
 * and on to the weakly held delegate. heightForStyle and tileCountForStyle depend on the numbers
 * in layoutTiles, so the three must change together.
 */
#include "ui/family/VLFamilyRankTableViewCell.h"

#include "base/Tools/GlobalFunctions.h"
#include "base/VLColorConfig.h"
#include "platform/graphics/UIScreen.h"
#include "ui/family/VLFamilyHeaderImageView.h"

#include <algorithm>

namespace {

constexpr unsigned kLineColor = 0xC0BBA7;

// The side of a tile of the three-a-row grids.
double thirdSide() {
    // The 40 is four gaps of 10, two at the edges and two between tiles. On a screen 340 wide a
    // side is 100 and the third tile ends at 330.
    return (screenWidth() - 40) / 3;
}

} // namespace

// The tiles get their delegate while the cell's constructor still runs, when no shared pointer to
// the cell exists yet, so this object takes the part and forwards. It refers to the cell without
// owning it.
class VLFamilyRankTableViewCell::TileListener : public VLFamilyHeaderImageViewDelegate {
public:
    explicit TileListener(VLFamilyRankTableViewCell& cell) : m_cell(cell) {}
    void clickEvent(VLFamilyHeaderImageView& tile) override { m_cell.clickEvent(tile); }

private:
    VLFamilyRankTableViewCell& m_cell;
};

VLFamilyRankTableViewCell::VLFamilyRankTableViewCell(int32_t style, const std::string& reuseIdentifier)
    : VLBaseTableViewCell(UITableViewCellStyle::Default, reuseIdentifier),
      m_tileListener(std::make_shared<TileListener>(*this)), m_style(style) {
    layoutTiles();
    setBackgroundColor(VLColorConfig::colorWithCellBackground());
    contentView()->setBackgroundColor(VLColorConfig::colorWithCellBackground());
    setSelectionStyle(UITableViewCellSelectionStyle::None);
    addLine(0);
    addLine(heightForStyle(m_style) - 0.5);
}

VLFamilyRankTableViewCell::~VLFamilyRankTableViewCell() = default;

double VLFamilyRankTableViewCell::heightForStyle(int32_t style) {
    const double W = screenWidth();
    switch (style) {
    case 0:
        // The large tile starts at 10 and has 14 below it: 145 + 24 = 169 on a screen 320 wide.
        return (W - 30) / 2 + 24;
    case 1:
        return thirdSide() + 36;
    case 2:
        // The second row starts one side plus 24 down, so it ends 6 above the bottom of the cell.
        return 2 * thirdSide() + 30;
    default:
        return 0;
    }
}

size_t VLFamilyRankTableViewCell::tileCountForStyle(int32_t style) {
    switch (style) {
    case 0:
        return 5;
    case 1:
        return 3;
    case 2:
        return 6;
    default:
        return 0;
    }
}

void VLFamilyRankTableViewCell::layoutTiles() {
    const double W = screenWidth();
    if (m_style == 0) {
        const double b = (W - 30) / 2, f = (b - 10) / 2;
        addTile(CGRectMake(10, 10, b, b), false);
        // Two small sides and the gap between them equal the large side. At width 320, b is 145
        // and f is 67.5; the right column starts at 242.5 and ends at 310, 10 short of the edge.
        for (int i = 0; i < 4; ++i)
            addTile(CGRectMake(10 + b + 10 + (f + 10) * (i % 2), 10 + (f + 10) * (i / 2), f, f), false);
    } else if (m_style == 1) {
        const double e = thirdSide();
        for (int i = 0; i < 3; ++i)
            addTile(CGRectMake(10 + (e + 10) * i, 18, e, e), true);
    } else if (m_style == 2) {
        const double e = thirdSide();
        for (int i = 0; i < 6; ++i)
            addTile(CGRectMake(10 + (e + 10) * (i % 3), i < 3 ? 12 : e + 24, e, e), false);
    }
}

void VLFamilyRankTableViewCell::addTile(CGRect frame, bool showBadge) {
    auto tile = std::make_shared<VLFamilyHeaderImageView>(frame, showBadge);
    tile->setDelegate(m_tileListener);
    contentView()->addSubview(tile);
    m_headerViewArr.push_back(tile);
}

void VLFamilyRankTableViewCell::addLine(double y) {
    auto line = std::make_shared<UIView>(CGRectMake(0, y, screenWidth(), 0.5));
    line->setBackgroundColor(HexColor(kLineColor));
    contentView()->addSubview(line);
}

template <class Record, class Fill>
void VLFamilyRankTableViewCell::fillTiles(const std::vector<std::shared_ptr<Record>>& records, Fill fill) {
    // The smallest of the three counts bounds both subscripts, so a list longer than the grid is
    // cut and an empty one changes nothing.
    const size_t count = std::min({tileCountForStyle(m_style), m_headerViewArr.size(), records.size()});
    for (size_t i = 0; i < count; ++i)
        fill(*m_headerViewArr[i], records[i]);
}

void VLFamilyRankTableViewCell::updateWithData(const std::vector<std::shared_ptr<VLFamilyInfo>>& families) {
    fillTiles(families,
              [](VLFamilyHeaderImageView& tile, const auto& family) { tile.updateUIWithFamilyInfo(family); });
}

void VLFamilyRankTableViewCell::updateWithMoreRankInfoArray(
    const std::vector<std::shared_ptr<VLMoreRankInfo>>& ranks) {
    fillTiles(ranks,
              [](VLFamilyHeaderImageView& tile, const auto& rank) { tile.updateUIWithMoreRankInfo(rank); });
}

template <class Record>
void VLFamilyRankTableViewCell::fillListTiles(const std::vector<std::shared_ptr<Record>>& records,
                                              bool isListInfo) {
    const size_t tiles = std::min(tileCountForStyle(m_style), m_headerViewArr.size());
    for (size_t i = 0; i < tiles; ++i) {
        // Unlike fillTiles, this visits every tile, so a reused row shows nothing left over from a
        // longer list.
        if (i < records.size())
            m_headerViewArr[i]->updateUIWithListInfo(records[i]);
        else
            m_headerViewArr[i]->clearUIWithListInfoType(isListInfo ? 1 : 0);
    }
}

void VLFamilyRankTableViewCell::updateWithListInfoArray(
    const std::vector<std::shared_ptr<OpusBaseInfo>>& works, bool isListInfo) {
    fillListTiles(works, isListInfo);
}

void VLFamilyRankTableViewCell::updateWithListInfoArray(const std::vector<std::shared_ptr<ListInfo>>& entries,
                                                        bool isListInfo) {
    fillListTiles(entries, isListInfo);
}

void VLFamilyRankTableViewCell::clickEvent(VLFamilyHeaderImageView& tile) {
    // Tiles are matched by address; the distance from the start of the array is the index the
    // delegate receives.
    auto found = std::find_if(m_headerViewArr.begin(), m_headerViewArr.end(),
                              [&](const auto& candidate) { return candidate.get() == &tile; });
    auto delegate = m_delegate.lock();
    if (found == m_headerViewArr.end() || !delegate)
        return;
    delegate->familyRankTableViewCell(*this, found - m_headerViewArr.begin());
}
