#pragma once

#include "platform/foundation/NSError.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class UIImage;

namespace platform {

// Option bits of a web-image load; other bits are accepted and ignored.
using WebImageOptions = unsigned;
// Fetch again an address that failed before in this run.
constexpr WebImageOptions kWebImageRetryFailed = 1;
// Start ahead of every waiting load of normal priority.
constexpr WebImageOptions kWebImageHighPriority = 2;

// Where a loaded picture came from.
enum class WebImageCacheType { None, Disk, Memory };

// Errors of web-image loads in this domain carry an HTTP status of 400 or
// more as their code, or one of these; transport errors keep the HTTP
// client's domain.
constexpr const char* kWebImageErrorDomain = "WebImageErrorDomain";
constexpr int64_t kWebImageErrorEmptyAddress = -1000;
constexpr int64_t kWebImageErrorUnsupportedAddress = -1001;
constexpr int64_t kWebImageErrorUndecodable = -1002;
constexpr int64_t kWebImageErrorFailedBefore = -1003;

// Fraction of the transfer done, on the main queue.
using WebImageProgress = std::function<void(float progress)>;
// The end of a load on the main thread: a picture or an error, and the address asked for.
using WebImageCompletion = std::function<void(const std::shared_ptr<UIImage>& image, const NSErrorPtr& error,
                                              WebImageCacheType cacheType, const std::string& url)>;

} // namespace platform
