#pragma once

// Puts what the other folders use of this one where they reach it
// (VLNeighbours): the families tab, the name with its family badge, a
// family's home, a post's comments, the pages of a group message and a
// dividend notice, and the rankings' grid row of pictures (VLRankNeighbours).
// The app runs it at start, tests in their set-up.
class FamilyNeighbours {
public:
    static void install();
};
