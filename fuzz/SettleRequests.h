#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/TransferWorkers.h"

#include <chrono>
#include <thread>

// Lets the requests an input started end and their answers in: they come on
// the main queue, which a target runs only here. Before the next input, so
// that none pile up and each input's memory balances (libFuzzer runs an input
// that leaves memory behind again and searches the heap for leaks).
inline void settleRequests() {
    bool answered = false;
    platform::HttpClient::shared().afterRequestsUnderWay(5, [&answered] { answered = true; });
    platform::RunLoop::main().runUntil([&answered] { return answered; }, 10);
    platform::RunLoop::main().runPending();
    // A transfer's thread frees what the transfer held only after its answer
    // is on the main queue: those frees belong to this input too, or it seems
    // to leave memory behind. A transfer that outlasts its answer's patience
    // is not waited for.
    auto& workers = platform::TransferWorkers::shared();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (workers.idleCount() < workers.workerCount() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}
