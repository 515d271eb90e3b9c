#pragma once

// Puts what the other folders use of this one where they reach it: the
// music tab, the song list and the song information screen in VLNeighbours,
// my songs, the download queue and the search history in
// CacheManagerFactory. The app runs it at start, tests in their set-up.
class SongsNeighbours {
public:
    static void install();
};
