/*
 * Keeps a horizontal strip of pictures with an add button in front, filled from the camera, the
 * album or stored files. A new picture is shrunk and written to disk on the calling thread, then
 * handed to the main queue, where it joins the lists, the strip is rebuilt and the picture is
 * selected. The lists run from oldest to newest while the strip shows the newest first, so a tag t
 * stands for list index size - t. Deleting informs the delegate and moves the selection first,
 * animates, and shrinks the lists when the animation completes.
 */
#include "ui/Common/Views/VLPicturePickerView.h"

#include "base/Tools/FileFunctions.h"
#include "base/Tools/VLLog.h"
#include "base/VLColorConfig.h"
#include "base/category/UIImage+Extended.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/graphics/UIImage.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"
#include "ui/Common/Category/UIImagePickerController+Extened.h"
#include "ui/Common/Category/UIView+Sizes.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// During this time a deleted picture is still in the lists; the completion block takes it out.
constexpr double kAnimationSeconds = 0.5;

} // namespace

VLPicturePickerView::VLPicturePickerView(CGRect frame) : UIView(frame) {
    setBackgroundColor(UIColor::colorWithWhite(0, 0.15));
    m_sview = std::make_shared<UIScrollView>(bounds());
    m_sview->setShowsHorizontalScrollIndicator(false);
    m_sview->setShowsVerticalScrollIndicator(false);
    addSubview(m_sview);
    makeAddButton();
    m_activityView = std::make_shared<UIActivityIndicatorView>(UIActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame(
        CGRectMake(UIScreen::mainScreen().bounds().size.width / 2 - 20, frame.size.height / 2 - 15, 30, 30));
    addSubview(m_activityView);
}

std::shared_ptr<VLPicturePickerView> VLPicturePickerView::self() {
    // Works once a shared_ptr owns the view, so it can't be called from the constructor.
    return std::static_pointer_cast<VLPicturePickerView>(shared_from_this());
}

void VLPicturePickerView::makeAddButton() {
    // The edge picture reaches half a point beyond the button on all sides: 9.5 to 70.5 around 10
    // to 70.
    m_addImageEdge = std::make_shared<UIImageView>(CGRectMake(9.5, 13.5, 61, 61));
    m_addImageEdge->setImage(imageFromCacheWithName("pictureBackground"));
    m_sview->addSubview(m_addImageEdge);
    m_addButton = UIButton::buttonWithType(UIButtonType::Custom);
    m_addButton->setFrame(CGRectMake(10, 14, 60, 60));
    m_addButton->setImage(imageFromCacheWithName("pictureBackground"), UIControlStateNormal);
    // Captures the raw pointer because the constructor also comes through here, when self() can't
    // be used yet.
    m_addButton->addTarget(
        this, [this](UIControl&, UIEvent*) { onAdd(); }, UIControlEventTouchUpInside);
    m_sview->addSubview(m_addButton);
}

void VLPicturePickerView::onAdd() {
    if (auto delegate = m_delegate.lock())
        delegate->didAddImageButton();
    auto sheet = std::make_shared<UIActionSheet>("选取图片", self(), "取消", "",
                                                 std::vector<std::string>{"立刻拍照", "上传相册照片"});
    sheet->showInView(self());
}

void VLPicturePickerView::clickedButtonAtIndex(UIActionSheet&, long buttonIndex) {
    // The indices follow the order of the two titles given in onAdd, camera then album; other
    // values do nothing.
    if (buttonIndex == 0)
        openCamera();
    else if (buttonIndex == 1)
        openAlbum();
}

void VLPicturePickerView::openCamera() {
    if (!UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::Camera))
        return;
    auto picker = std::make_shared<UIImagePickerController>();
    picker->setSourceType(UIImagePickerControllerSourceType::Camera);
    picker->setDelegate(std::weak_ptr<UIImagePickerControllerDelegate>(self()));
    // Editing is offered in single selection alone; the edited picture is then preferred when the
    // picker reports back.
    picker->setAllowsEditing(!m_isMultipleSelection);
    present(picker);
}

