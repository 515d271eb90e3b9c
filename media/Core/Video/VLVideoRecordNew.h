#pragma once

#include <memory>
#include <string>

class UIView;

namespace platform {
class MovieWriter;
class VideoCamera;
class VideoLook;
class VideoPreviewView;
} // namespace platform

// The picture side of a video take: the camera, the chosen look, the preview
// and the movie writer. The camera feeds the look; the look feeds the preview
// and, while a movie is written, the writer. Main thread only; frames travel
// on the camera's thread.
class VLVideoRecordNew {
public:
    // The movie's picture: the 640 × 480 camera preset in portrait.
    static constexpr int kMovieWidth = 480;
    static constexpr int kMovieHeight = 640;

    // The front camera in portrait, look 0.
    VLVideoRecordNew();
    // Stops the camera and finishes a movie still being written.
    ~VLVideoRecordNew();
    VLVideoRecordNew(const VLVideoRecordNew&) = delete;
    VLVideoRecordNew& operator=(const VLVideoRecordNew&) = delete;

    // Shows the picture in the view (a preview filling it is added unless the
    // view is one) and makes a new movie at the path, replacing any file there.
    // False when the movie cannot be made; the preview works all the same.
    bool initVideoCapture(std::shared_ptr<UIView> view, const std::string& path);
    // Starts the camera; the movie gets frames from now on.
    void startVideoCapture();
    void pauseVideoCapture();
    void continueVideoCapture();
    // Takes the writer off the look, finishes the movie and stops the camera.
    void stopVideoCapture();
    // Front to back or back to front; the preview is mirrored for the front only.
    void rotateCamera();
    // Looks 0 to 4 are installed; any other model changes nothing.
    void setFilterModel(int model);

    platform::VideoCamera& camera() const { return *_videoCamera; }
    platform::MovieWriter* movieWriter() const { return _movieWriter.get(); }
    platform::VideoPreviewView* previewView() const { return _imageView.get(); }
    int filterModel() const;

private:
    void installLook(std::shared_ptr<platform::VideoLook> look);
    void placePreview();
    bool isFront() const;

    std::shared_ptr<platform::MovieWriter> _movieWriter;
    std::unique_ptr<platform::VideoCamera> _videoCamera;
    std::shared_ptr<platform::VideoLook> _imageFilter;
    std::shared_ptr<platform::VideoPreviewView> _imageView;
};
