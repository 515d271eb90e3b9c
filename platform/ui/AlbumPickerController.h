#pragma once

#include "platform/ui/UIViewController.h"

#include <memory>
#include <string>
#include <vector>

class AlbumPickerController;
class UIBarButtonItem;
class UIImage;
namespace platform {
class PictureGridView;
}

// One picture of the album as the picker hands it over; the full picture is
// read when asked for.
struct AlbumAsset {
    std::string path;
    std::shared_ptr<UIImage> fullResolutionImage() const;
    // The album's reduced picture: the same proportions, 1024 pixels on its
    // longer side at most, never enlarged.
    std::shared_ptr<UIImage> aspectRatioThumbnail() const;
};

class AlbumPickerControllerDelegate {
public:
    virtual ~AlbumPickerControllerDelegate() = default;
    virtual void didFinishPickingAssets(AlbumPickerController&, const std::vector<AlbumAsset>&) {}
    virtual void albumPickerControllerDidCancel(AlbumPickerController&) {}
};

// Picks several pictures of the album, up to a maximum, in the order they
// were tapped; a tap on a chosen one unchooses it. The caller wraps it in a
// navigation controller, whose bar carries the cancel and done buttons.
class AlbumPickerController : public UIViewController {
public:
    AlbumPickerController();

    long maximumNumberOfSelection() const { return m_maximum; }
    void setMaximumNumberOfSelection(long maximum) { m_maximum = maximum; }
    bool allowsMultipleSelection() const { return m_multiple; }
    void setAllowsMultipleSelection(bool on) { m_multiple = on; }
    void setDelegate(std::weak_ptr<AlbumPickerControllerDelegate> delegate) {
        m_delegate = std::move(delegate);
    }

    const std::vector<size_t>& selectedIndexes() const { return m_selected; }
    std::shared_ptr<platform::PictureGridView> grid() const { return m_grid; }

    void viewDidLoad() override;
    void done();
    void cancel();

private:
    void tapped(size_t index);
    void updateDoneTitle();

    long m_maximum = 9;
    bool m_multiple = true;
    std::weak_ptr<AlbumPickerControllerDelegate> m_delegate;
    std::vector<size_t> m_selected;
    std::shared_ptr<platform::PictureGridView> m_grid;
    std::shared_ptr<UIBarButtonItem> m_doneItem;
};
