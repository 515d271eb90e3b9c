/*
 * Runs picture loads into image views and buttons, or straight through the manager, against a
 * local web server whose requests can be counted. The tests record a load's answer in an Outcome,
 * as a picture or an error with the cache type it came from, and compare it with the request count
 * to tell a cache hit from a transfer. Answers from disk or the network arrive while the main run
 * loop turns, so checks made before runUntil see the state between the start of a load and its
 * answer.
 */
#include "WebImageStandIn.h"

#include "platform/graphics/UIImage.h"
#include "platform/net/UIButton+WebCache.h"
#include "platform/net/UIImageView+WebCache.h"
#include "platform/net/WebImageDownloader.h"
#include "platform/net/WebImageOperation.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"

#include <cairo.h>
#include <curl/curl.h>

using content::PictureWriter;
using devservice::ScriptedReply;
using platform::RunLoop;
using platform::WebImageCacheType;
using platform::WebImageCompletion;
using platform::WebImageDownloader;

namespace {

// The count matters as much as the values: 0 shows that a silenced load stayed silent, and 1 that
// an answer wasn't repeated.
struct Outcome {
    int calls = 0;
    std::shared_ptr<UIImage> image;
    NSErrorPtr error;
    WebImageCacheType type = WebImageCacheType::None;
    bool onMain = false;

    // The returned function keeps a plain pointer to this Outcome, so the object has to stay alive
    // at the same address until the load has answered or been cancelled.
    WebImageCompletion recorder() {
        return [this](const std::shared_ptr<UIImage>& i, const NSErrorPtr& e, WebImageCacheType t,
                      const std::string&) {
            ++calls;
            image = i;
            error = e;
            type = t;
            onMain = RunLoop::main().isMainThread();
        };
    }
};

// Routes that answer with redirects: to a picture, and to a local file.
void addRedirects(devservice::DevService& service) {
    // The server's address is asked for when a request arrives, not when the route is added. The
    // service is held by reference and has to outlive the route.
    service.addRoute({"image", "/moved/", [&service](const httplib::Request&, httplib::Response& response) {
                          response.set_redirect(service.baseUrl("image") + "/banner/1.jpg");
                      }});
    service.addRoute({"image", "/tofile/", [](const httplib::Request&, httplib::Response& response) {
                          response.set_redirect("file:///etc/hostname");
                      }});
}

class WebImageManagerTest : public WebImageFixture {
protected:
    WebImageManagerTest() : WebImageFixture(addRedirects) {}

    // Starts a load and turns the main loop until it has answered, so the recorder has done its
    // work before outcome is returned. A memory hit has already answered by then and needs no
    // waiting. If no answer comes in time, the test is marked as failed but goes on with calls
    // still 0.
    Outcome load(const std::string& address, platform::WebImageOptions options = 0) {
        Outcome outcome;
        manager().downloadImageWithURL(address, options, nullptr, outcome.recorder());
        EXPECT_TRUE(runUntil([&] { return outcome.calls > 0; })) << address;
        return outcome;
    }

