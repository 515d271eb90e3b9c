#include "../LyricFixture.h"

#include "ui/Common/Lyric/LyricTextPreparer.h"

#include "devservice/content/GB18030Text.h"

#include <gtest/gtest.h>

namespace {

using namespace lyric_fixture;

// Characters of one to four bytes each come once, in order of first use; a
// sentence that cannot be read adds nothing.
TEST(LyricTextPreparerTest, everyCharacterOfTheReadableSentencesComesOnce) {
    auto lyric = kdtx({sentence(1000, 3000, content::EncodeGB18030("我们a我们")),
                       sentence(3000, 5000, "\xFF\xFF\xFF\xFF"),
                       sentence(5000, 7000, content::EncodeGB18030("Lyrano 的夜晚a 𠀀é"))});
    ASSERT_EQ(lyric->GetSentenceCount(), 3u);
    EXPECT_FALSE(lyric->GetSentence(1)->text);
    EXPECT_EQ(LyricTextPreparer::distinctCharacters(*lyric), "我们aLyrno 的夜晚𠀀é");
    LyricTextPreparer::prepare(*lyric, {});
    auto empty = kdtx({});
    EXPECT_EQ(LyricTextPreparer::distinctCharacters(*empty), "");
    LyricTextPreparer::prepare(*empty, {});
}

} // namespace
