#pragma once

#include "RoadSteps.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <set>
#include <string>

// Another user of the family road, acting on the service from outside the
// app as their own phone would: logged in once, then applying to a family or
// commenting on one of its posts, through the same requests the app makes.
// Each act is asked on every poll and says true once the service took it; an
// act that failed is tried again. Answers arrive on the main loop.
class FamilyPeer {
public:
    explicit FamilyPeer(RoadSteps::Account account) : m_account(std::move(account)) {}

    bool applied(int64_t fid);
    // A comment on the family's newest post with that text.
    bool commented(int64_t fid, const std::string& postText, const std::string& comment);

private:
    using Done = std::function<void(bool taken)>;

    // Runs the act once the peer is logged in and no other act of theirs is on its way.
    bool once(const std::string& name, std::function<void(Done)> act);
    static void ask(const std::string& url, std::function<void(const nlohmann::json& reply)> answer);
    static bool taken(const nlohmann::json& reply);

    RoadSteps::Account m_account;
    std::string m_uid;
    std::string m_sid;
    bool m_busy = false;
    std::set<std::string> m_done;
};