    void script(const std::string& path, ScriptedReply reply) {
        m_web.service().scriptNext("image", path, std::move(reply));
    }
};

TEST_F(WebImageManagerTest, aFetchFillsBothCachesAndLaterLoadsNeedNoRequest) {
    const std::string address = url("/banner/1.jpg");
    auto placeholder = UIImage::imageWithSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4), 1);
    auto first = std::make_shared<UIImageView>();
    Outcome fetched;
    std::vector<float> progress;
    sd_setImageWithURL(
        first, address, placeholder, 0, [&](float p) { progress.push_back(p); }, fetched.recorder());
    // The load has started but the main loop hasn't turned, so the view can't have the final
    // picture yet.
    EXPECT_EQ(first->image(), placeholder) << "the placeholder shows while the picture loads";
    ASSERT_TRUE(runUntil([&] { return fetched.calls > 0; }));
    ASSERT_TRUE(fetched.image);
    EXPECT_EQ(first->image(), fetched.image);
    EXPECT_EQ(fetched.image->pixelWidth(), 640);
    EXPECT_EQ(fetched.type, WebImageCacheType::None);
    EXPECT_TRUE(fetched.onMain);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(requestsFor("/banner/1.jpg"), 1u);
    // Compares pointers: the cache, the view and the callback hold one picture object.
    EXPECT_EQ(cache().imageFromMemoryCache(address), fetched.image);
    EXPECT_TRUE(manager().diskImageExistsForURL(address));

    auto second = std::make_shared<UIImageView>();
    Outcome memory;
    sd_setImageWithURL(second, address, memory.recorder());
    EXPECT_EQ(memory.calls, 1) << "a memory hit is answered before the call returns";
    EXPECT_EQ(second->image(), fetched.image);
    EXPECT_EQ(memory.type, WebImageCacheType::Memory);

    cache().clearMemory();
    auto third = std::make_shared<UIImageView>();
    Outcome disk;
    sd_setImageWithURL(third, address, disk.recorder());
    EXPECT_EQ(disk.calls, 0);
    EXPECT_EQ(third->image(), nullptr);
    ASSERT_TRUE(runUntil([&] { return disk.calls > 0; }));
    EXPECT_EQ(disk.type, WebImageCacheType::Disk);
    EXPECT_TRUE(disk.onMain);
    ASSERT_TRUE(third->image());
    // Memory was emptied, so the disk copy is decoded into a new object and a pixel is compared
    // instead of the pointer.
    EXPECT_EQ(third->image()->pixelAt(100, 100), fetched.image->pixelAt(100, 100));
    EXPECT_EQ(requestsFor("/banner/1.jpg"), 1u);

    cache().clearMemory();
    cache().clearDisk();
    EXPECT_FALSE(manager().cachedImageExistsForURL(address));
    EXPECT_EQ(load(address).type, WebImageCacheType::None);
    EXPECT_EQ(requestsFor("/banner/1.jpg"), 2u);
}

TEST_F(WebImageManagerTest, loadsOfOneAddressShareOneTransfer) {
    auto left = std::make_shared<UIImageView>(), right = std::make_shared<UIImageView>();
    Outcome a, b;
    std::vector<float> progressA, progressB;
    // Both loads start before the main loop turns, so neither can be served from a picture the
    // other has already stored.
    sd_setImageWithURL(
        left, url("/cover/7.png"), nullptr, 0, [&](float p) { progressA.push_back(p); }, a.recorder());
    sd_setImageWithURL(
        right, url("/cover/7.png"), nullptr, 0, [&](float p) { progressB.push_back(p); }, b.recorder());
    ASSERT_TRUE(runUntil([&] { return a.calls && b.calls; }));
    EXPECT_EQ(requestsFor("/cover/7.png"), 1u);
    ASSERT_TRUE(left->image());
    EXPECT_EQ(left->image(), right->image());
    ASSERT_FALSE(progressA.empty());
    ASSERT_FALSE(progressB.empty());
    EXPECT_EQ(progressA.back(), 1.0f);
    EXPECT_EQ(progressB.back(), 1.0f);
}

// A load looks in memory, then on disk, then fetches. When another load of
// the address stores its picture while this one reads the disk, this one
// takes that picture: one transfer, one picture object for every view.
TEST_F(WebImageManagerTest, aPictureStoredDuringTheDiskLookupIsSharedNotFetchedAgain) {
    const std::string address = url("/cover/8.png");
    Outcome late;
    manager().downloadImageWithURL(address, 0, nullptr, late.recorder());
    ASSERT_EQ(late.calls, 0) << "nothing in memory yet: the disk is read on its own queue";
    auto stored = UIImage::imageWithSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4), 1);
    // Stored in memory and not on disk, before the loop turns. The disk lookup therefore misses,
    // and the load can find the picture only by looking in memory once more before it fetches; the
    // type Memory and a count of 0 show that it did.
    cache().storeImage(stored, "", address, true, false);
    ASSERT_TRUE(runUntil([&] { return late.calls > 0; }));
    EXPECT_EQ(late.image, stored);
    EXPECT_EQ(late.type, WebImageCacheType::Memory);
    EXPECT_EQ(requestsFor("/cover/8.png"), 0u);
}

