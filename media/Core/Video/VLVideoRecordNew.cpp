/*
 * Builds the path each camera frame takes during a take: through the current look, then to the
 * movie writer and the preview, whichever are present. That path is a closure holding its own
 * shared pointers, so a change of look, writer or view takes effect only when installLook runs
 * again. Opening a take installs a chain with the new writer, and stopping installs one without it
 * before the movie is finished.
 */
#include "media/Core/Video/VLVideoRecordNew.h"

#include "platform/media/MovieWriter.h"
#include "platform/media/VideoCamera.h"
#include "platform/media/VideoLook.h"
#include "platform/media/VideoPreviewView.h"

#include <cstdio>
#include <filesystem>

using platform::VideoCamera;

VLVideoRecordNew::VLVideoRecordNew()
    : _videoCamera(std::make_unique<VideoCamera>(VideoCamera::Position::Front)) {
    // The chain calls the look unchecked, so one is in place from the start; the writer and view
    // are still null.
    installLook(platform::VideoLook::make(0));
}

VLVideoRecordNew::~VLVideoRecordNew() {
    _videoCamera->stop();
    if (_movieWriter)
        _movieWriter->finish();
}

bool VLVideoRecordNew::isFront() const {
    return _videoCamera->position() == VideoCamera::Position::Front;
}

int VLVideoRecordNew::filterModel() const {
    return _imageFilter ? _imageFilter->model() : 0;
}

// A view that is itself a preview is used directly, another view gets a preview inside it, and a
// null view records without one.
bool VLVideoRecordNew::initVideoCapture(std::shared_ptr<UIView> view, const std::string& path) {
    auto preview = std::dynamic_pointer_cast<platform::VideoPreviewView>(view);
    if (!preview && view) {
        // A second take in the same view keeps the preview of the first.
        if (_imageView && _imageView->superview() == view) {
            preview = _imageView;
        } else {
            preview = std::make_shared<platform::VideoPreviewView>(view->bounds());
            preview->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
            view->addSubview(preview);
        }
    }
    _imageView = std::move(preview);
    placePreview();
    // With an error code, a missing file or a failed removal does not throw.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (_movieWriter)
        _movieWriter->finish();
    _movieWriter = std::make_shared<platform::MovieWriter>();
    std::string error;
    bool opened = _movieWriter->open(path, kMovieWidth, kMovieHeight, error);
    if (!opened) {
        std::fprintf(stderr, "video take: %s\n", error.c_str());
        _movieWriter.reset();
    }
    // Needed even when opening failed: the old chain still holds the previous writer and view.
    installLook(_imageFilter);
    return opened;
}

void VLVideoRecordNew::startVideoCapture() {
    _videoCamera->start();
}

void VLVideoRecordNew::pauseVideoCapture() {
    _videoCamera->pause();
}

void VLVideoRecordNew::continueVideoCapture() {
    _videoCamera->resume();
}

void VLVideoRecordNew::stopVideoCapture() {
    // Moving empties the member, so the chain installed next has no writer and the movie can be
    // finished while the camera still runs.
    std::shared_ptr<platform::MovieWriter> writer = std::move(_movieWriter);
    installLook(_imageFilter);
    if (writer)
        writer->finish();
    _videoCamera->stop();
}

void VLVideoRecordNew::rotateCamera() {
    _videoCamera->setPosition(isFront() ? VideoCamera::Position::Back : VideoCamera::Position::Front);
    placePreview();
}

void VLVideoRecordNew::placePreview() {
    if (_imageView)
        _imageView->setMirrored(isFront());
}

// An unknown model yields no look, and the current one stays.
void VLVideoRecordNew::setFilterModel(int model) {
    if (auto look = platform::VideoLook::make(model))
        installLook(std::shared_ptr<platform::VideoLook>(std::move(look)));
}

void VLVideoRecordNew::installLook(std::shared_ptr<platform::VideoLook> look) {
    _imageFilter = std::move(look);
    // The new chain replaces the old one between two frames, so the next frame
    // is the first with the new look.
    _videoCamera->setTarget([look = _imageFilter, view = _imageView,
                             writer = _movieWriter](platform::VideoFrame&& frame) {
        look->apply(frame);
        // The look changes the frame in place, so sharing it as const comes afterwards; writer and
        // preview then use the same frame.
        auto shared = std::make_shared<const platform::VideoFrame>(std::move(frame));
        if (writer)
            writer->appendFrame(shared);
        if (view)
            view->enqueueFrame(shared);
    });
}