void VLPicturePickerView::openAlbum() {
    if (!m_isMultipleSelection) {
        auto picker = std::make_shared<UIImagePickerController>();
        updateNavgationBarUI(*picker);
        picker->setSourceType(UIImagePickerControllerSourceType::PhotoLibrary);
        picker->setDelegate(std::weak_ptr<UIImagePickerControllerDelegate>(self()));
        picker->setAllowsEditing(true);
        present(picker);
        return;
    }
    auto album = std::make_shared<AlbumPickerController>();
    album->setAllowsMultipleSelection(true);
    // The album may return no more than the free places: with a limit of 9 and 4 pictures present,
    // 5.
    album->setMaximumNumberOfSelection(m_maxImagesNum - static_cast<long>(m_imageList.size()));
    album->setDelegate(std::weak_ptr<AlbumPickerControllerDelegate>(self()));
    auto navigation = std::make_shared<UINavigationController>(album);
    updateNavgationBarUI(*navigation->navigationBar());
    present(navigation);
}

void VLPicturePickerView::present(const std::shared_ptr<UIViewController>& controller) {
    if (auto screen = viewController())
        screen->presentViewController(controller, true);
}

void VLPicturePickerView::dismissPresented(std::function<void()> then) {
    auto screen = viewController();
    // Without a controller there is nothing to dismiss, but the continuation must still run, or
    // the chosen assets would not be imported.
    if (!screen) {
        if (then)
            then();
        return;
    }
    screen->dismissViewControllerAnimated(true, std::move(then));
}

void VLPicturePickerView::didFinishPickingMediaWithInfo(UIImagePickerController&,
                                                        const UIImagePickerInfo& info) {
    dismissPresented();
    auto edited = info.find(UIImagePickerControllerEditedImage);
    auto original = info.find(UIImagePickerControllerOriginalImage);
    // A null edited entry falls through to the original, which may be null as well, hence the test
    // below.
    std::shared_ptr<UIImage> image = edited != info.end() && edited->second ? edited->second
                                     : original != info.end()               ? original->second
                                                                            : nullptr;
    if (image)
        onImageProsessingDone(image);
}

void VLPicturePickerView::imagePickerControllerDidCancel(UIImagePickerController&) {
    dismissPresented();
}

void VLPicturePickerView::didFinishPickingAssets(AlbumPickerController&,
                                                 const std::vector<AlbumAsset>& assets) {
    if (assets.empty()) {
        dismissPresented();
        return;
    }
    m_activityView->startAnimating();
    auto picker = self();
    // The assets are copied into the block because the reference ends with this call, and the
    // shared pointer keeps the view alive until the import is over.
    dismissPresented([picker, assets] {
        // Loading, scaling and encoding run off the main thread so that the screen stays
        // responsive during a large import.
        DispatchQueue::global()->async([picker, assets] {
            for (const auto& asset : assets)
                if (auto image = fullResolutionImageFromALAsset(asset))
                    picker->onImageProsessingDone(image);
            // Posted after the loop has posted its pictures, so the spinner stops behind them in
            // the main queue.
            DispatchQueue::main()->async([picker] { picker->m_activityView->stopAnimating(); });
        });
    });
}

void VLPicturePickerView::albumPickerControllerDidCancel(AlbumPickerController&) {
    dismissPresented();
}

std::shared_ptr<UIImage> VLPicturePickerView::fullResolutionImageFromALAsset(const AlbumAsset& asset) {
    // The strip keeps and stores this aspect-ratio thumbnail of the asset.
    return asset.aspectRatioThumbnail();
}

std::string VLPicturePickerView::CurTimeToString() {
    // A present-day millisecond count has 13 digits, which a double holds exactly and the 32-byte
    // buffer fits.
    const double ms = static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", ms);
    return text;
}

