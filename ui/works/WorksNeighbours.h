#pragma once

// Puts what the other folders use of this one where they reach it: the
// works store in CacheManagerFactory, and in VLNeighbours the list of saved
// takes, a work's summary box, the shake screen, the collections, the work
// row of a home page and the undoing of a deleted work's upload, in
// VLWorkNeighbours the public works list and the rows of a works grid, and in
// VLRankNeighbours the works ranking row. The app runs it at start, tests in
// their set-up.
class WorksNeighbours {
public:
    static void install();
};
