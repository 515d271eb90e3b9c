#pragma once

namespace devservice {
class LocalStandIn;
}

// The app's service profile, request manager and HTTP client pointed at a
// stand-in started in the screenshot program, as the app reaches the service
// named by its profile; false while the stand-in did not start.
bool pointAppAtStandIn(devservice::LocalStandIn& local);

// The stand-in's seeded user logged in through the app's own login road, so
// the name, levels and picture the app keeps of itself are the login reply's;
// false when no login came back.
bool logInSeededUser();
