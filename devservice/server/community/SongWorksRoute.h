#pragma once

namespace devservice {

class DevService;

// A song's top works on the API host: how many people have sung the song, and
// its ten most played works (seeded or uploaded) with their singers'
// pictures, names, family badges and popularity levels and their play
// counts, all from the stand-in's tables. A song the catalogue does not hold
// is refused.
class SongWorksRoute {
public:
    static void install(DevService& service);
};

} // namespace devservice
