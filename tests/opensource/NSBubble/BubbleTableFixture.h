/*
 * Puts a bubble table into a test window under a fixed time zone and a clock the test controls,
 * with helpers to build messages and read rows back. The table pulls its rows from the
 * Conversation, and what it reports comes back there as short strings in events. After changing
 * messages, a test calls reload() to have the table read them again. SetUp changes the process's
 * time zone and time source, so TearDown has to undo both.
 */
#pragma once

#include "platform/ui/UiTest.h"

#include "opensource/NSBubble/NSBubbleData.h"
#include "opensource/NSBubble/UIBubbleTableView.h"
#include "opensource/NSBubble/UIBubbleTableViewCell.h"
#include "platform/foundation/NSDate.h"
#include "platform/graphics/UIGraphics.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// The owner of a bubble table as a chat screen is: it lists the messages and
// takes a deleted one out of its list, and records what the table tells it.
class Conversation : public UIBubbleTableViewDataSource, public UIBubbleTableViewDelegate {
public:
    long rowsForBubbleTable(UIBubbleTableView&) override { return static_cast<long>(messages.size()); }
    std::shared_ptr<NSBubbleData> bubbleTableViewDataForRow(UIBubbleTableView&, long row) override {
        // at() throws for a row outside the list, so a row number left over from before a deletion
        // cannot read past the end.
        return messages.at(static_cast<size_t>(row));
    }
    void selectBubbleAvatar(const std::string& uid) override { events.push_back("avatar " + uid); }
    void selectImage() override { events.push_back("image"); }
    void loadMoreMessage() override { events.push_back("more"); }
    void reSendMessage(const std::string& msgID) override { events.push_back("resend " + msgID); }
    void longTapBubbleCell() override { events.push_back("long"); }
    void deleteMessage(const std::string& msgID) override {
        events.push_back("delete " + msgID);
        // Takes out each message with this id, so duplicates go together. The table is not
        // reloaded here.
        std::erase_if(messages, [&](const auto& m) { return m->msgID() == msgID; });
    }

    std::vector<std::shared_ptr<NSBubbleData>> messages;
    std::vector<std::string> events;
};

// A bubble table filling a 375 × 667 screen in Shanghai time, where "now" is
// 2014-12-18 18:53:20 plus whatever the virtual clock has advanced.
class BubbleTableFixture : public UiTest {
public:
    static constexpr double kNow = 1418900000;

    void SetUp() override {
        UiTest::SetUp();
        const char* zone = std::getenv("TZ");
        // Copied into a string because setenv may invalidate the pointer from getenv. An empty
        // optional records that TZ was not set, so that TearDown unsets it instead of setting it
        // to an empty value.
        m_zone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Asia/Shanghai", 1);
        // Makes the C library take up the changed TZ for local time.
        tzset();
        // The time source keeps its own copy of the clock, so the lambda does not capture the
        // fixture.
        auto virtualClock = clock;
        NSDate::setNowSourceForTesting([virtualClock] { return kNow + virtualClock->now(); });
        table = std::make_shared<UIBubbleTableView>(window->bounds());
        table->setBubbleDataSource(owner);
        table->setBubbleDelegate(owner);
        window->addSubview(table);
    }
    void TearDown() override {
        // Removes the lambda, so that later tests do not read their time from this test's clock.
        NSDate::setNowSourceForTesting({});
        if (m_zone)
            setenv("TZ", m_zone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        table.reset();
        UiTest::TearDown();
    }

    static std::shared_ptr<UserInfo> user(int64_t uid, const std::string& nick = "") {
        auto u = std::make_shared<UserInfo>();
        u->uid = uid;
        u->nickName = nick;
        return u;
    }
    // side 0: own, 1: the peer's.
    static std::shared_ptr<NSBubbleData> text(const std::string& body, double at, int32_t side = 1,
                                              int32_t state = 1, const std::string& id = "") {
        // Any side other than 0 gets user 10002, and 0 gets 10001.
        return NSBubbleData::dataWithText(body, user(side ? 10002 : 10001),
                                          NSDate::dateWithTimeIntervalSince1970(at), side, state, id);
    }
    static std::shared_ptr<UIImage> picture(double width, double height) {
        // Opaque and at scale 1, so a width of 100 is 100 pixels. The image has to be taken before
        // the context is ended.
        UIGraphicsBeginImageContextWithOptions({width, height}, true, 1);
        UIGraphicsGetCurrentContext()->setFillColor(UIColor::orangeColor());
        UIGraphicsGetCurrentContext()->fillRect(CGRectMake(0, 0, width, height));
        auto image = UIGraphicsGetImageFromCurrentImageContext();
        UIGraphicsEndImageContext();
        return image;
    }

    void wait(double seconds) { advance(seconds); }

    void reload() {
        table->reloadData();
        // Lays out right away, so that a test can ask for cells without waiting for a later pass.
        table->layoutIfNeeded();
    }
    // Looks in section 1, where the message rows are. Gives null if the table returns no cell or
    // one of another type.
    std::shared_ptr<UIBubbleTableViewCell> cell(long row) {
        return std::dynamic_pointer_cast<UIBubbleTableViewCell>(
            table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(row, 1)));
    }
    // Reads the table's own rows and not the owner's messages, so a test can tell whether the
    // table has followed a change.
    std::vector<std::string> shownIds() {
        std::vector<std::string> ids;
        for (const auto& row : table->bubbleArray())
            ids.push_back(row->data->msgID());
        return ids;
    }

    std::shared_ptr<Conversation> owner = std::make_shared<Conversation>();
    std::shared_ptr<UIBubbleTableView> table;
    platform::TouchDriver touch{host};

private:
    std::optional<std::string> m_zone;
};
