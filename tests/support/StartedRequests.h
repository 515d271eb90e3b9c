#pragma once

#include "platform/net/HttpClient.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

// The HTTP requests an action started, so that a test waits until exactly
// those were answered (their completions run on the main queue) instead of
// for a time, or for every request under way, some of which (a picture, a
// request of another screen) may outlast the test.
class StartedRequests {
public:
    explicit StartedRequests(const std::function<void()>& action) {
        auto& client = platform::HttpClient::shared();
        const auto before = client.operations();
        action();
        for (const auto& request : client.operations())
            if (std::find(before.begin(), before.end(), request) == before.end())
                m_started.push_back(request);
    }

    size_t size() const { return m_started.size(); }

    // True once none of them is under way any more.
    bool answered() const {
        const auto underWay = platform::HttpClient::shared().operations();
        return std::none_of(m_started.begin(), m_started.end(), [&](const auto& request) {
            return std::find(underWay.begin(), underWay.end(), request) != underWay.end();
        });
    }

private:
    std::vector<std::shared_ptr<platform::HttpRequest>> m_started;
};
