#pragma once

#include "platform/ui/AlbumPickerController.h"
#include "platform/ui/UIActionSheet.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UIView.h"
#include "ui/Common/Views/imageItem.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class UIActivityIndicatorView;
class UIButton;
class UIImageView;
class UIScrollView;
class UIViewController;

// What the owning screen hears of the picker; every call is optional.
class VLImageSelectedDelegate {
public:
    virtual ~VLImageSelectedDelegate() = default;
    // nil when nothing is selected any more.
    virtual void onImageSelected(const std::shared_ptr<UIImage>&) {}
    virtual void onAddImage(const std::shared_ptr<UIImage>&) {}
    virtual void onDeleteImage(const std::shared_ptr<UIImage>&) {}
    virtual void didAddImageButton() {}
    virtual void imageSelectClick(const std::shared_ptr<UIImage>&) {}
};

// A strip of slots 80 points wide in which the user collects pictures for a
// post: an add button in slot 0 offers the camera or the album; each picture
// is shrunk under 307,200 bytes of JPEG, written into Caches/"BKResouce" and
// shown as a thumbnail, newest first, with a close button. At most
// maxImagesNum pictures; a full strip hides the add button.
class VLPicturePickerView : public UIView,
                            public ImageItemDelegate,
                            public UIActionSheetDelegate,
                            public UIImagePickerControllerDelegate,
                            public AlbumPickerControllerDelegate {
public:
    static constexpr double kSlotWidth = 80;
    static constexpr size_t kMaxJpegBytes = 307200;

    explicit VLPicturePickerView(CGRect frame);

    void setMaxImagesNum(long maximum) { m_maxImagesNum = maximum; }
    long maxImagesNum() const { return m_maxImagesNum; }
    void setIsMultipleSelection(bool on) { m_isMultipleSelection = on; }
    bool isMultipleSelection() const { return m_isMultipleSelection; }
    void setDelegate(std::weak_ptr<VLImageSelectedDelegate> delegate) { m_delegate = std::move(delegate); }

    // Offers the camera or the album in an action sheet.
    void onAdd();

    std::vector<std::shared_ptr<UIImage>> imageList() const { return m_imageList; }
    std::vector<std::shared_ptr<UIImage>> getImageList() const { return m_imageList; }
    std::vector<std::string> imagePathList() const { return m_imagePathList; }
    void setImageList(std::vector<std::shared_ptr<UIImage>> images) { m_imageList = std::move(images); }
    // Loads each file, adds it and rebuilds the strip; the delegate hears nothing.
    void setImagePathList(const std::vector<std::string>& paths);
    void addImage(std::shared_ptr<UIImage> image) { m_imageList.push_back(std::move(image)); }

    // NO, writing nothing, without a picture, a path, or JPEG bytes.
    bool writeImage(const std::shared_ptr<UIImage>& image, const std::string& path);
    bool deleteImageFromFilePath(const std::string& path);
    static std::string CurTimeToString();
    // The screen that shows the picker, or none.
    std::shared_ptr<UIViewController> viewController() const;
    static std::shared_ptr<UIImage> fullResolutionImageFromALAsset(const AlbumAsset& asset);

    // Shrinks, names and writes the picture, then adds it on the main queue.
    void onImageProsessingDone(std::shared_ptr<UIImage> image);

    long selectNum() const { return m_selectNum; }
    const std::shared_ptr<UIScrollView>& sview() const { return m_sview; }
    const std::shared_ptr<UIButton>& addButton() const { return m_addButton; }
    const std::shared_ptr<UIImageView>& addImageEdge() const { return m_addImageEdge; }
    const std::shared_ptr<UIActivityIndicatorView>& activityView() const { return m_activityView; }

    // ImageItemDelegate.
    void reLoad(long count) override;
    void moveAnimation(long count) override;
    void imageSelected(long count) override;
    void imageSelectClick(long count) override;

    // The sources' answers.
    void clickedButtonAtIndex(UIActionSheet& sheet, long buttonIndex) override;
    void didFinishPickingMediaWithInfo(UIImagePickerController& picker,
                                       const UIImagePickerInfo& info) override;
    void imagePickerControllerDidCancel(UIImagePickerController& picker) override;
    void didFinishPickingAssets(AlbumPickerController& picker,
                                const std::vector<AlbumAsset>& assets) override;
    void albumPickerControllerDidCancel(AlbumPickerController& picker) override;

private:
    void makeAddButton();
    void rebuild();
    void finishDeletion(long tag);
    void imageDelete(long tag);
    void keepSelectionAfterDeleting(long tag);
    void addProcessedImage(std::shared_ptr<UIImage> image, const std::string& path);
    std::string uniquePath();
    void openCamera();
    void openAlbum();
    void present(const std::shared_ptr<UIViewController>& controller);
    void dismissPresented(std::function<void()> then = nullptr);
    std::shared_ptr<UIImage> pictureForTag(long tag) const;
    std::shared_ptr<VLPicturePickerView> self();

    int32_t m_count = 0;
    long m_selectNum = -1;
    std::shared_ptr<UIActivityIndicatorView> m_activityView;
    bool m_isMultipleSelection = false;
    std::shared_ptr<UIScrollView> m_sview;
    std::shared_ptr<UIButton> m_addButton;
    std::shared_ptr<UIImageView> m_addImageEdge;
    long m_maxImagesNum = 5;
    std::weak_ptr<VLImageSelectedDelegate> m_delegate;
    std::vector<std::shared_ptr<UIImage>> m_imageList;
    std::vector<std::string> m_imagePathList;
    std::mutex m_namesMutex;
    std::set<std::string> m_namesTaken;
};