std::string VLPicturePickerView::uniquePath() {
    const std::string folder = GetPathWithType(8);
    const std::string stem = CurTimeToString();
    // Calls can come from the import queue and from the main thread, so choosing and reserving a
    // name must be one step.
    std::lock_guard lock(m_namesMutex);
    std::string path = folder + "/" + stem + ".jpg";
    // The set covers names handed out but not yet written, the disk check covers older files. For
    // a stem of 1000 the tries are 1000.jpg, 1000_1.jpg, 1000_2.jpg.
    for (int n = 1; m_namesTaken.count(path) || std::filesystem::exists(path); ++n)
        path = folder + "/" + stem + "_" + std::to_string(n) + ".jpg";
    m_namesTaken.insert(path);
    return path;
}

void VLPicturePickerView::onImageProsessingDone(std::shared_ptr<UIImage> image) {
    if (!image)
        return;
    const std::string path = uniquePath();
    VLLOG("add imagepath:%@", path);
    auto data = UIImageJPEGRepresentation(image, 1.0);
    // Halves both sides at unchanged quality until the JPEG is under the limit, for example 4000 x
    // 3000, 2000 x 1500, 1000 x 750. A failed encoding or a side below 2 ends the loop.
    while (data && data->size() >= kMaxJpegBytes) {
        const CGSize size = image->size();
        if (size.width < 2 || size.height < 2)
            break;
        image = scaleToSize(*image, CGSizeMake(size.width / 2, size.height / 2));
        data = UIImageJPEGRepresentation(image, 1.0);
    }
    writeImage(image, path);
    // Lists and views are changed on the main queue; the block holds the view alive until then.
    DispatchQueue::main()->async([picker = self(), image, path] { picker->addProcessedImage(image, path); });
}

void VLPicturePickerView::addProcessedImage(std::shared_ptr<UIImage> image, const std::string& path) {
    if (static_cast<long>(m_imageList.size()) >= m_maxImagesNum) {
        // Only an owner that opens the sources itself can get here; the strip keeps its limit.
        VLLOG("picture dropped, the strip is full: %@", path);
        // The file was written before the limit was checked here, so a dropped picture must take
        // its file with it.
        std::error_code error;
        std::filesystem::remove(path, error);
        return;
    }
    // Path and picture are appended together so that one index serves both lists.
    m_imagePathList.push_back(path);
    m_imageList.push_back(image);
    if (auto delegate = m_delegate.lock())
        delegate->onAddImage(image);
    // The limit plus one exceeds the list size here, which makes reLoad rebuild the strip; tag 1
    // then selects the new picture as the newest.
    reLoad(m_maxImagesNum + 1);
    imageSelected(1);
}

bool VLPicturePickerView::writeImage(const std::shared_ptr<UIImage>& image, const std::string& path) {
    if (!image || path.empty())
        return false;
    auto data = UIImageJPEGRepresentation(image, 1.0);
    if (!data || data->empty())
        return false;
    // The bytes go to a side file first, so the final name doesn't appear while writing is under
    // way. The inner block closes the stream before the rename.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data->data()), static_cast<std::streamsize>(data->size()));
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return true;
}

bool VLPicturePickerView::deleteImageFromFilePath(const std::string& path) {
    VLLOG("delete %@", path);
    std::error_code error;
    // With the error argument a failing removal gives false instead of throwing.
    return std::filesystem::remove(path, error);
}

void VLPicturePickerView::setImagePathList(const std::vector<std::string>& paths) {
    for (const auto& path : paths) {
        auto image = UIImage::imageWithContentsOfFile(path);
        // A file that yields no picture is skipped before either list is touched, which keeps
        // their indices in step.
        if (!image)
            continue;
        addImage(image);
        m_imagePathList.push_back(path);
    }
    reLoad(m_maxImagesNum + 1);
}