TEST_F(WebImageManagerTest, aSecondLoadOnAViewSilencesTheFirst) {
    ScriptedReply slow(200, PictureWriter::jpeg(50, 50, 1), "image/jpeg");
    slow.delaySeconds = 0.4;
    script("/slow.jpg", slow);
    auto view = std::make_shared<UIImageView>();
    Outcome first, second;
    sd_setImageWithURL(view, url("/slow.jpg"), first.recorder());
    // Waits until the server has seen the request, so the second load has a transfer under way to
    // stop and not just a queued one.
    ASSERT_TRUE(runUntil([&] { return requestsFor("/slow.jpg") == 1; }));
    sd_setImageWithURL(view, url("/fast.jpg"), second.recorder());
    ASSERT_TRUE(runUntil([&] { return second.calls > 0; }));
    ASSERT_TRUE(second.image);
    // Past the slow reply's delay: its transfer was stopped and tells nobody.
    runUntil([] { return false; }, 0.8);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(view->image(), second.image);
    EXPECT_FALSE(cache().imageFromMemoryCache(url("/slow.jpg")));
}

TEST_F(WebImageManagerTest, onlyAddressesThatAnsweredBadlyAreListedAsFailed) {
    // Two replies are needed because two requests reach the server: the first load and the one
    // with the retry option. The load between them is answered from the failed list.
    for (int i = 0; i < 2; ++i)
        script("/junk.png", ScriptedReply(200, "not a picture", "image/png"));
    struct Case {
        std::string address;
        std::string target; // empty: not on the stand-in
        bool listed;
    };
    const Case cases[] = {
        {url("/nothing.txt"), "/nothing.txt", true},   // 404
        {url("/junk.png"), "/junk.png", true},         // bytes that are no picture
        {"http://127.0.0.1:1/refused.jpg", "", false}, // nobody listens
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        Outcome first = load(c.address);
        EXPECT_FALSE(first.image);
        ASSERT_TRUE(first.error);
        // A bad answer is held against the address and remembered. A refused connection may work
        // the next time, so that address stays open for another try.
        EXPECT_EQ(manager().isFailedURL(c.address), c.listed);

        Outcome again = load(c.address);
        ASSERT_TRUE(again.error);
        if (c.listed) {
            EXPECT_EQ(again.error->code, platform::kWebImageErrorFailedBefore);
            EXPECT_EQ(requestsFor(c.target), 1u) << "not asked again without the retry option";
            Outcome retried = load(c.address, platform::kWebImageRetryFailed);
            EXPECT_EQ(requestsFor(c.target), 2u) << "asked again with it";
            EXPECT_TRUE(retried.error);
        } else {
            // The domain shows that the error came from a new connection attempt and not from the
            // failed list.
            EXPECT_EQ(again.error->domain, "HttpClient") << "tried again";
        }
    }
    // A retry that fails leaves the address listed, so a plain load is turned away again and the
    // count stays at 2.
    EXPECT_EQ(load(url("/nothing.txt")).error->code, platform::kWebImageErrorFailedBefore);
    EXPECT_EQ(requestsFor("/nothing.txt"), 2u);
}

TEST_F(WebImageManagerTest, highPriorityOvertakesTheWaitingLoads) {
    // The delays run from 0.5 s for the first blocker to 1.5 s for the sixth. The first slot frees
    // after about 0.5 s and goes to the urgent load, the next after about 0.7 s to the normal one.
    for (int i = 0; i < WebImageDownloader::kMaxConcurrentDownloads; ++i) {
        ScriptedReply blocking(200, PictureWriter::png(8, 8, i), "image/png");
        // Slots free one at a time, so the two waiting loads start in a known order.
        blocking.delaySeconds = 0.5 + 0.2 * i;
        script("/block/" + std::to_string(i) + ".png", blocking);
    }
    // Sized once at the start, because the recorders point into the elements and a growing vector
    // would move them. The fixed indexes 6 and 7 below, and /block/5.png as the last blocker, go
    // with a limit of 6 downloads and have to change with it.
    std::vector<Outcome> outcomes(WebImageDownloader::kMaxConcurrentDownloads + 2);
    for (int i = 0; i < WebImageDownloader::kMaxConcurrentDownloads; ++i)
        manager().downloadImageWithURL(url("/block/" + std::to_string(i) + ".png"), 0, nullptr,
                                       outcomes[i].recorder());
    manager().downloadImageWithURL(url("/normal.png"), 0, nullptr, outcomes[6].recorder());
    manager().downloadImageWithURL(url("/urgent.png"), platform::kWebImageHighPriority, nullptr,
                                   outcomes[7].recorder());
    auto& downloader = manager().imageDownloader();
    // The loads look on the disk before they reach the downloader, so the loop has to turn until
    // both late loads are queued.
    ASSERT_TRUE(runUntil([&] { return downloader.waitingCount() == 2; }));
    EXPECT_EQ(downloader.runningCount(), WebImageDownloader::kMaxConcurrentDownloads);
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& o) { return o.calls == 1; });
    }));
    auto seen = m_web.service().requests().all();
    // Gives a target's place in the request log, or the size of the log when it isn't there.
    auto position = [&](const std::string& target) {
        return std::find_if(seen.begin(), seen.end(), [&](const auto& r) { return r.target == target; }) -
               seen.begin();
    };
    EXPECT_LT(position("/urgent.png"), position("/normal.png"));
    // Priority reorders the waiting loads but doesn't push out running ones: the last blocker was
    // asked for before the urgent picture.
    EXPECT_LT(position("/block/5.png"), position("/urgent.png"));
}

