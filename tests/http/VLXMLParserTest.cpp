/*
 * Pins down the two shapes the XML parser delivers: a list of attribute maps for the elements of
 * one name, and one JSON object merged from a whole document. The completion blocks write into
 * locals captured by reference, so a test pumps the main run loop until its done flag is set and
 * only then reads them. Malformed text must end in an error without a result.
 */
#include "http/VLXMLParser.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

namespace {

TEST(VLXMLParser, elementModeCollectsAttributesInDocumentOrderOnMain) {
    bool done = false;
    std::vector<VLAttributes> found;
    VLXMLParser parser(R"(<r><song id="1" n="a"/><list id="9"/><x><song id="2"/></x></r>)");
    parser.getElementWithArray("song",
                               [&](const std::vector<VLAttributes>* elements, const NSErrorPtr& error) {
                                   EXPECT_TRUE(platform::RunLoop::main().isMainThread());
                                   EXPECT_FALSE(error);
                                   // Copied out, so the assertions below do not depend on how long
                                   // the pointed-to vector lives.
                                   found = *elements;
                                   done = true;
                               });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (VLAttributes{{"id", "1"}, {"n", "a"}}));
    EXPECT_EQ(found[1], (VLAttributes{{"id", "2"}}));
}

TEST(VLXMLParser, messagesOfTheLiveRoom) {
    struct Case {
        const char* what;
        const char* xml;
        nlohmann::json expected;
    };
    // The t and f attributes of resp decide how its text is read. Lines split at their first
    // equals sign, so "c=2=3" gives c the value "2=3", and a line without one, such as "none", is
    // dropped.
    const Case cases[] = {
        {"chat from a user",
         R"(<resp t="1" f="123">hello</resp>)",
         {{"resp", {{"t", "1"}, {"f", "123"}}}, {"msg", "hello"}}},
        {"chat from the system",
         "<resp t=\"1\" f=\"899999991\">a=1\nb=2</resp>",
         {{"resp", {{"t", "1"}, {"f", "899999991"}}}, {"CDATA", {{"a", "1"}, {"b", "2"}}}}},
        {"other kinds are ignored", "<resp t=\"3\">a=1</resp>", {{"resp", {{"t", "3"}}}}},
        {"no kind reads lines",
         "<resp>a=1\nnone\nc=2=3</resp>",
         {{"resp", nlohmann::json::object()}, {"CDATA", {{"a", "1"}, {"c", "2=3"}}}}},
        {"cdata is character data",
         "<resp t=\"2\" f=\"5\"><![CDATA[<b>gift</b>]]></resp>",
         {{"resp", {{"t", "2"}, {"f", "5"}}}, {"msg", "<b>gift</b>"}}},
        {"whitespace between elements is not delivered",
         "<resp t=\"1\" f=\"5\">\n  <u n=\"x\"/>\n</resp>",
         {{"resp", {{"t", "1"}, {"f", "5"}}}, {"u", {{"n", "x"}}}}},
        {"a later element of one name replaces the earlier",
         R"(<r><u n="1"/><u n="2"/></r>)",
         {{"r", nlohmann::json::object()}, {"u", {{"n", "2"}}}}},
    };
    for (const auto& c : cases) {
        NSErrorPtr error;
        EXPECT_EQ(VLXMLParser::totalElements(c.xml, &error), c.expected) << c.what;
        EXPECT_FALSE(error) << c.what;
    }
}

TEST(VLXMLParser, malformedDocumentsEndInAnError) {
    for (const char* xml : {"", "<a>", "<a></b>", "text only", "<a x=\"1></a>"}) {
        bool done = false;
        // The parser is a temporary that is gone before the wait below starts, so a completion
        // still pending then must not need it.
        VLXMLParser(xml).getTotalElementWithCompletion(
            [&](const nlohmann::json* all, const NSErrorPtr& error) {
                EXPECT_EQ(all, nullptr) << xml;
                EXPECT_TRUE(error) << xml;
                done = true;
            });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done; }));
    }
    NSErrorPtr error;
    // An empty element name matches nothing and is not an error.
    EXPECT_TRUE(VLXMLParser::elementsNamed("<r><a/></r>", "", &error).empty());
    EXPECT_FALSE(error);
}

} // namespace
