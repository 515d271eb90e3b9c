#pragma once

namespace devservice {

class DevService;

// The boards of families (the last day, the week, the newest, all time),
// the search, the members' seven-day and all-time contributions and the
// record of dividends, each computed from the state when asked.
class FamilyBoardRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