TEST_F(WebImageManagerTest, aGifKeepsItsFramesAndDelaysFromTheNetworkAndFromDisk) {
    Outcome fetched = load(url("/anim/dance.gif"));
    ASSERT_TRUE(fetched.image) << (fetched.error ? fetched.error->localizedDescription : "");
    ASSERT_EQ(fetched.image->images().size(), 4u);
    EXPECT_EQ(fetched.image->frameDelays(), (std::vector<double>{0.1, 0.1, 0.1, 0.1}));
    EXPECT_NE(fetched.image->images()[0]->pixelAt(0, 0), fetched.image->images()[1]->pixelAt(0, 0));

    cache().clearMemory();
    Outcome disk = load(url("/anim/dance.gif"));
    EXPECT_EQ(disk.type, WebImageCacheType::Disk);
    ASSERT_TRUE(disk.image);
    EXPECT_EQ(disk.image->images().size(), 4u);
    // Four delays of 0.1 s add up to 0.4 s; as a sum of rounded values it is compared with a small
    // tolerance.
    EXPECT_DOUBLE_EQ(disk.image->duration(), 0.4);
}

TEST_F(WebImageManagerTest, addressesAreSentEscapedAndKeptAsGiven) {
    const std::string address = url("/pics/my photo 中.jpg");
    Outcome outcome = load(address);
    ASSERT_TRUE(outcome.image);
    // The space becomes %20 and the three UTF-8 bytes of 中 become %E4%B8%AD on the wire, while the
    // cache is keyed by the address as the caller wrote it.
    EXPECT_EQ(requestsFor("/pics/my%20photo%20%E4%B8%AD.jpg"), 1u);
    EXPECT_EQ(cache().imageFromMemoryCache(address), outcome.image);

    Outcome moved = load(url("/moved/a.jpg"));
    ASSERT_TRUE(moved.image) << "redirects are followed";
    EXPECT_EQ(moved.image->pixelWidth(), 640);
    Outcome toFile = load(url("/tofile/a.jpg"));
    EXPECT_FALSE(toFile.image) << "but never to another scheme";
    ASSERT_TRUE(toFile.error);
    // A refused redirect isn't counted as a bad answer, so the address can be loaded again without
    // the retry option.
    EXPECT_FALSE(manager().isFailedURL(url("/tofile/a.jpg")));
}

