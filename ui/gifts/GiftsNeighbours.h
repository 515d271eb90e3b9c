#pragma once

// Puts what the gift screens offer other folders where they reach it
// (VLNeighbours): the wallet the side menu opens, the festive red envelope,
// the gift catalogue and its pictures, the gift panel and a user's gift
// lists. The app runs it at start, tests in their set-up.
class GiftsNeighbours {
public:
    static void install();
    // The app-wide observer of the store's payment queue (store builds only),
    // which verifies purchases left over from earlier runs as soon as it starts.
    static void startStorePayments();
};
