/*
 * Covers two ways of telling observers about a change: notifications posted by name and a value
 * that reports its own changes. Both can tie an observer to a weak_ptr, so that it falls silent
 * once its owner is gone. The tests record each call in a vector and compare the full sequence,
 * which checks order and absence together.
 */
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/Observable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(NSNotificationCenter, deliversInRegistrationOrderAndSkipsDeadObservers) {
    NSNotificationCenter center;
    std::vector<std::string> calls;
    auto first = std::make_shared<int>(1);
    auto dying = std::make_shared<int>(2);
    center.addObserver(std::weak_ptr<const void>(first), "vlNotificationLoginStateChanged",
                       [&](const NSNotification&) { calls.push_back("first"); });
    center.addObserver(std::weak_ptr<const void>(dying), "vlNotificationLoginStateChanged",
                       [&](const NSNotification&) { calls.push_back("dying"); });
    // The empty name subscribes to every notification, and the plain address serves as the
    // observer's identity.
    center.addObserver(&calls, "", [&](const NSNotification& n) { calls.push_back("any:" + n.name); });

    // Drops the only strong reference, so the weak_ptr held by the center expires before the post.
    dying.reset();
    center.postNotificationName("vlNotificationLoginStateChanged");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "any:vlNotificationLoginStateChanged"}));
}

TEST(NSNotificationCenter, removalDuringDeliveryStopsLaterObserversAndFiltersBySender) {
    NSNotificationCenter center;
    int owner = 0;
    int sender = 0;
    std::vector<std::string> calls;
    center.addObserver(&calls, "n", [&](const NSNotification&) {
        calls.push_back("remover");
        // Removes an observer that is registered later for the same post, which must not be called
        // even in the delivery already under way.
        center.removeObserver(&owner);
    });
    center.addObserver(&owner, "n", [&](const NSNotification&) { calls.push_back("removed"); });
    center.addObserver(&calls, "n", [&](const NSNotification& n) { calls.push_back("from sender"); (void)n; },
                       &sender);
    center.postNotificationName("n");
    // sender lives on the stack, so the deleter does nothing; a default one would delete it.
    auto object = std::shared_ptr<void>(&sender, [](void*) {});
    center.postNotificationName("n", object, {{"count", 3}});
    // The first post has no sender and reaches only the remover; the second carries the sender and
    // reaches the filtered observer too.
    EXPECT_EQ(calls, (std::vector<std::string>{"remover", "remover", "from sender"}));
}

TEST(Observable, reportsOldAndNewValueAndInitialValueOnRequest) {
    Observable<int64_t> balance(5);
    std::vector<std::pair<int64_t, int64_t>> seen;
    auto anchor = std::make_shared<int>(0);
    // The final true asks for an immediate call, in which old and new are both the current value:
    // {5, 5}.
    balance.observe(std::weak_ptr<const void>(anchor), [&](int64_t o, int64_t n) { seen.emplace_back(o, n); },
                    true);
    balance = 9;
    anchor.reset();
    balance = 11;
    EXPECT_EQ(seen, (std::vector<std::pair<int64_t, int64_t>>{{5, 5}, {5, 9}}));
    EXPECT_EQ(balance.get(), 11);
    // The change to 11 found the anchor gone, so it was not recorded and the observer no longer
    // counts.
    EXPECT_EQ(balance.observerCount(), 0u);
}
