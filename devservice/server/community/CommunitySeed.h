#pragma once

namespace devservice {

// The community's tables and seed rows: profiles with regions and albums,
// follows, works with comments, plays, gifts and shares, feed events,
// positions, matches, tasks, notices and private messages. Seeded times are
// fixed, so every list comes out in the same order on every run.
class CommunitySeed {
public:
    // The seeded users; 10001 is the stand-in's own first user.
    static constexpr const char* kLyra = "10001";
    static constexpr const char* kBo = "10002";
    static constexpr const char* kCai = "10003";
    static constexpr const char* kDee = "10004";
    static constexpr const char* kEli = "10005";
    static constexpr const char* kFay = "10006";

    static const char* schema();
};

} // namespace devservice