std::shared_ptr<UIViewController> VLPicturePickerView::viewController() const {
    // Climbs from the parent view until a view's next responder is a controller, as it is for a
    // controller's root view; null when the strip isn't on a screen.
    for (auto view = superview(); view; view = view->superview()) {
        if (auto* controller = dynamic_cast<UIViewController*>(view->nextResponder()))
            return std::static_pointer_cast<UIViewController>(controller->shared_from_this());
    }
    return nullptr;
}

std::shared_ptr<UIImage> VLPicturePickerView::pictureForTag(long tag) const {
    // With three pictures, tag 1 gives index 2, the newest, and tag 3 gives index 0. Tag 0 would
    // give 3 and so returns null.
    const long index = static_cast<long>(m_imageList.size()) - tag;
    return index >= 0 && index < static_cast<long>(m_imageList.size())
               ? m_imageList[static_cast<size_t>(index)]
               : nullptr;
}

void VLPicturePickerView::reLoad(long count) {
    // The argument has two meanings: a number above the list size asks for a full rebuild, while
    // one within it is the tag of a picture to take out.
    if (count > static_cast<long>(m_imageList.size()))
        rebuild();
    else
        finishDeletion(count);
}

void VLPicturePickerView::rebuild() {
    // Loops over a copy, since removing a view changes the subview list.
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(m_sview->subviews()))
        view->removeFromSuperview();
    m_sview->setFrame(bounds());
    const long n = static_cast<long>(m_imageList.size());
    const bool full = n >= m_maxImagesNum;
    m_sview->setContentSize(CGSizeMake(static_cast<double>(full ? n : n + 1) * kSlotWidth, height(*this)));
    makeAddButton();
    m_addButton->setHidden(full);
    m_addImageEdge->setHidden(full);
    // Counts slots from the left. With two pictures and room for more, the button has slot 0 and
    // tags 1 and 2 have slots 1 and 2; a full strip starts its pictures at slot 0.
    m_count = full ? 0 : 1;
    for (long tag = 1; tag <= n; ++tag) {
        auto item =
            std::make_shared<imageItem>(pictureForTag(tag), CGRectMake(kSlotWidth * m_count, 0, 80, 80), tag);
        item->setDelegate(std::weak_ptr<ImageItemDelegate>(self()));
        m_sview->addSubview(item);
        ++m_count;
    }
    bringSubviewToFront(m_activityView.get());
}

void VLPicturePickerView::moveAnimation(long tag) {
    const long n = static_cast<long>(m_imageList.size());
    if (tag < 1 || tag > n)
        return;
    // Both calls rely on the list still holding the picture: the delegate receives it, and the
    // selection is worked out from the old size.
    imageDelete(tag);
    keepSelectionAfterDeleting(tag);
    // With room left, the picture fades and higher tags close up to the left. A full strip has no
    // button, so lower tags move right to free slot 0: deleting tag 3 of 4 shifts tags 1 and 2,
    // and tag 4 stays put.
    const bool full = n >= m_maxImagesNum;
    std::vector<std::shared_ptr<UIView>> items(m_sview->subviews());
    UIView::animateWithDuration(
        kAnimationSeconds,
        [items, tag, full] {
            for (const auto& view : items) {
                if (!std::dynamic_pointer_cast<imageItem>(view))
                    continue;
                const long itemTag = view->tag();
                CGPoint center = view->center();
                if (!full && itemTag == tag)
                    view->setAlpha(0);
                else if (!full && itemTag > tag)
                    view->setCenter(CGPointMake(center.x - kSlotWidth, center.y));
                else if (full && itemTag >= 1 && itemTag < tag)
                    view->setCenter(CGPointMake(center.x + kSlotWidth, center.y));
            }
        },
        [picker = self(), tag](bool) { picker->reLoad(tag); });
}

void VLPicturePickerView::imageDelete(long tag) {
    if (auto delegate = m_delegate.lock())
        delegate->onDeleteImage(pictureForTag(tag));
}

