#pragma once

#include "platform/graphics/CGAffineTransform.h"
#include "platform/graphics/CGGeometry.h"
#include "platform/media/AVAssetTrack.h"

namespace platform {

// How an export draws the picture: each output frame of renderSize shows
// the source picture moved by the layer instruction's translation, one frame
// every frameDuration seconds, over the instruction's time range.
struct AVMutableVideoComposition {
    CGSize renderSize;
    double frameDuration = 1.0 / 30;
    CMTimeRange instructionTimeRange;
    // Only the translation (tx, ty) is honoured: our movies carry no rotation.
    CGAffineTransform layerTransform;
};

} // namespace platform
