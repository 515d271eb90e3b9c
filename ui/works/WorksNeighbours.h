#pragma once

// Puts what the other folders use of this one where they reach it: the
// works store in CacheManagerFactory, and the list of saved takes, a work's
// summary box and the shake screen in VLNeighbours. The app runs it at
// start, tests in their set-up.
class WorksNeighbours {
public:
    static void install();
};
