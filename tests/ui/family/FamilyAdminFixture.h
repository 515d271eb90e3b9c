#pragma once

#include "FamilyRowsFixture.h"

#include "base/model/MessageInfo.h"
#include "base/model/UserInfo.h"
#include "base/model/VLFamilyInfo.h"
#include "http/chat/VLHTTPChatModel.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "ui/family/VLFamilyHomeMemberTableViewCell.h"
#include "ui/family/VLFamilyHomeViewController.h"
#include "ui/square/SquareNeighbours.h"

#include <string>
#include <vector>

// The family's administration as its people meet it: the stand-in's seeded
// family "星河" (leader 20001, deputy 20002, members 10001 and 20003, applicant
// 20005), with 20003 an elder where a test says so, and 10002 in no family.
class FamilyAdminFixture : public FamilyRowsFixture {
protected:
    static constexpr const char* kLeader = "20001";
    static constexpr const char* kDeputy = "20002";
    static constexpr const char* kMember = "10001";
    static constexpr const char* kElder = "20003";
    static constexpr const char* kApplicant = "20005";
    static constexpr const char* kOutsider = "10002";

    bool usesStandIn() const override { return true; }

    void SetUp() override {
        FamilyRowsFixture::SetUp();
        SquareNeighbours::install();
    }
    void TearDown() override {
        NSNotificationCenter::defaultCenter().removeObserver(this);
        FamilyRowsFixture::TearDown();
    }

    void makeElder() { seed("UPDATE family_members SET role = 'elder' WHERE uid = '20003'"); }

    // The family's home pushed on the root navigation, once its record and bottom bar are there.
    std::shared_ptr<VLFamilyHomeViewController> openHome(int64_t fid = kStarRiver) {
        auto home = std::make_shared<VLFamilyHomeViewController>(fid);
        nav->pushViewController(home, false);
        EXPECT_TRUE(until([&] { return home->familyInfo() != nullptr; }));
        settle();
        return home;
    }

    // The members segment, its list loaded and laid out.
    void showMembers(VLFamilyHomeViewController& home) {
        tap(*home.seg()->labelArr()[VLFamilyHomeViewController::Members]);
        ASSERT_TRUE(until([&] { return home.members().status != VLFamilyHomeViewController::Loading; }));
        settle();
        home.tableView()->layoutIfNeeded();
    }
    // The member row of a user, scrolled into view.
    std::shared_ptr<VLFamilyHomeMemberTableViewCell> memberRow(VLFamilyHomeViewController& home,
                                                               const std::string& uid) {
        const auto& items = home.members().items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (std::to_string(items[i]->uid) != uid)
                continue;
            const NSIndexPath path{1, static_cast<long>(i)};
            home.tableView()->scrollToRowAtIndexPath(path, UITableViewScrollPosition::Middle, false);
            home.tableView()->layoutIfNeeded();
            return std::dynamic_pointer_cast<VLFamilyHomeMemberTableViewCell>(
                home.tableView()->cellForRowAtIndexPath(path));
        }
        return nullptr;
    }

    // Counts a notification until the test ends.
    void count(const char* name, int& counter) {
        NSNotificationCenter::defaultCenter().addObserver(this, name,
                                                          [&counter](const NSNotification&) { ++counter; });
    }

    // The family notices on a user's message list, as the message screens build them.
    std::vector<std::shared_ptr<MessageInfo>> familyNoticesOf(const std::string& uid) {
        auto& info = LoginManager::defaultManager().loginDataInfo();
        const auto before = std::pair(info.uid, info.sid);
        logIn(uid);
        std::vector<std::shared_ptr<MessageInfo>> notices;
        bool done = false;
        VLHTTPChatModel::defaultModel().fetchOtheMessageWithType(
            7,
            [&](const std::optional<nlohmann::json>& reply) {
                if (reply && reply->contains("list"))
                    for (const auto& item : (*reply)["list"])
                        notices.push_back(MessageInfo::initWithDictionary(item));
                done = true;
            },
            [&](const auto&...) { done = true; });
        EXPECT_TRUE(until([&] { return done; }));
        info.uid = before.first;
        info.sid = before.second;
        return notices;
    }

    std::string roleAtStandIn(const std::string& uid) {
        std::string role;
        service().state().withDatabase([&](sqlite3* db) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT role FROM family_members WHERE fid = 1 AND uid = ?", -1,
                                   &statement, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(statement, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(statement) == SQLITE_ROW)
                    role = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            }
            sqlite3_finalize(statement);
        });
        return role;
    }

    // The message of the alert on top once one is up (answers come in real
    // time), "" when none comes.
    std::string alertMessage() {
        settle(0.5);
        until([&] { return shownAlert() != nullptr; });
        settle(0.5);
        auto alert = shownAlert();
        return alert ? alert->message() : "";
    }
    // Whether a text reaches the user, in a notice or an alert, before long.
    bool told(const std::string& text) {
        return until([&] {
            auto alert = shownAlert();
            return hud->has("text:" + text) || (alert && alert->message() == text);
        });
    }
};
