#pragma once

#include "platform/ui/UINavigationController.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class UIImage;
class UIImagePickerController;

extern const char* const UIImagePickerControllerOriginalImage;
extern const char* const UIImagePickerControllerEditedImage;
using UIImagePickerInfo = std::map<std::string, std::shared_ptr<UIImage>>;

enum class UIImagePickerControllerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

class UIImagePickerControllerDelegate {
public:
    virtual ~UIImagePickerControllerDelegate() = default;
    virtual void didFinishPickingMediaWithInfo(UIImagePickerController&, const UIImagePickerInfo&) {}
    // Without an answer of the delegate's own, the picker closes itself.
    virtual void imagePickerControllerDidCancel(UIImagePickerController& picker);
};

// Picks one picture: from the library, a grid of the picture folder's files
// (see PictureLibrary), or from a camera when one is there. With editing
// allowed the chosen picture is shown with its middle square marked, and the
// delegate gets that square as the edited picture beside the original.
class UIImagePickerController : public UINavigationController {
public:
    UIImagePickerController();

    static bool isSourceTypeAvailable(UIImagePickerControllerSourceType type);
    // A camera that takes the pictures frame() gives (tests); none by default.
    static void setCameraForTesting(std::function<std::shared_ptr<UIImage>()> frame);

    UIImagePickerControllerSourceType sourceType() const { return m_sourceType; }
    // A source that is not available is refused with a log line.
    void setSourceType(UIImagePickerControllerSourceType type);
    bool allowsEditing() const { return m_allowsEditing; }
    void setAllowsEditing(bool on) { m_allowsEditing = on; }

    using UINavigationController::setDelegate;
    void setDelegate(std::weak_ptr<UIImagePickerControllerDelegate> delegate) {
        m_pickerDelegate = std::move(delegate);
    }

    void loadView() override;

    // The middle square of a picture, the edit the picker offers.
    static std::shared_ptr<UIImage> squareCrop(const std::shared_ptr<UIImage>& image);
    // Where that square lies over a picture of that size shown whole in the bounds.
    static CGRect markedSquare(CGSize picture, CGRect bounds);

private:
    void picked(const std::shared_ptr<UIImage>& image);
    void finish(const std::shared_ptr<UIImage>& image);
    void cancel();
    std::shared_ptr<UIViewController> makeFirstScreen();

    UIImagePickerControllerSourceType m_sourceType = UIImagePickerControllerSourceType::PhotoLibrary;
    bool m_allowsEditing = false;
    std::weak_ptr<UIImagePickerControllerDelegate> m_pickerDelegate;
};
