#pragma once

// Puts the account screens where the shell and the other folders reach them
// (VLNeighbours): the login and account settings screens and the share bar. The app runs it at start, tests
// in their set-up.
class AccountNeighbours {
public:
    static void install();
};
