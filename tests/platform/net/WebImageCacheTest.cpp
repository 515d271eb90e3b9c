/*
 * Checks the shared image cache through its public calls: what a store leaves in memory and on
 * disk, how a disk read refills memory, and what expiry and the pixel budget remove. The tests use
 * one cache object and one folder, so the fixture empties both layers before and after a test.
 * Disk queries and cleaning report through callbacks on the main run loop, which a test has to
 * turn with runUntil before it can see their results.
 */
#include "platform/net/WebImageCache.h"

#include "devservice/content/PictureWriter.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIImage.h"
#include "platform/net/WebImageCoder.h"
#include "platform/net/WebImageOperation.h"
#include "platform/ui/UIApplication.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using content::PictureWriter;
using platform::RunLoop;
using platform::WebImageCache;
using platform::WebImageCacheType;
using platform::WebImageCoder;

namespace {

class WebImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache().clearMemory();
        cache().clearDisk();
    }
    void TearDown() override {
        cache().clearMemory();
        cache().clearDisk();
    }

    static WebImageCache& cache() { return WebImageCache::sharedImageCache(); }

    // Stores JPEG bytes together with the picture decoded from them. The seed comes from the key,
    // so a picture depends on its key and side and not on the order of calls. With toMemory false
    // it goes to disk alone.
    static void storeJpeg(const std::string& key, int side, bool toMemory = true) {
        std::string bytes = PictureWriter::jpeg(side, side, PictureWriter::seedOf(key));
        cache().storeImage(WebImageCoder::decode(bytes), bytes, key, toMemory, true);
    }

    static std::vector<fs::path> files() {
        std::vector<fs::path> found;
        // With an error code the iterator doesn't throw when the folder can't be opened; it starts
        // at the end and the list comes back empty.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(cache().diskCachePath(), error))
            found.push_back(entry.path());
        return found;
    }
};

TEST_F(WebImageCacheTest, diskKeepsDownloadedBytesOrAPngAndReadsThemBackIntoMemory) {
    std::string jpeg = PictureWriter::jpeg(40, 30, 7);
    cache().storeImage(WebImageCoder::decode(jpeg), jpeg, "http://a/x.jpg");
    // No bytes are passed for this picture, so the cache has to encode it itself. PNG is lossless,
    // which is why a pixel can be compared exactly after the disk read.
    auto drawn = WebImageCoder::decode(PictureWriter::png(20, 10, 3));
    cache().storeImage(drawn, {}, "drawn", false, true);

    EXPECT_TRUE(cache().diskImageExists("http://a/x.jpg"));
    std::ifstream stored(cache().defaultCachePathForKey("http://a/x.jpg"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), jpeg) << "the bytes as downloaded";

    EXPECT_EQ(cache().imageFromMemoryCache("drawn"), nullptr) << "stored on disk only";
    auto read = cache().imageFromDiskCache("drawn");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixelWidth(), 20);
    EXPECT_EQ(read->pixelAt(0, 0), drawn->pixelAt(0, 0));
    EXPECT_EQ(cache().imageFromMemoryCache("drawn"), read) << "a disk read is kept in memory";

    cache().removeImage("http://a/x.jpg");
    EXPECT_FALSE(cache().diskImageExists("http://a/x.jpg"));
    EXPECT_EQ(cache().imageFromMemoryCache("http://a/x.jpg"), nullptr);
    EXPECT_EQ(cache().imageFromDiskCache("missing"), nullptr);
}

TEST_F(WebImageCacheTest, diskQueryAnswersAMemoryHitAtOnceAndADiskHitOnTheMainQueue) {
    storeJpeg("k", 16);
    WebImageCacheType memoryType = WebImageCacheType::None;
    cache().queryDiskCache("k", [&](const auto& image, WebImageCacheType type) {
        EXPECT_TRUE(image);
        memoryType = type;
    });
    EXPECT_EQ(memoryType, WebImageCacheType::Memory);

    cache().clearMemory();
    // Empty until the callback runs, so a missing answer can't be mistaken for an answer of None.
    std::optional<WebImageCacheType> diskType;
    bool onMain = false;
    cache().queryDiskCache("k", [&](const auto& image, WebImageCacheType type) {
        EXPECT_TRUE(image);
        onMain = RunLoop::main().isMainThread();
        diskType = type;
    });
    // The main loop hasn't turned since the query, so even a finished disk read can't have
    // delivered its answer yet.
    EXPECT_FALSE(diskType) << "the disk is read off the main thread";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return diskType.has_value(); }));
    EXPECT_EQ(*diskType, WebImageCacheType::Disk);
    EXPECT_TRUE(onMain);

    bool called = false;
    cache().clearMemory();
    // The query for a missing key is made after the cancelled one, and waiting for its answer
    // gives the cancelled query a chance to call back by mistake.
    cache().queryDiskCache("k", [&](const auto&, WebImageCacheType) { called = true; })->cancel();
    bool missDone = false;
    cache().queryDiskCache("absent", [&](const auto& image, WebImageCacheType type) {
        EXPECT_FALSE(image);
        EXPECT_EQ(type, WebImageCacheType::None);
        missDone = true;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return missDone; }));
    EXPECT_FALSE(called) << "a cancelled query answers nothing";
}

