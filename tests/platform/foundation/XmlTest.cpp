/*
 * Checks the XML helpers: parsing, searching, and reading attributes and text with fallbacks.
 * Parsing yields a result that tests as true or carries an error, and its root feeds the getters.
 * These accept an empty node too, so lookups can be chained without a check after each step. The
 * result stays in scope while its nodes are used, because pugixml nodes are only handles into
 * their document.
 */
#include "platform/foundation/Xml.h"

#include <gtest/gtest.h>

using platform::Xml;

namespace {

// Holds songs at two depths, an escaped ampersand, a CDATA section, and numbers that are clean,
// followed by letters (12abc) or preceded by one (x102).
const char* kSongList = R"(<?xml version="1.0" encoding="utf-8"?>
<root total="2">
  <list id="7" name="新歌&amp;热歌">
    <music rid="101" name="a b" hot="12abc" score="4.5" free="YES"/>
    <music rid="x102" name="c"><intro>first <![CDATA[<raw>]]> line</intro></music>
  </list>
  <music rid="103"/>
</root>)";

TEST(Xml, readsElementsAttributesAndTexts) {
    auto parsed = Xml::parse(kSongList);
    ASSERT_TRUE(parsed) << parsed.error;
    pugi::xml_node root = parsed.root();
    std::vector<pugi::xml_node> songs = Xml::elementsNamed(root, "music");
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_EQ(Xml::attribute(songs[2], "rid"), "103");
    EXPECT_EQ(Xml::attribute(Xml::child(root, "list"), "name"), "新歌&热歌");
    EXPECT_EQ(Xml::attributes(songs[0]),
              (std::map<std::string, std::string>{
                  {"rid", "101"}, {"name", "a b"}, {"hot", "12abc"}, {"score", "4.5"}, {"free", "YES"}}));
    // The path takes the first match at each step. The first song has no intro, and the search
    // does not go back to the second, which has one.
    EXPECT_EQ(Xml::childText(root, "list.music.intro"), "");
    EXPECT_EQ(Xml::text(Xml::child(songs[1], "intro")), "first <raw> line");
    // The starting element counts as a match: this list contains no other list.
    EXPECT_EQ(Xml::elementsNamed(Xml::child(root, "list"), "list").size(), 1u);
}

TEST(Xml, gettersGiveFallbacksForMissingOrUnreadableValues) {
    auto parsed = Xml::parse(kSongList);
    ASSERT_TRUE(parsed);
    pugi::xml_node song = Xml::elementsNamed(parsed.root(), "music")[0];
    pugi::xml_node other = Xml::elementsNamed(parsed.root(), "music")[1];
    pugi::xml_node none = Xml::child(parsed.root(), "nothing.here");
    EXPECT_FALSE(none);
    EXPECT_EQ(Xml::attributeInt64(song, "rid", -1), 101);
    // Leading digits are enough: 12abc reads as 12, while x102 below starts with a letter and
    // gives the fallback.
    EXPECT_EQ(Xml::attributeInt64(song, "hot", -1), 12);
    EXPECT_EQ(Xml::attributeInt64(other, "rid", -1), -1);
    EXPECT_EQ(Xml::attributeInt64(none, "rid", -1), -1);
    EXPECT_EQ(Xml::attributeDouble(song, "score", -1), 4.5);
    EXPECT_EQ(Xml::attributeDouble(song, "missing", -1), -1);
    EXPECT_TRUE(Xml::attributeBool(song, "free"));
    // The fallback is for a missing attribute only; one that is present but not a yes reads as
    // false.
    EXPECT_FALSE(Xml::attributeBool(song, "name", true));
    EXPECT_TRUE(Xml::attributeBool(none, "free", true));
    EXPECT_EQ(Xml::attribute(none, "rid", "fallback"), "fallback");
    EXPECT_EQ(Xml::text(none, "fallback"), "fallback");
    EXPECT_TRUE(Xml::attributes(none).empty());
    EXPECT_TRUE(Xml::elementsNamed(none, "music").empty());
}

TEST(Xml, badDocumentsGiveAnErrorNeverAThrow) {
    const char* bad[] = {"", "   ", "<a>", "<a></b>", "plain text", "<a><!-- open </a>", "<a b=c/>"};
    for (const char* text : bad) {
        auto parsed = Xml::parse(text);
        EXPECT_FALSE(parsed) << text;
        EXPECT_FALSE(parsed.error.empty()) << text;
        EXPECT_FALSE(parsed.root());
    }
}

TEST(Xml, entitiesOtherThanThePredefinedOnesStayUnexpanded) {
    auto parsed =
        Xml::parse("<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]><a x='&lt;&#x4E2D;'>&e;&amp;</a>");
    ASSERT_TRUE(parsed) << parsed.error;
    // The declared entity stays as literal text and its file is not read, while the predefined
    // &amp; is decoded.
    EXPECT_EQ(Xml::text(parsed.root()), "&e;&");
    EXPECT_EQ(Xml::attribute(parsed.root(), "x"), "<中");
}

TEST(Xml, invalidUtf8AndDeepNestingAreHandled) {
    auto parsed = Xml::parse("<a n=\"x\xff\">y\xfe</a>");
    ASSERT_TRUE(parsed);
    // A byte that is not valid UTF-8 becomes U+FFFD, whose three bytes are ef bf bd.
    EXPECT_EQ(Xml::attribute(parsed.root(), "n"), "x\xef\xbf\xbd");
    EXPECT_EQ(Xml::text(parsed.root()), "y\xef\xbf\xbd");

    std::string deep;
    // At 100000 levels, a search that called itself once per level could exhaust the stack.
    for (int i = 0; i < 100000; ++i)
        deep += "<d>";
    deep += "<music rid='1'/>";
    for (int i = 0; i < 100000; ++i)
        deep += "</d>";
    auto nested = Xml::parse(deep);
    ASSERT_TRUE(nested) << nested.error;
    EXPECT_EQ(Xml::elementsNamed(nested.root(), "music").size(), 1u);
    EXPECT_EQ(Xml::text(nested.root()), "");
}

} // namespace
