#pragma once

#include "UiTest.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"

#include <string>
#include <vector>

// A screen that writes each life-cycle call into a shared log as "name:call"
// and fills its view with its own colour.
class LoggingScreen : public UIViewController {
public:
    LoggingScreen(std::string name, std::vector<std::string>& log, UIColor color = UIColor::redColor())
        : m_name(std::move(name)), m_log(log), m_color(color) {}

    void viewDidLoad() override {
        note("load");
        view()->setBackgroundColor(m_color);
    }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void didReceiveMemoryWarning() override { note("memoryWarning"); }
    void willMoveToParentViewController(UIViewController* parent) override {
        note(parent ? "willMove" : "willLeave");
    }
    void didMoveToParentViewController(UIViewController* parent) override {
        note(parent ? "didMove" : "didLeave");
    }

private:
    void note(const std::string& call) { m_log.push_back(m_name + ":" + call); }

    std::string m_name;
    std::vector<std::string>& m_log;
    UIColor m_color;
};

// UiTest whose window's root is let go at the end.
class ControllerTest : public UiTest {
protected:
    void TearDown() override {
        window->setRootViewController(nullptr);
        UIApplication::sharedApplication().resetForTesting();
        UiTest::TearDown();
    }
    // The calls logged that are appearance calls or loads, in order.
    std::vector<std::string> appearanceCalls() const {
        std::vector<std::string> out;
        for (const auto& call : log)
            if (call.find("Appear") != std::string::npos || call.find("Disappear") != std::string::npos ||
                call.find(":load") != std::string::npos)
                out.push_back(call);
        return out;
    }
    std::shared_ptr<LoggingScreen> screen(const std::string& name, UIColor color = UIColor::redColor()) {
        return std::make_shared<LoggingScreen>(name, log, color);
    }

    std::vector<std::string> log;
};
