#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIViewController;

// The works folder's public works list of a type and region
// (VLWorkPublicViewController) as other folders open it, beside VLNeighbours
// and reset with it. Until the works folder installs its own, a placeholder
// screen answers. Main thread.
class VLWorkNeighbours {
public:
    using WorkListScreenMaker = std::function<std::shared_ptr<UIViewController>(
        int64_t workType, int64_t regionID, const std::string& navTitle)>;

    static std::shared_ptr<UIViewController> makeWorkPublicViewController(int64_t workType, int64_t regionID,
                                                                          const std::string& navTitle);
    static void setWorkPublicViewControllerMaker(WorkListScreenMaker maker);

    static void installPlaceholders();
};
