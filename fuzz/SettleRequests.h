#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"

// Lets the requests an input started end and their answers in: they come on
// the main queue, which a target runs only here. Before the next input, so
// that none pile up and each input's memory balances (libFuzzer runs an input
// that leaves memory behind again and searches the heap for leaks).
inline void settleRequests() {
    bool answered = false;
    platform::HttpClient::shared().afterRequestsUnderWay(5, [&answered] { answered = true; });
    platform::RunLoop::main().runUntil([&answered] { return answered; }, 10);
    platform::RunLoop::main().runPending();
}
