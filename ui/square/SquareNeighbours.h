#pragma once

// Puts what the other folders use of this one where they reach it
// (VLNeighbours): the square tab, the find-users screen, the ranks-and-matches
// tab, the task list, the region chooser with its id table, the zodiac helper,
// a user's home page and the full rankings. The app runs it at start, tests in
// their set-up.
class SquareNeighbours {
public:
    static void install();
};