TEST_F(WebImageManagerTest, badRepliesAndAddressesEndInAnErrorOnTheMainThread) {
    std::string gif = PictureWriter::animatedGif(8, 8, 2, 10, 3);
    // The logical screen and the first frame (after the header, the colour
    // table, the loop block and the frame's control block) both declare 30000 × 30000.
    const size_t descriptor = 13 + 3 * 256 + 19 + 8;
    // 13 + 768 + 19 + 8 = 808 is where the first frame's descriptor starts, and a GIF marks it
    // with a comma. If the writer's layout changes, the test stops here before it overwrites the
    // wrong bytes.
    ASSERT_EQ(gif[descriptor], ',');
    // Width and height take two bytes each, low byte first: 30000 is 0x7530, so 0x30 and then
    // 0x75. They lie at 6 and 8 for the screen and at 813 and 815 for the frame. At 4 bytes a
    // pixel such a picture would need 3.6 GB.
    for (size_t at : {size_t(6), descriptor + 5})
        for (int i = 0; i < 2; ++i) {
            gif[at + 2 * i] = static_cast<char>(30000 & 0xff);
            gif[at + 2 * i + 1] = static_cast<char>(30000 >> 8);
        }
    std::string jpeg = PictureWriter::jpeg(200, 200, 4);
    struct Case {
        const char* name;
        std::string address;
        std::optional<ScriptedReply> reply;
        // Half a JPEG may decode to a partial picture or fail, so 0 leaves the result open and the
        // loop checks just the rules common to both.
        int64_t code; // 0: a picture may show
    };
    const Case cases[] = {
        {"junk as PNG", url("/bad/junk.png"), ScriptedReply(200, "\x89PNG\r\n\x1a\njunk", "image/png"),
         platform::kWebImageErrorUndecodable},
        {"an HTML page", url("/bad/page.jpg"),
         ScriptedReply(200, "<html><body>moved</body></html>", "text/html"),
         platform::kWebImageErrorUndecodable},
        {"a truncated JPEG", url("/bad/cut.jpg"),
         ScriptedReply(200, jpeg.substr(0, jpeg.size() / 2), "image/jpeg"), 0},
        {"a huge GIF", url("/bad/huge.gif"), ScriptedReply(200, gif, "image/gif"),
         platform::kWebImageErrorUndecodable},
        {"a body past 20 MiB", url("/bad/big.jpg"),
         ScriptedReply(200, std::string(WebImageDownloader::kMaxBodyBytes + 1, 'x'), "image/jpeg"),
         CURLE_FILESIZE_EXCEEDED},
        {"a file address", "file:///etc/hostname", std::nullopt, platform::kWebImageErrorUnsupportedAddress},
        {"an ftp address", "ftp://127.0.0.1/x.jpg", std::nullopt, platform::kWebImageErrorUnsupportedAddress},
        {"no address", "", std::nullopt, platform::kWebImageErrorEmptyAddress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The server's base address is cut off by its length, which leaves the path, such as
        // /bad/junk.png, under which a reply is scripted.
        if (c.reply)
            script(c.address.substr(url("").size()), *c.reply);
        auto view = std::make_shared<UIImageView>();
        Outcome outcome;
        sd_setImageWithURL(view, c.address, nullptr, 0, outcome.recorder());
        ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; }));
        EXPECT_TRUE(outcome.onMain);
        EXPECT_EQ(outcome.calls, 1);
        // An answer carries either a picture or an error, not both and not neither.
        EXPECT_EQ(outcome.image != nullptr, !outcome.error.has_value());
        if (c.code != 0) {
            EXPECT_FALSE(view->image());
            ASSERT_TRUE(outcome.error);
            EXPECT_EQ(outcome.error->code, c.code) << outcome.error->localizedDescription;
        }
    }
}

TEST_F(WebImageManagerTest, aButtonLoadsIntoOneStateOnly) {
    auto button = std::make_shared<UIButton>();
    auto placeholder = UIImage::imageWithSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2), 1);
    Outcome outcome;
    sd_setImageWithURL(button, url("/head/10001s.jpg"), UIControlStateSelected, placeholder, 0,
                       outcome.recorder());
    EXPECT_EQ(button->imageForState(UIControlStateSelected), placeholder);
    ASSERT_TRUE(runUntil([&] { return outcome.calls > 0; }));
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(button->imageForState(UIControlStateSelected), outcome.image);
    EXPECT_EQ(button->imageForState(UIControlStateNormal), nullptr);

    Outcome cancelled;
    sd_setImageWithURL(button, url("/head/10002s.jpg"), UIControlStateNormal, nullptr, 0,
                       cancelled.recorder());
    sd_cancelImageLoadForState(*button, UIControlStateNormal);
    // This later load gives the cancelled one time to answer, and runPending then handles what is
    // still queued on the main loop, so a count of 0 means silence and not a check made too early.
    EXPECT_TRUE(load(url("/head/10003s.jpg")).image);
    RunLoop::main().runPending();
    EXPECT_EQ(cancelled.calls, 0);
    EXPECT_EQ(button->imageForState(UIControlStateNormal), nullptr);
}

} // namespace
