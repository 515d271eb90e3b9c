/*
 * Settles the answer during the call, from the test override or else the environment, and delivers
 * it through the global queue.
 */
#include "platform/media/CameraAccess.h"

#include "platform/foundation/DispatchQueue.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

// 0: as the environment says, 1: granted, 2: refused.
std::atomic<int> g_testingAnswer{0};

bool grantedByEnvironment() {
    const char* permission = std::getenv("LYRANO_CAMERA_PERMISSION");
    return !(permission && std::string(permission) == "denied");
}

} // namespace

void CameraAccess::requestAccess(std::function<void(bool granted)> answer) {
    // Read before queueing, so a later change of the test answer does not affect a request already
    // made.
    const int testing = g_testingAnswer.load();
    const bool granted = testing == 0 ? grantedByEnvironment() : testing == 1;
    if (answer)
        DispatchQueue::global()->async([answer = std::move(answer), granted] { answer(granted); });
}

// An empty optional hands the decision back to the environment.
void CameraAccess::setGrantedForTesting(std::optional<bool> granted) {
    g_testingAnswer = granted ? (*granted ? 1 : 2) : 0;
}

} // namespace platform
