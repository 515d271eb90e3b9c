#pragma once

namespace devservice {

class DevService;

// Matches and tasks on the API host: the match list, the sign-up check and
// sign-up (301 for a bad name or phone, 302 when already signed up), the
// task list, and completing a task and claiming its coins, both with their
// keys checked; a task pays its coins once, and only once completed.
class TaskRoutes {
public:
    static void install(DevService& service);
};

} // namespace devservice
