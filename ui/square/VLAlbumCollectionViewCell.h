#pragma once

#include "platform/ui/UICollectionViewCell.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>

class UIImageView;
class VLWebImageView;

// One thumbnail of an album: the picture filling the cell, a pale veil over a
// ticked picture, and in ticking mode a tick mark in its lower right corner.
class VLAlbumCollectionViewCell : public UICollectionViewCell {
public:
    static constexpr double kTickSide = 18;

    explicit VLAlbumCollectionViewCell(const std::string& reuseIdentifier);

    // An empty dictionary (or none) leaves the cell as it is.
    void setContentWithDictionary(const nlohmann::json& photo);
    void setSelectedState(bool selected);
    void setEditStatu(bool editing);
    // The tick, not the collection's own selection.
    bool isTicked() const { return m_bSelected; }
    int64_t getImageID() const { return m_imgId; }

    std::shared_ptr<VLWebImageView> imgView() const { return m_imgView; }
    const std::shared_ptr<UIView>& coverView() const { return m_coverView; }
    const std::shared_ptr<UIImageView>& selectImgView() const { return m_selectImgView; }

    void layoutSubviews() override;

private:
    std::shared_ptr<VLWebImageView> m_imgView;
    std::shared_ptr<UIView> m_coverView;
    std::shared_ptr<UIImageView> m_selectImgView;
    bool m_bSelected = false;
    int64_t m_imgId = 0;
};
