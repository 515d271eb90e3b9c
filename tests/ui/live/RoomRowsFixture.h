/*
 * Prepares a clean, logged-in environment for tests that draw single rows of the room and judge
 * them by their pixels. A test makes a line with line(), gives it to a row view, puts that on
 * screen with show() and counts colours in the rendered frame. Login, neighbours, service profile
 * and image caches are shared by the whole process, so SetUp resets or replaces them before the
 * test and TearDown restores the login, neighbours, profile and image manager afterwards.
 */
#pragma once

#include "platform/ui/ControllerTest.h"
#include "support/TempHome.h"

#include "app/neighbours/VLNeighbours.h"
#include "base/ServiceProfile.h"
#include "base/VLChatMsgInfo.h"
#include "base/account/LoginManager.h"
#include "base/category/NSStringExtended.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/graphics/UIScreen.h"
#include "platform/net/HttpClient.h"
#include "platform/net/WebImageCache.h"
#include "platform/net/WebImageManager.h"
#include "platform/ui/RichTextLabel.h"

#include <functional>
#include <memory>
#include <string>

// The room's rows on a 375-point screen, with the stand-in in process for
// their pictures and the user 10001 logged in.
class RoomRowsFixture : public ControllerTest {
protected:
    static constexpr double W = 375;

    void SetUp() override {
        ControllerTest::SetUp();
        // At a scale of 1 a point is one pixel. The pixel counters rely on this, as they use view
        // coordinates directly as pixel positions.
        UIScreen::mainScreen().setProfile({{W, 667}, 1});
        window = std::make_shared<UIWindow>();
        window->setBackgroundColor(UIColor::whiteColor());
        window->makeKeyAndVisible();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(m_standIn.started()) << m_standIn.error();
        // The profile has to be in place first, because the resolve map and certificate bundle
        // below are read from it.
        ServiceProfile::setCurrent(ServiceProfile::fromFile(m_standIn.service().effectiveProfilePath()));
        platform::HttpClient::shared().setResolveMap(ServiceProfile::current()->resolveMap());
        platform::HttpClient::shared().setCaBundle(ServiceProfile::current()->caBundle());
        VLNeighbours::shared().resetForTesting();
        // Reset before the uid and session are filled in, or they would be wiped. The session is
        // opened in the service itself, so that it knows the sid.
        LoginManager::defaultManager().resetForTesting();
        auto& info = LoginManager::defaultManager().loginDataInfo();
        info.uid = "10001";
        info.sid = m_standIn.service().state().openSession("10001");
        platform::WebImageManager::sharedManager().resetForTesting();
        // Pictures kept from an earlier test would be shown without a request and upset what
        // requestsFor() counts.
        platform::WebImageCache::sharedImageCache().clearMemory();
        platform::WebImageCache::sharedImageCache().clearDisk();
    }
    void TearDown() override {
        platform::WebImageManager::sharedManager().resetForTesting();
        LoginManager::defaultManager().resetForTesting();
        VLNeighbours::shared().resetForTesting();
        ServiceProfile::reload();
        ControllerTest::TearDown();
    }

    // A line of the given kind; names and texts escaped as the service sends them.
    static std::shared_ptr<VLChatMsgInfo> line(int64_t kind, const std::string& name = "",
                                               const std::string& actor = "",
                                               const std::string& content = "") {
        // The name goes to nickName and the actor to fnickName. Each text is encoded once: "a b"
        // is stored as "a%20b".
        auto made = std::make_shared<VLChatMsgInfo>();
        made->setType(kind);
        made->setNickName(stringEncode(name));
        made->setFnickName(stringEncode(actor));
        made->setChatContent(stringEncode(content));
        return made;
    }
    // Shows a view alone at the top of the screen, laid out.
    void show(const std::shared_ptr<UIView>& view, double height) {
        view->setFrame(CGRectMake(0, 0, W, height));
        window->addSubview(view);
        // Laid out at once, so that subviews have their frames before a frame is rendered.
        view->layoutIfNeeded();
    }
    // How many pixels of a colour lie in a view's area on screen.
    int pixelsOf(const UIView& view, RGBA8 colour, int tolerance = 24) {
        auto image = frame();
        const CGRect area = view.convertRectToView(view.bounds(), nullptr);
        int count = 0;
        for (int y = static_cast<int>(area.origin.y); y < static_cast<int>(CGRectGetMaxY(area)); ++y)
            for (int x = static_cast<int>(area.origin.x); x < static_cast<int>(CGRectGetMaxX(area)); ++x) {
                RGBA8 p = image->pixelAt(x, y);
                // Each channel may be off by the tolerance, which lets smoothed edges count; alpha
                // is ignored. With 24, a red of 249 accepts 225 to 255.
                count += std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                         std::abs(p.b - colour.b) <= tolerance;
            }
        return count;
    }
    // Pixels clearly redder than grey, for text too thin to reach its exact colour.
    int reddishPixelsOf(const UIView& view) {
        auto image = frame();
        const CGRect area = view.convertRectToView(view.bounds(), nullptr);
        int count = 0;
        for (int y = static_cast<int>(area.origin.y); y < static_cast<int>(CGRectGetMaxY(area)); ++y)
            for (int x = static_cast<int>(area.origin.x); x < static_cast<int>(CGRectGetMaxX(area)); ++x) {
                RGBA8 p = image->pixelAt(x, y);
                // Red must lead both other channels by more than 40: (200, 150, 150) counts, a
                // grey of any brightness does not.
                count += p.r > p.g + 40 && p.r > p.b + 40;
            }
        return count;
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 10) {
        return platform::RunLoop::main().runUntil(done, seconds);
    }
    size_t requestsFor(const std::string& path) {
        size_t count = 0;
        // Only an exactly equal path counts, over all requests the service has had since it was
        // made for this test.
        for (const auto& request : m_standIn.service().requests().all())
            count += request.path == path;
        return count;
    }

    testing_support::TempHome m_home;
    devservice::LocalStandIn m_standIn;
};

// For comparing with pixelsOf(). The greens of this colour and kNoticeRed, 113 and 49, lie 64
// apart, so at the default tolerance no pixel counts as both.
inline constexpr RGBA8 kNameColour{0xf9, 0x71, 0x57, 255};
inline constexpr RGBA8 kOtherNameColour{0x83, 0xa2, 0xc1, 255};
inline constexpr RGBA8 kNoticeRed{0xe1, 0x31, 0x38, 255};
