/*
 * Checks how user records are filled from four JSON shapes, namely fans entries, the user index,
 * search results and family members, and how a birthday becomes an age-group label. Each shape has
 * its own parser and key names, so the same key can land in different fields or be ignored. Text
 * fields start as empty strings, but a parser may turn them into unset optionals when its key is
 * missing. The age test changes the TZ variable of the whole process through a guard object, so it
 * must not run beside threads that read the time zone.
 */
#include "base/model/UserInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

using nlohmann::json;

namespace {

// Sets TZ for the life of the object and puts the old value back.
class ScopedTimeZone {
public:
    // The old value is copied into a string because the pointer from getenv may stop being valid
    // once setenv runs. tzset then makes the C library take up the new zone.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    // A TZ that was not set before is removed rather than set to an empty text, because an empty
    // TZ selects UTC and not the system default.
    ~ScopedTimeZone() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Unset when TZ did not exist at construction, which tells the destructor to remove the
    // variable.
    std::optional<std::string> m_old;
};

} // namespace

TEST(UserInfo, newRecordsHoldEmptyTexts) {
    UserInfo user;
    // An unset optional does not compare equal to "", so this proves that the texts really hold a
    // value from the start.
    for (const auto* text : {&user.nickName, &user.pic, &user.two_pic, &user.address, &user.name,
                             &user.signature, &user.familyName, &user.familyBadge})
        EXPECT_EQ(*text, "");
    EXPECT_EQ(user.uid, 0);
}

TEST(UserInfo, fansEntriesDecodeAndKeepTheEmptyPictureForNull) {
    // Texts are percent-decoded here: %E4%B8%AD are the three UTF-8 bytes of 中, and the plus sign
    // becomes a space. Numbers may arrive as text or as numbers.
    auto user = UserInfo::parseWithFansDictionary({{"uid", "1"},
                                                   {"tid", 2},
                                                   {"HEAD_PIC_PATH", "http%3A%2F%2Fp"},
                                                   {"USER_NAME", "%E4%B8%AD+b"},
                                                   {"RANK_NAME", "3"},
                                                   {"HOT_NAME", 4}});
    EXPECT_EQ(user->uid, 1);
    EXPECT_EQ(user->tid, 2);
    EXPECT_EQ(user->pic, "http://p");
    EXPECT_EQ(user->nickName, "中 b");
    EXPECT_EQ(user->richLevel, 3);
    EXPECT_EQ(user->hotLevel, 4);

    auto nullPicture =
        UserInfo::parseWithFansDictionary({{"uid", 1}, {"HEAD_PIC_PATH", nullptr}, {"RANK_NAME", nullptr}});
    // A null picture leaves the empty string in place, whereas a missing key, checked below, makes
    // the field unset. Code reading pic has to handle both.
    EXPECT_EQ(nullPicture->pic, "");
    EXPECT_EQ(nullPicture->richLevel, 0);
    auto noPicture = UserInfo::parseWithFansDictionary({{"uid", 1}});
    EXPECT_FALSE(noPicture->pic);
}

