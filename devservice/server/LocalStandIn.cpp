/*
 * Runs a DevService on a temporary folder for the object's lifetime. The constructor makes the
 * folder, lets prepare add routes, then starts the service; without a folder it never starts, and
 * error stays empty.
 */
#include "devservice/server/LocalStandIn.h"

#include <cstdlib>
#include <filesystem>

namespace devservice {

namespace {

std::string makeTempFolder() {
    // mkdtemp replaces the six X in place, so pattern then holds the real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "lyrano-standin-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

} // namespace

LocalStandIn::LocalStandIn(const std::function<void(DevService&)>& prepare) : m_folder(makeTempFolder()) {
    m_service = std::make_unique<DevService>(DevServiceOptions{bundledProfilePath(), m_folder, true});
    if (prepare)
        prepare(*m_service);
    m_started = !m_folder.empty() && m_service->start(&m_error);
}

LocalStandIn::~LocalStandIn() {
    // The service goes first, since its state lives in the folder removed next.
    m_service.reset();
    std::error_code ignored;
    if (!m_folder.empty())
        std::filesystem::remove_all(m_folder, ignored);
}

bool LocalStandIn::startRtmpRelay(std::string* error) {
    // Another program may take the free port before nginx binds it: try again on another.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int port = RtmpRelay::freePort();
        if (port > 0 && m_service->startRtmpRelay(port, error))
            return true;
        // Without nginx or its module another port cannot help.
        if (RtmpRelay::findModule().empty() || RtmpRelay::findNginx().empty())
            return false;
    }
    return false;
}

std::string LocalStandIn::bundledProfilePath() {
    return LYRANO_BUNDLED_PROFILE;
}

} // namespace devservice
