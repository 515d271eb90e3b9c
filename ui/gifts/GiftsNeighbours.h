#pragma once

// Puts what the gift screens offer other folders where they reach it
// (VLNeighbours): the festive red envelope and a user's gift lists. The app runs it at start, tests
// in their set-up.
class GiftsNeighbours {
public:
    static void install();
};
