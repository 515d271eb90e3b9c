/*
 * Shows one album picture with two independent marks: the veil follows the tick, and the tick
 * mark's visibility follows the editing mode. Filling the cell with a photo touches neither, so
 * whoever reuses a cell has to set both states again. The views are made without frames and get
 * their places in layoutSubviews().
 */
#include "ui/square/VLAlbumCollectionViewCell.h"

#include "base/category/UIImage+Extended.h"
#include "platform/graphics/UIImage.h"
#include "ui/Common/Views/VLWebImageView.h"
#include "ui/square/AlbumPhotoList.h"

VLAlbumCollectionViewCell::VLAlbumCollectionViewCell(const std::string& reuseIdentifier)
    : UICollectionViewCell(reuseIdentifier) {
    m_imgView = std::make_shared<VLWebImageView>();
    m_imgView->setContentMode(UIViewContentMode::ScaleAspectFill);
    // Aspect fill scales a picture past the cell's edges unless its shape matches; clipping cuts
    // off the excess.
    m_imgView->setClipsToBounds(true);
    contentView()->addSubview(m_imgView);
    m_coverView = std::make_shared<UIView>();
    m_coverView->setBackgroundColor(UIColor::lightGrayColor());
    m_coverView->setAlpha(0.5);
    m_coverView->setHidden(true);
    contentView()->addSubview(m_coverView);
    m_selectImgView = std::make_shared<UIImageView>(imageFromCacheWithName("DatePicker-Icon-Check"));
    m_selectImgView->setHidden(true);
    contentView()->addSubview(m_selectImgView);
}

void VLAlbumCollectionViewCell::setContentWithDictionary(const nlohmann::json& photo) {
    if (!photo.is_object() || photo.empty())
        return;
    m_imgView->sd_setImageWithURL(AlbumPhotoList::thumbnailUrl(photo), imageFromCacheWithName("defaultImage"),
                                  platform::WebImageOptions{}, nullptr, nullptr);
    m_imgId = AlbumPhotoList::photoId(photo);
}

// Swaps the tick's image without showing it; that is left to setEditStatu(). Leaving the editing
// mode likewise keeps the veil and the tick as they were.
void VLAlbumCollectionViewCell::setSelectedState(bool selected) {
    m_selectImgView->setImage(
        imageFromCacheWithName(selected ? "DatePicker-Icon-Check_Select" : "DatePicker-Icon-Check"));
    m_coverView->setHidden(!selected);
    m_bSelected = selected;
}

void VLAlbumCollectionViewCell::setEditStatu(bool editing) {
    m_selectImgView->setHidden(!editing);
}

void VLAlbumCollectionViewCell::layoutSubviews() {
    UICollectionViewCell::layoutSubviews();
    const CGRect frame = contentView()->bounds();
    m_imgView->setFrame(frame);
    m_coverView->setFrame(frame);
    // The tick stays 2 points off both edges: in a cell 100 by 100 it runs from 80 to 98 each way.
    m_selectImgView->setFrame(CGRectMake(CGRectGetMaxX(frame) - kTickSide - 2,
                                         CGRectGetMaxY(frame) - kTickSide - 2, kTickSide, kTickSide));
}
