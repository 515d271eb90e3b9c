#pragma once

#include "platform/ui/UITableViewHeaderFooterView.h"

#include <memory>
#include <string>

class UISegmentedControl;

class VLNearbyTableViewHeaderViewDelegate {
public:
    virtual ~VLNearbyTableViewHeaderViewDelegate() = default;
    virtual void segmentedControlClickWithIndex(long index) = 0;
};

// A table header switching between nearby works and people with a plain
// platform control, green and rounded. The nearby screen keeps its switch in
// the title bar instead.
class VLNearbyTableViewHeaderView : public UITableViewHeaderFooterView {
public:
    explicit VLNearbyTableViewHeaderView(const std::string& reuseIdentifier);

    void setDelegate(std::weak_ptr<VLNearbyTableViewHeaderViewDelegate> delegate) {
        m_delegate = std::move(delegate);
    }
    const std::shared_ptr<UISegmentedControl>& segmentedCtrl() const { return m_segmentedCtrl; }

private:
    void segmentedControlAction();

    std::weak_ptr<VLNearbyTableViewHeaderViewDelegate> m_delegate;
    std::shared_ptr<UISegmentedControl> m_segmentedCtrl;
};
