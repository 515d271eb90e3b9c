#pragma once

#include <functional>
#include <memory>

class MyOpusInfo;
class UIViewController;

// The singing folder's upload screen of a saved take (ShareViewController)
// as other folders open it, beside VLNeighbours and reset with it. Until the
// singing folder installs its own, a placeholder screen answers. Main thread.
class VLUploadNeighbours {
public:
    using UploadScreenMaker =
        std::function<std::shared_ptr<UIViewController>(std::shared_ptr<MyOpusInfo> work, bool isVideo)>;

    static std::shared_ptr<UIViewController> makeShareViewController(std::shared_ptr<MyOpusInfo> work,
                                                                     bool isVideo);
    static void setShareViewControllerMaker(UploadScreenMaker maker);

    static void installPlaceholders();
};