// The selection is a list index, -1 for none. With 5 pictures, deleting tag 2 removes index 3: a
// selected 4 becomes 3, a selected 3 becomes 2 and the delegate hears of that neighbour, and lower
// ones stay unchanged.
void VLPicturePickerView::keepSelectionAfterDeleting(long tag) {
    const long n = static_cast<long>(m_imageList.size());
    const long deleted = n - tag;
    if (m_selectNum < 0)
        return;
    if (m_selectNum > deleted) {
        --m_selectNum; // the same picture, one place lower
        return;
    }
    if (m_selectNum < deleted)
        return;
    std::shared_ptr<UIImage> neighbour;
    if (n == 1) {
        m_selectNum = -1;
    } else if (deleted == 0) {
        neighbour = m_imageList[1]; // the oldest went: its newer neighbour, index 0 afterwards
        m_selectNum = 0;
    } else {
        neighbour = m_imageList[static_cast<size_t>(deleted - 1)]; // its older neighbour keeps its index
        m_selectNum = deleted - 1;
    }
    if (auto delegate = m_delegate.lock())
        delegate->onImageSelected(neighbour);
}

void VLPicturePickerView::finishDeletion(long tag) {
    const long n = static_cast<long>(m_imageList.size());
    if (tag < 1 || tag > n)
        return;
    m_addButton->setHidden(false);
    m_addImageEdge->setHidden(false);
    for (const auto& view : std::vector<std::shared_ptr<UIView>>(m_sview->subviews())) {
        auto item = std::dynamic_pointer_cast<imageItem>(view);
        if (!item)
            continue;
        if (item->tag() == tag) {
            item->removeFromSuperview();
        } else if (item->tag() > tag) {
            // Lowering the tags matches the shrinking list: of 5 pictures tag 4 is index 1, and
            // after tag 2 goes it is tag 3 of 4, still index 1.
            item->setTag(item->tag() - 1);
            item->setCountItem(item->tag());
        }
    }
    const size_t index = static_cast<size_t>(n - tag);
    m_imageList.erase(m_imageList.begin() + static_cast<long>(index));
    // Also deletes the file on disk, even for a path supplied through setImagePathList; an index
    // beyond the path list has no file to delete.
    if (index < m_imagePathList.size()) {
        deleteImageFromFilePath(m_imagePathList[index]);
        m_imagePathList.erase(m_imagePathList.begin() + static_cast<long>(index));
    }
    // True when the strip has just stopped being full. The old button views are removed first
    // because makeAddButton overwrites the pointers to them.
    if (static_cast<long>(m_imageList.size()) == m_maxImagesNum - 1) {
        m_addButton->removeFromSuperview();
        m_addImageEdge->removeFromSuperview();
        makeAddButton();
    }
    m_sview->setFrame(bounds());
    m_sview->setContentSize(
        CGSizeMake(static_cast<double>(m_imageList.size() + 1) * kSlotWidth, height(*this)));
    bringSubviewToFront(m_activityView.get());
}

void VLPicturePickerView::imageSelected(long count) {
    auto delegate = m_delegate.lock();
    if (count == -1) {
        m_selectNum = -1;
        if (delegate)
            delegate->onImageSelected(nullptr);
        return;
    }
    // Turns the tag into a list index, which stays valid when newer pictures are appended: tag 1
    // of 5 is stored as 4.
    m_selectNum = static_cast<long>(m_imageList.size()) - count;
    if (delegate)
        delegate->onImageSelected(pictureForTag(count));
}

void VLPicturePickerView::imageSelectClick(long count) {
    // Unlike imageSelected, clearing the selection here doesn't notify the delegate, and a choice
    // is reported through a separate callback.
    if (count == -1) {
        m_selectNum = -1;
        return;
    }
    m_selectNum = static_cast<long>(m_imageList.size()) - count;
    if (auto delegate = m_delegate.lock())
        delegate->imageSelectClick(pictureForTag(count));
}
