#pragma once

namespace devservice {
class LocalStandIn;
}

// The app's service profile, request manager and HTTP client pointed at a
// stand-in started in the screenshot program, as the app reaches the service
// named by its profile; false while the stand-in did not start.
bool pointAppAtStandIn(devservice::LocalStandIn& local);