TEST_F(WebImageCacheTest, diskSizeIsTheSumOfTheFilesAndKeysNeverLeaveTheFolder) {
    storeJpeg("a", 30);
    storeJpeg("b", 60);
    // Joined to the folder as plain paths, this key and the next would point outside it; hashing
    // the key gives a flat file name instead.
    storeJpeg("../x", 10);
    storeJpeg("../../../../etc/passwd", 10);
    cache().storeImage(WebImageCoder::decode(PictureWriter::png(8, 8, 1)), {}, "png-without-bytes");

    uint64_t size = cache().getSize();
    uint64_t sum = 0;
    for (const auto& file : files()) {
        sum += fs::file_size(file);
        EXPECT_EQ(file.parent_path(), fs::path(cache().diskCachePath()));
        EXPECT_EQ(file.filename().string().size(), 32u) << "an MD5 name: " << file;
    }
    EXPECT_EQ(files().size(), 5u);
    EXPECT_EQ(size, sum);
    EXPECT_GT(size, 0u);
    EXPECT_FALSE(fs::exists(fs::path(cache().diskCachePath()).parent_path() / "x"));
    EXPECT_TRUE(cache().imageFromDiskCache("../x"));

    cache().clearDisk();
    EXPECT_EQ(cache().getSize(), 0u);
}

TEST_F(WebImageCacheTest, expiryRemovesOnlyFilesOlderThanSevenDaysAlsoWhenTheAppLeaves) {
    struct Case {
        const char* key;
        double ageDays;
        bool kept;
    };
    // The limit is 7 × 86400 = 604800 seconds. 6.9 days are 596160 and 7.1 days 613440, so both
    // lie 8640 seconds from it, far more than the test takes to run.
    const Case cases[] = {{"fresh", 0, true}, {"six", 6.9, true}, {"eight", 7.1, false}, {"old", 30, false}};
    auto setAges = [&] {
        for (const auto& c : cases) {
            storeJpeg(c.key, 8, false);
            ASSERT_TRUE(cache().diskImageExists(c.key));
            // The file clock may count in whole units of its own, so a duration in fractional
            // seconds needs an explicit cast.
            auto age = std::chrono::duration_cast<fs::file_time_type::duration>(
                std::chrono::duration<double>(c.ageDays * 24 * 3600));
            fs::last_write_time(cache().defaultCachePathForKey(c.key),
                                fs::file_time_type::clock::now() - age);
        }
    };
    setAges();
    bool done = false;
    cache().cleanDisk([&] { done = true; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }));
    for (const auto& c : cases)
        EXPECT_EQ(cache().diskImageExists(c.key), c.kept) << c.key;

    cache().clearDisk();
    setAges();
    // No run loop turns between this post and the checks, so the expired files must be gone before
    // the post returns.
    NSNotificationCenter::defaultCenter().postNotificationName(UIApplicationDidEnterBackgroundNotification);
    for (const auto& c : cases)
        EXPECT_EQ(cache().diskImageExists(c.key), c.kept) << c.key << " after leaving the app";
}

TEST_F(WebImageCacheTest, memoryLetsTheLeastRecentlyUsedGoPast64MiBOfPixels) {
    // 1024 × 1024 pixels are 4 MiB each: sixteen fill the budget exactly.
    auto picture = [](int) {
        return UIImage::imageWithSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1024, 1024), 1);
    };
    for (int i = 0; i < 16; ++i)
        cache().storeImage(picture(i), {}, "p" + std::to_string(i), true, false);
    EXPECT_EQ(cache().memoryCost(), WebImageCache::kMaxMemoryCost);
    ASSERT_TRUE(cache().imageFromMemoryCache("p0")) << "reading makes p0 the most recent";

    // After the read the order from oldest to newest is p1, p2, … p15, p0. Storing p16 drops p1
    // and storing p17 drops p2, which brings the cost back to 64 MiB both times.
    cache().storeImage(picture(16), {}, "p16", true, false);
    cache().storeImage(picture(17), {}, "p17", true, false);
    EXPECT_TRUE(cache().imageFromMemoryCache("p0"));
    EXPECT_FALSE(cache().imageFromMemoryCache("p1"));
    EXPECT_FALSE(cache().imageFromMemoryCache("p2"));
    EXPECT_TRUE(cache().imageFromMemoryCache("p3"));
    EXPECT_TRUE(cache().imageFromMemoryCache("p17"));
    EXPECT_LE(cache().memoryCost(), WebImageCache::kMaxMemoryCost);
}

} // namespace
