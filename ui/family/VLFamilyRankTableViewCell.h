#pragma once

#include "app/Base/VLBaseTableViewCell.h"
#include "app/neighbours/IVLFamilyRankTableViewCell.h"

#include <cstdint>
#include <memory>
#include <vector>

class ListInfo;
class OpusBaseInfo;
class VLFamilyHeaderImageView;
class VLFamilyInfo;
class VLMoreRankInfo;

// A row of picture tiles in one of three fixed grids, as wide as the screen:
// style 0 one large tile and four small ones beside it, style 1 three tiles
// with the day's top badge, style 2 six tiles in two rows. The owner fills it
// with a list and hears of taps by the tile's place; it does not check the
// place against its list.
class VLFamilyRankTableViewCell : public VLBaseTableViewCell, public IVLFamilyRankTableViewCell {
public:
    static constexpr const char* kFiveItemStyleIdentifier = "fiveItemStyleIdentifier";
    static constexpr const char* kThreeItemStyleIdentifier = "threeItemStyleIdentifier";
    static constexpr const char* kSixItemStyleIdentifier = "sixItemStyleIdentifier";

    // The tile style (0 to 2) comes first; the row itself has the default look.
    VLFamilyRankTableViewCell(int32_t style, const std::string& reuseIdentifier);
    ~VLFamilyRankTableViewCell() override;

    // 0 for a style the row does not know.
    static double heightForStyle(int32_t style);
    static size_t tileCountForStyle(int32_t style);

    void setDelegate(std::weak_ptr<VLFamilyRankTableViewCellDelegate> delegate) override {
        m_delegate = std::move(delegate);
    }
    int32_t style() const { return m_style; }
    int64_t section() const { return m_section; }
    void setSection(int64_t section) { m_section = section; }
    const std::vector<std::shared_ptr<VLFamilyHeaderImageView>>& headerViewArr() const {
        return m_headerViewArr;
    }

    // Entry i into tile i; tiles past a shorter list keep what they showed.
    void updateWithData(const std::vector<std::shared_ptr<VLFamilyInfo>>& families);
    void updateWithMoreRankInfoArray(const std::vector<std::shared_ptr<VLMoreRankInfo>>& ranks);
    // Entry i into tile i; tiles past the list are emptied, as works (NO) or list entries (YES).
    void updateWithListInfoArray(const std::vector<std::shared_ptr<OpusBaseInfo>>& works,
                                 bool isListInfo) override;
    void updateWithListInfoArray(const std::vector<std::shared_ptr<ListInfo>>& entries,
                                 bool isListInfo) override;

    // A tile's tap, reported with its place.
    void clickEvent(VLFamilyHeaderImageView& tile);

private:
    class TileListener;

    void layoutTiles();
    void addTile(CGRect frame, bool showBadge);
    void addLine(double y);
    template <class Record, class Fill>
    void fillTiles(const std::vector<std::shared_ptr<Record>>& records, Fill fill);
    template <class Record>
    void fillListTiles(const std::vector<std::shared_ptr<Record>>& records, bool isListInfo);

    std::weak_ptr<VLFamilyRankTableViewCellDelegate> m_delegate;
    std::shared_ptr<TileListener> m_tileListener;
    int32_t m_style = 0;
    int64_t m_section = 0;
    std::vector<std::shared_ptr<VLFamilyHeaderImageView>> m_headerViewArr;
};
