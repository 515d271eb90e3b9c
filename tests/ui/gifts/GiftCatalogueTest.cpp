/*
 * Tests the shared gift catalogue: fetching a list for one of two settings, looking up prices and
 * names, the database table behind it and the folder of downloaded pictures. A successful fetch
 * replaces the list, the look-ups and the table together, while a failed one leaves all of them
 * alone. Pictures go from the service to the view and into a file, which later showings read. The
 * manager and the table outlive a test, so both are cleared before each one.
 */
#include "WalletFixture.h"

#include "base/Tools/VLFileManager.h"
#include "base/category/UIImage+Extended.h"
#include "base/db/DBManagerFactory.h"
#include "base/db/GiftDBManager.h"
#include "devservice/server/ReplyScript.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "ui/gifts/VLGiftManager.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

namespace {

using devservice::ScriptedReply;

// The shared catalogue against the stand-in's two settings, the gift table
// it rewrites and the picture folder it keeps.
class GiftCatalogueTest : public WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        manager().resetForTesting();
        DBManagerFactory::getGiftDBManager()->clearTables();
    }
    void TearDown() override {
        // The manager is emptied while the fixture it works with is still standing.
        manager().resetForTesting();
        WalletFixture::TearDown();
    }

    static VLGiftManager& manager() { return VLGiftManager::defaultManager(); }

    struct Fetched {
        // Tells a callback that never came from one that came with neither a list nor an error.
        bool done = false;
        std::optional<VLGiftManager::GiftList> list;
        NSErrorPtr error;
    };
    Fetched fetchCatalogue(uint64_t type) {
        Fetched fetched;
        manager().fetchGiftListWithType(
            type, [&](std::optional<VLGiftManager::GiftList> list, const NSErrorPtr& error) {
                // The callback writes into this local by reference, so the wait below must see it
                // through before the function returns.
                fetched = {true, std::move(list), error};
            });
        EXPECT_TRUE(settle([&] { return fetched.done; }));
        return fetched;
    }

    // Order and repeats are kept, because the tests compare both.
    static std::vector<int64_t> idsOf(const VLGiftManager::GiftList& gifts) {
        std::vector<int64_t> ids;
        for (const auto& gift : gifts)
            ids.push_back(gift->giftID);
        return ids;
    }
    static std::vector<int64_t> tableIds() {
        return idsOf(DBManagerFactory::getGiftDBManager()->loadGiftInfoList());
    }

    void scriptCatalogue(const std::string& body) {
        service().scriptNext("pay", "/beltopay/gift/list.htm", ScriptedReply(200, body));
    }
    static std::string picturePath(int64_t id) { return "/star/belto/gift/" + std::to_string(id) + ".png"; }

    // Shows a gift's picture in a new view and lets its download, if any, end.
    std::shared_ptr<UIImageView> showPicture(int64_t id) {
        auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 60, 60));
        // The count is taken before the load, so only a new request ends the wait. With the file
        // already there no request comes, and the second half of the condition ends it at once.
        const size_t before = seenWith(picturePath(id));
        VLGiftManager::loadGiftImage(view, id);
        settle([&] { return seenWith(picturePath(id)) > before || VLGiftManager::isGiftExist(id); }, 5);
        // Seeing the request is not the end of the download; this leaves time for the reply to be
        // decoded, shown and stored.
        drain(0.5);
        return view;
    }
};

// The two lists differ only in the last id, 12 against 13. Gift 7 is also priced 20 in one and 10
// in the other, so two look-ups are enough to tell which list is in force.
const std::vector<int64_t> kWorkGifts = {1, 2, 3, 7, 8, 9, 10, 11, 12};
const std::vector<int64_t> kRoomGifts = {1, 2, 3, 7, 8, 9, 10, 11, 13};

TEST_F(GiftCatalogueTest, eachFetchReplacesTheLookUpsAndTheGiftTableAndAFailureKeepsThem) {
    struct Step {
        const char* name;
        uint64_t type;
        const char* scripted; // a reply in place of the stand-in's catalogue, or null
        bool succeeds;
        std::vector<int64_t> listed; // the list handed out, and the table after the step
        // 0 when the catalogue has no gift 7 or its price cannot be read as a number.
        int64_t priceOf7;
        std::optional<std::string> nameOf12;
    };
    // The steps build on each other and must stay in this order: after a refused fetch the
    // expected values are those of the step before. A repeated id stays twice in the list handed
    // out, but the look-up takes the first, so 7 costs 15 and not 99. Among the junk entries "7"
    // is read as id 7, while an id that is an array becomes 0.
    const Step steps[] = {
        {"work gifts", 1, nullptr, true, kWorkGifts, 20, "皇冠"},
        {"room gifts answer from then on", 2, nullptr, true, kRoomGifts, 10, std::nullopt},
        {"a refused fetch keeps the room gifts", 1, R"({"status":500,"msg":"busy"})", false, kRoomGifts, 10,
         std::nullopt},
        {"a reply that is no JSON keeps them too", 1, "<html>", false, kRoomGifts, 10, std::nullopt},
        {"the first of a repeated id wins",
         1,
         R"({"status":200,"msg":[{"ID":7,"GIFT_NAME":"a","QC_VALUE":15},{"ID":7,"GIFT_NAME":"b","QC_VALUE":99},
             {"ID":12,"GIFT_NAME":"c"}]})",
         true,
         {7, 7, 12},
         15,
         "c"},
        {"an empty list empties everything", 1, R"({"status":200,"msg":[]})", true, {}, 0, std::nullopt},
        {"work gifts again", 1, nullptr, true, kWorkGifts, 20, "皇冠"},
        {"no data at all is an empty list", 2, R"({"status":1003})", true, {}, 0, std::nullopt},
        {"junk entries are passed over, wrong types read as defaults",
         2,
         R"({"status":200,"msg":[3,"x",null,{"ID":"7","QC_VALUE":"ten","GIFT_NAME":5},{"ID":[1]}]})",
         true,
         {7, 0},
         0,
         std::nullopt},
        {"a message that is no list empties the list",
         2,
         R"({"status":200,"msg":"none"})",
         true,
         {},
         0,
         std::nullopt},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.scripted)
            scriptCatalogue(s.scripted);
        Fetched fetched = fetchCatalogue(s.type);
        ASSERT_TRUE(fetched.done);
        EXPECT_EQ(fetched.list.has_value(), s.succeeds);
        // A fetch ends with a list or with an error, never with both or neither.
        EXPECT_EQ(fetched.error.has_value(), !s.succeeds);
        if (fetched.list) {
            EXPECT_EQ(idsOf(*fetched.list), s.listed);
        }
        EXPECT_EQ(manager().getYunCoinValueWithGiftID(7), s.priceOf7);
        EXPECT_EQ(manager().getGiftNameByID(12), s.nameOf12);
        // The table keeps one row per id, in the order of its key.
        std::vector<int64_t> stored = s.listed;
        std::sort(stored.begin(), stored.end());
        stored.erase(std::unique(stored.begin(), stored.end()), stored.end());
        EXPECT_EQ(tableIds(), stored);
    }
    // Six of the ten steps ask for type 1 and four for type 2. The sums show that each fetch goes
    // to the service, even for a type fetched before.
    EXPECT_EQ(seenWith("/gift/list.htm?userin=1"), 6u);
    EXPECT_EQ(seenWith("/gift/list.htm?userin=2"), 4u);
}

