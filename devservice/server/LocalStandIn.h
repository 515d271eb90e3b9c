#pragma once

#include "devservice/server/DevService.h"

#include <memory>
#include <string>

namespace devservice {

// The stand-in as tests and benchmarks use it: started in-process on ports
// the system picks, with the checkout's profile and a fresh state folder
// that disappears with the object.
class LocalStandIn {
public:
    // Routes that a test adds must be added in prepare, before the start.
    explicit LocalStandIn(const std::function<void(DevService&)>& prepare = {});
    ~LocalStandIn();
    LocalStandIn(const LocalStandIn&) = delete;
    LocalStandIn& operator=(const LocalStandIn&) = delete;

    bool started() const { return m_started; }
    const std::string& error() const { return m_error; }
    DevService& service() { return *m_service; }
    std::string baseUrl(const std::string& role) const { return m_service->baseUrl(role); }
    // Starts the room streams' relay on a free loopback port, which the
    // effective profile then names.
    bool startRtmpRelay(std::string* error);

    static std::string bundledProfilePath();

private:
    std::string m_folder;
    std::unique_ptr<DevService> m_service;
    bool m_started = false;
    std::string m_error;
};

} // namespace devservice
