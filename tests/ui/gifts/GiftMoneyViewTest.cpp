/*
 * Asks VLGiftMoneyView for the envelope over a bare host view and checks what the host's subviews
 * hold afterwards. The festive switch lives in the shared VLConfig, so it is reset before and
 * after each test, and a test that wants an envelope must parse the switch before calling
 * appear(). The callback marks the arrival of the answer; shown() then finds the overlay or
 * returns null.
 */
#include "http/ModelStandInFixture.h"

#include "base/VLConfig.h"
#include "devservice/server/ReplyScript.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/UIScreen.h"
#include "platform/ui/UILabel.h"
#include "ui/gifts/VLGiftMoneyView.h"

#include <gtest/gtest.h>

namespace {

class GiftMoneyViewTest : public ModelStandInFixture {
protected:
    void SetUp() override {
        ModelStandInFixture::SetUp();
        VLConfig::resetForTesting();
        logInAs("10001");
        host = std::make_shared<UIView>(CGRectMake(0, 0, 320, 568));
    }
    void TearDown() override {
        VLConfig::resetForTesting();
        ModelStandInFixture::TearDown();
    }
    std::shared_ptr<VLGiftMoneyView> shown() {
        for (const auto& view : host->subviews())
            if (auto overlay = std::dynamic_pointer_cast<VLGiftMoneyView>(view))
                return overlay;
        return nullptr;
    }
    // Asks for the envelope and waits for the answer.
    void appear() {
        bool answered = false;
        VLGiftMoneyView::appearInView(host, true, [&] { answered = true; });
        EXPECT_TRUE(runUntil([&] { return answered; }));
    }

    std::shared_ptr<UIView> host;
};

TEST_F(GiftMoneyViewTest, outsideTheFestivePeriodNothingHappens) {
    size_t before = seen().size();
    bool answered = false;
    VLGiftMoneyView::appearInView(host, true, [&] { answered = true; });
    // The condition never holds, so the loop runs its full 0.3 seconds and a stray request or
    // callback has time to show up.
    platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_EQ(seen().size(), before);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(shown());
}

TEST_F(GiftMoneyViewTest, theDaysEnvelopeShowsItsCoinsOrSaysNoneAreLeft) {
    ASSERT_TRUE(VLConfig::parseConfigWithString("EnableHappyNewYear=YES"));
    appear();
    auto overlay = shown();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->coinLabel()->text(), "88");
    EXPECT_EQ(overlay->bounds().size.width, UIScreen::mainScreen().bounds().size.width) << "the whole screen";

    // The first overlay has to go, or shown() would find it again and hide the second result.
    overlay->removeFromSuperview();
    std::string path;
    // Keeps the last matching path, so the refusal is scripted for the very address the view
    // asked.
    for (const auto& request : seen())
        if (request.path.find("/redpack/cj-") != std::string::npos)
            path = request.path;
    service().scriptNext("pay", path, devservice::ScriptedReply(200, R"({"status":0,"msg":-1})"));
    appear();
    EXPECT_FALSE(shown());
    EXPECT_EQ(lastAlert(), VLGiftMoneyView::kNoneLeftText);
}

} // namespace
