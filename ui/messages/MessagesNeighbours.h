#pragma once

// Puts the messaging managers where the shell and the other folders reach
// them (VLNeighbours): the chat manager, the notice counters, the input bar
// and the private chat. The app
// runs it at start, tests in their set-up.
class MessagesNeighbours {
public:
    static void install();
};
