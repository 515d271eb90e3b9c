/*
 * Checks that memory pages freed by one parsed XML document serve the next, and that the number
 * kept stays small. The counters belong to the whole process, so one test compares a difference
 * and the other looks only after its threads have finished.
 */
#include "platform/foundation/Xml.h"
#include "platform/foundation/XmlPageCache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using platform::Xml;
using platform::XmlPageCache;

// A reply of a few hundred elements needs several node pages at once.
std::string largeReply() {
    std::string xml = "<list>";
    for (int i = 0; i < 2000; ++i)
        xml += "<item id=\"" + std::to_string(i) + "\" name=\"item number " + std::to_string(i) + "\"/>";
    return xml + "</list>";
}

TEST(XmlPageCache, documentsReadOneAfterAnotherReuseTheNodePagesOfTheLastOne) {
    Xml::parse("<resp t=\"1\">a</resp>"); // installs the cache
    const long long before = XmlPageCache::reusedBlocks();
    for (int i = 0; i < 50; ++i) {
        auto parsed = Xml::parse("<resp t=\"1\" f=\"" + std::to_string(i) + "\">hello</resp>");
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed.root().attribute("f").as_int(), i);
    }
    // Each document is destroyed at the end of its loop turn, which hands its pages back, so each
    // of the 50 parses should find at least one to reuse.
    EXPECT_GE(XmlPageCache::reusedBlocks() - before, 50);
}

TEST(XmlPageCache, keepsOnlyAFewPagesWhateverTheDocumentsNeededAndFromAnyThread) {
    const std::string xml = largeReply();
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                auto parsed = Xml::parse(xml);
                ASSERT_TRUE(parsed);
                EXPECT_EQ(Xml::elementsNamed(parsed.root(), "item").size(), 2000u);
            }
        });
    for (auto& reader : readers)
        reader.join();
    // By now the joined threads have destroyed their documents, so what is counted is what the
    // cache chose to keep.
    EXPECT_LE(XmlPageCache::keptBlocks(), 4);
}

} // namespace
