#pragma once

// Puts what the other folders use of this one where they reach it
// (VLNeighbours): the families tab, the name with its family badge and a
// family's home. The app runs it at start, tests in their set-up.
class FamilyNeighbours {
public:
    static void install();
};