TEST_F(GiftCatalogueTest, aHandedOutListStaysAsItWasAfterTheNextFetch) {
    Fetched work = fetchCatalogue(1);
    ASSERT_TRUE(work.list);
    fetchCatalogue(2);
    EXPECT_EQ(idsOf(*work.list), kWorkGifts);
    // Entry 3 is gift 7. Its price must stay 20 although the second fetch brought 10, so a new
    // fetch may not rewrite gifts that were already handed out.
    EXPECT_EQ((*work.list)[3]->qc_value, 20);
}

TEST_F(GiftCatalogueTest, aPictureIsDownloadedOnceAndThenReadFromItsFile) {
    ASSERT_FALSE(VLGiftManager::isGiftExist(9));
    auto first = showPicture(9);
    EXPECT_EQ(seenWith(picturePath(9)), 1u);
    ASSERT_TRUE(VLGiftManager::isGiftExist(9));
    EXPECT_EQ(VLGiftManager::getGiftPathByID(9), VLFileManager::getPathWithType(13) + "/9.png");
    auto stored = UIImage::imageWithContentsOfFile(VLGiftManager::getGiftPathByID(9));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->pixelWidth(), 32);
    // No partial file may stay behind beside the finished picture.
    EXPECT_FALSE(std::filesystem::exists(VLGiftManager::getGiftPathByID(9) + ".part"));

    // A new view starts without a picture, so what it shows must have come from the file.
    auto second = showPicture(9);
    EXPECT_EQ(seenWith(picturePath(9)), 1u) << "the next showing reads the file";
    ASSERT_TRUE(second->image());
    EXPECT_EQ(second->image()->pixelWidth(), 32);
    EXPECT_TRUE(VLGiftManager::giftImageFromDisk(9));
}

TEST_F(GiftCatalogueTest, nothingIsStoredWithoutADecodedPicture) {
    struct Case {
        const char* name;
        int64_t id;
        std::function<void()> prepare;
        bool shown; // whether the downloaded picture replaces the placeholder
    };
    // Each case uses its own gift, so its request count starts at zero. In the last one the
    // download succeeds and is shown, but a folder stands where the file should go, so nothing can
    // be stored.
    const Case cases[] = {
        {"the image server refuses", 8,
         [&] { service().scriptNext("image", picturePath(8), ScriptedReply(404, "", "text/plain")); }, false},
        {"the bytes are no picture", 3,
         [&] {
             service().scriptNext("image", picturePath(3), ScriptedReply(200, "\x89PNG junk", "image/png"));
         },
         false},
        {"a folder holds the picture's name", 7,
         [&] { std::filesystem::create_directories(VLGiftManager::getGiftPathByID(7)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs just before the showing, so a scripted reply meets the request of its own case.
        c.prepare();
        EXPECT_FALSE(VLGiftManager::isGiftExist(c.id));
        EXPECT_FALSE(VLGiftManager::giftImageFromDisk(c.id));
        auto view = showPicture(c.id);
        EXPECT_EQ(seenWith(picturePath(c.id)), 1u) << "a missing picture is asked for";
        EXPECT_FALSE(VLGiftManager::isGiftExist(c.id));
        EXPECT_FALSE(std::filesystem::exists(VLGiftManager::getGiftPathByID(c.id) + ".part"));
        ASSERT_TRUE(view->image());
        // The served picture is 32 pixels wide, which tells it from the placeholder.
        EXPECT_EQ(view->image()->pixelWidth() == 32, c.shown) << "the placeholder stays on a failure";
    }
    // Saving without an image or without a path must do nothing. Gift 8 was refused above, so a
    // file found for it now could only come from these calls.
    VLGiftManager::saveGiftImageToDisk(nullptr, VLGiftManager::getGiftPathByID(8));
    VLGiftManager::saveGiftImageToDisk(imageFromCacheWithName("defaultImage"), "");
    EXPECT_FALSE(VLGiftManager::isGiftExist(8));
}

} // namespace
