#pragma once

namespace devservice {

class DevService;

// What a road does to the stand-in from outside the app while the app runs,
// as the service's staff would (review a family waiting for it, see what its
// own listener of a room heard) or as the network would fail it (a host down,
// a download stalling, a reply late, cut off or not the service's). Served
// on the test API host under "/devservice/"; answers {"status":200,...} or
// 404 with a reason.
//   /devservice/approve-family?leader=UID   the family UID leads, under review
//   /devservice/live-stage                  what the seeded room's singer and the service's ear do
//   (LiveStage)
//   /devservice/stop-relay                  the room streams' relay stops (for good)
//   /devservice/close-role?role=R&closed=1   the host of role R down (closed=0: up again)
//   /devservice/stall-media?wid=W[&at=P]    W's media stops coming halfway (at P %) until asked
//                                           for from there
//   /devservice/script-next?role=R&path=P[&command=C]&reply=late&seconds=S|dropped|junk
//                                           the next request for P on R's host (with "cmd" or
//                                           "act" C) is answered late, cut off or with a web page
//   /devservice/family-dividends?leader=UID&count=N   N dividends of UID's family in its history
class ControlRoutes {
public:
    static constexpr const char* kBase = "/devservice";

    static void install(DevService& service);
};

} // namespace devservice
