#pragma once

#include "platform/ui/UIImageView.h"

#include <cstdint>
#include <memory>

class CABasicAnimation;

// The record disc of the singing screens: a still, stretched disc (type 0), or
// a disc whose light overlay turns once every 15 seconds while playback runs.
class VLCompactDiscView : public UIImageView {
public:
    VLCompactDiscView(CGRect frame, int32_t type);

    // The light starts or stops turning; a still disc ignores both.
    void startAnimating();
    void stopAnimating();

    const std::shared_ptr<UIImageView>& lightView() const { return m_lightView; }

    static constexpr const char* kRotationKey = "rotationAnimation";

private:
    std::shared_ptr<UIImageView> m_lightView;
    std::shared_ptr<CABasicAnimation> m_rotationAnimation;
};
