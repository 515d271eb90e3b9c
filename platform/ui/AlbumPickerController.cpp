/*
 * Shows the album in a grid and keeps the chosen indexes in the order they were tapped. Each
 * change of the choice marks or unmarks the grid cell and rebuilds the done button with the new
 * count. Finishing turns the indexes into assets that hold only paths, so no picture is loaded
 * until the receiver asks for one.
 */
#include "platform/ui/AlbumPickerController.h"

#include "platform/graphics/GraphicsLog.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/PictureGridView.h"
#include "platform/ui/PictureLibrary.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationItem.h"

#include <algorithm>
#include <cmath>

std::shared_ptr<UIImage> AlbumAsset::fullResolutionImage() const {
    return platform::PictureLibrary::loadPicture(path);
}

// Reads the full picture on each call and returns null if that fails. A picture of 4000 x 3000
// pixels gets the factor 1024 / 4000 = 0.256, which turns a size of 4000 x 3000 into 1024 x 768.
std::shared_ptr<UIImage> AlbumAsset::aspectRatioThumbnail() const {
    constexpr double kLongestSide = 1024;
    auto image = fullResolutionImage();
    if (!image)
        return nullptr;
    const double longest = std::max(image->pixelWidth(), image->pixelHeight());
    if (longest <= kLongestSide)
        return image;
    const double factor = kLongestSide / longest;
    const CGSize size = image->size();
    return image->imageScaledToSize(
        CGSizeMake(std::round(size.width * factor), std::round(size.height * factor)));
}

AlbumPickerController::AlbumPickerController() {
    setTitle("相册");
}

void AlbumPickerController::viewDidLoad() {
    m_grid = std::make_shared<platform::PictureGridView>(view()->bounds(),
                                                         platform::PictureLibrary::picturePaths());
    m_grid->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // The closures hold the picker weakly. The picker owns the grid and the buttons, so a strong
    // capture would form a cycle and keep it alive for good.
    std::weak_ptr<UIResponder> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<AlbumPickerController>(weak.lock()); };
    m_grid->onTap = [self](size_t index) {
        if (auto picker = self())
            picker->tapped(index);
    };
    view()->addSubview(m_grid);
    navigationItem()->setLeftBarButtonItem(
        std::make_shared<UIBarButtonItem>("取消", UIBarButtonItemStyle::Plain, [self](UIBarButtonItem&) {
            if (auto picker = self())
                picker->cancel();
        }));
    updateDoneTitle();
}

void AlbumPickerController::tapped(size_t index) {
    // Looked up before the limit is checked, so a chosen picture can still be unchosen when the
    // maximum is reached. Erasing keeps the order of the rest: with 4, 7, 2 chosen, a tap on 7
    // leaves 4, 2.
    auto it = std::find(m_selected.begin(), m_selected.end(), index);
    if (it != m_selected.end()) {
        m_selected.erase(it);
        m_grid->setMarked(index, false);
        updateDoneTitle();
        return;
    }
    // With single selection one tap both chooses and finishes, so neither the mark nor the button
    // is updated.
    if (!m_multiple) {
        m_selected = {index};
        done();
        return;
    }
    // With a maximum of 9 the ninth picture is still added, and a tap on a tenth changes nothing
    // but the log.
    if (static_cast<long>(m_selected.size()) >= m_maximum) {
        platform::GraphicsLog::warn("album picker: at most " + std::to_string(m_maximum) + " pictures");
        return;
    }
    m_selected.push_back(index);
    m_grid->setMarked(index, true);
    updateDoneTitle();
}

void AlbumPickerController::updateDoneTitle() {
    // The bar item's title is fixed once made, so a new item shows the count.
    std::weak_ptr<UIResponder> weak = weak_from_this();
    std::string title = m_selected.empty() ? "完成" : "完成(" + std::to_string(m_selected.size()) + ")";
    m_doneItem =
        std::make_shared<UIBarButtonItem>(title, UIBarButtonItemStyle::Done, [weak](UIBarButtonItem&) {
            if (auto picker = std::static_pointer_cast<AlbumPickerController>(weak.lock()))
                picker->done();
        });
    m_doneItem->setEnabled(!m_selected.empty());
    navigationItem()->setRightBarButtonItem(m_doneItem);
}

void AlbumPickerController::done() {
    // done is public and can be called without the button, even before viewDidLoad has made the
    // grid.
    if (m_selected.empty() || !m_grid)
        return;
    std::vector<AlbumAsset> assets;
    for (size_t index : m_selected)
        assets.push_back({m_grid->pathAt(index)});
    // Holds the picker alive through the callback, in which the delegate may drop the last other
    // reference to it.
    auto keep = self();
    if (auto delegate = m_delegate.lock())
        delegate->didFinishPickingAssets(*this, assets);
}

void AlbumPickerController::cancel() {
    auto keep = self();
    if (auto delegate = m_delegate.lock())
        delegate->albumPickerControllerDidCancel(*this);
}
