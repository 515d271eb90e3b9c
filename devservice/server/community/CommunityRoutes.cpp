/*
 * Passes one DevService to the ten community route groups in turn, and each registers its own
 * paths on it; BindRoutes, for instance, adds "/UserBind" through the store's apiRoute. Nothing is
 * kept here between calls. A new group needs both its include and its install call in this list
 * before its paths are set up with the others.
 */
#include "devservice/server/community/CommunityRoutes.h"

#include "devservice/server/community/BindRoutes.h"
#include "devservice/server/community/FansRoutes.h"
#include "devservice/server/community/InviteRoutes.h"
#include "devservice/server/community/MessageRoutes.h"
#include "devservice/server/community/RankRoutes.h"
#include "devservice/server/community/SongWorksRoute.h"
#include "devservice/server/community/SquareRoutes.h"
#include "devservice/server/community/TaskRoutes.h"
#include "devservice/server/community/UserRoutes.h"
#include "devservice/server/community/WorkRoutes.h"

namespace devservice {

void CommunityRoutes::install(DevService& service) {
    WorkRoutes::install(service);
    UserRoutes::install(service);
    BindRoutes::install(service);
    FansRoutes::install(service);
    TaskRoutes::install(service);
    MessageRoutes::install(service);
    SquareRoutes::install(service);
    RankRoutes::install(service);
    InviteRoutes::install(service);
    SongWorksRoute::install(service);
}

} // namespace devservice
