#pragma once

// Puts the messaging managers and screens where the shell and the other
// folders reach them (VLNeighbours): the chat manager, the notice counters,
// the input bar, the messages screen, the announcements and the private
// chat. The app runs it at start, tests in their set-up.
class MessagesNeighbours {
public:
    static void install();
};