TEST(UserInfo, eachShapeReadsItsOwnNameKey) {
    // The index and search keys differ only in the case of one letter, and neither parser accepts
    // the other's spelling. For a family member USER_NAME goes to name, while nickName keeps its
    // initial "" because that parser does not touch it.
    struct {
        const char* label;
        std::shared_ptr<UserInfo> user;
        std::optional<std::string> nickName;
        std::optional<std::string> name;
    } cases[] = {
        {"index with nickname", UserInfo::parseWithUserDictionary({{"nickname", "a"}}), "a", std::nullopt},
        {"index with nickName only", UserInfo::parseWithUserDictionary({{"nickName", "a"}}), std::nullopt,
         std::nullopt},
        {"search with nickName", UserInfo::parseWithSearchDictionary({{"nickName", "b"}}), "b", std::nullopt},
        {"search with nickname only", UserInfo::parseWithSearchDictionary({{"nickname", "b"}}), std::nullopt,
         std::nullopt},
        {"family member", UserInfo::parseWithFamilyMemeberDictionary({{"USER_NAME", "c"}}), "", "c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.user->nickName, c.nickName);
        EXPECT_EQ(c.user->name, c.name);
    }
}

TEST(UserInfo, userIndexSearchAndMemberShapesFillTheirFields) {
    auto home = UserInfo::parseWithUserDictionary({{"FM_ID", "1"},
                                                   {"familyrole", 2},
                                                   {"FM_BADGE", "b"},
                                                   {"FM_NAME", "f"},
                                                   {"birthday", "3"},
                                                   {"id", "4"},
                                                   {"fc", "5"},
                                                   {"fanscot", 6},
                                                   {"attscot", "7"},
                                                   {"workscot", 8},
                                                   {"gender", "2"},
                                                   {"pic", "p%20"}});
    EXPECT_EQ(home->familyid, 1);
    EXPECT_EQ(home->familyrole, 2);
    EXPECT_EQ(home->familyBadge, "b");
    EXPECT_EQ(home->familyName, "f");
    EXPECT_EQ(home->birthday, 3);
    EXPECT_EQ(home->uid, 4);
    EXPECT_EQ(home->visitorCount, 5);
    EXPECT_EQ(home->fans, 6);
    EXPECT_EQ(home->atts, 7);
    EXPECT_EQ(home->works, 8);
    // The index shape keeps the picture as sent, with its escape, unlike the fans shape.
    EXPECT_EQ(home->pic, "p%20");

    auto found = UserInfo::parseWithSearchDictionary({{"uid", "9"}, {"fans", "10"}, {"isPayAtt", "1"}});
    EXPECT_EQ(found->uid, 9);
    EXPECT_EQ(found->fans, 10);
    EXPECT_EQ(found->isPayAtt, 1);

    // The short keys map as fid to familyid, tm to regtm, frole to familyrole and pm to richRank.
    auto member = UserInfo::parseWithFamilyMemeberDictionary(
        {{"uid", 1}, {"fid", "2"}, {"tm", "3"}, {"frole", 4}, {"pm", "5"}, {"HEAD_PIC_PATH", "p%20"}});
    EXPECT_EQ(member->familyid, 2);
    EXPECT_EQ(member->regtm, 3);
    EXPECT_EQ(member->familyrole, 4);
    EXPECT_EQ(member->richRank, 5);
    // HEAD_PIC_PATH stays escaped here, although the same key is decoded in a fans entry.
    EXPECT_EQ(member->pic, "p%20");
}

TEST(UserInfo, memberArraysKeepOrderAndSkipNonObjects) {
    EXPECT_TRUE(UserInfo::parseWithFamilyMemeberArray(json::array()).empty());
    // The text and the number are dropped without leaving gaps, so the fourth entry ends up at
    // index 1.
    auto members = UserInfo::parseWithFamilyMemeberArray(json::array({{{"uid", 1}}, "x", 3, {{"uid", 2}}}));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->uid, 1);
    EXPECT_EQ(members[1]->uid, 2);
}

TEST(UserInfo, ageGroupFollowsTheLocalTimeZone) {
    // Birthdays are seconds since 1970 in UTC. Second 0 is 08:00 on 1 January 1970 in Shanghai but
    // 19:00 on 31 December 1969 in New York, hence 70后 and 69后. 644198400 is 1 June 1990 in UTC,
    // far enough from New Year for both zones to agree.
    struct {
        const char* zone;
        int64_t birthday;
        const char* label;
    } cases[] = {
        {"Asia/Shanghai", 0, "70后"},
        {"UTC", 0, "70后"},
        {"America/New_York", 0, "69后"},
        {"Asia/Shanghai", 644198400, "90后"},
        {"America/New_York", 644198400, "90后"},
    };
    for (const auto& c : cases) {
        // Must be in place before the label is computed. It is destroyed at the end of each round,
        // so the next case starts from the original zone.
        ScopedTimeZone zone(c.zone);
        UserInfo user;
        user.birthday = c.birthday;
        EXPECT_EQ(user.getShortAgeString(), c.label) << c.zone << " " << c.birthday;
    }
}
