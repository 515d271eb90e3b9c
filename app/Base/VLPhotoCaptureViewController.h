#pragma once

#include "app/Base/BaseViewController.h"

// A screen that, when its view loads, runs the back camera at the 640 × 480
// preset in portrait through a hue-blend stage into a 320 × 480 preview. The
// three live only while the view loads and the preview is never put on the
// screen: nothing is shown and the camera is closed again before the load
// returns. No road of the app opens this screen. Main thread.
class VLPhotoCaptureViewController : public BaseViewController {
public:
    void viewDidLoad() override;
};
