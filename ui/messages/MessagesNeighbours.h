#pragma once

// Puts the messaging managers where the shell and the other folders reach
// them (VLNeighbours): the chat manager and the notice counters. The app
// runs it at start, tests in their set-up.
class MessagesNeighbours {
public:
    static void install();
};
