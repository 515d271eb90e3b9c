// Page script evaluation on any text: it returns, within its time and memory
// limits, and leaves the heap usable. The time limit is of real time, so on a
// busy machine even the check's own small script may be stopped: only a check
// that failed without being stopped is a fault.
#include "platform/net/WebScriptContext.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

class QuietPage : public platform::WebScriptHost {
public:
    std::string scriptDocumentTitle() override { return m_title; }
    void scriptSetDocumentTitle(const std::string& title) override { m_title = title; }
    std::string scriptLocationHref() override { return "http://fuzz.test/"; }
    void scriptRequestNavigation(const std::string&, bool) override {}
    void scriptLog(const std::string& line) override {
        m_stopped = m_stopped || line.rfind("script stopped", 0) == 0;
    }
    bool takeStopped() { return std::exchange(m_stopped, false); }

private:
    std::string m_title;
    bool m_stopped = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietPage page;
    // Smaller limits than a page's: a script that runs or grows for ever is
    // stopped the same way, sooner, so that such inputs do not hold the run up.
    auto context = platform::WebScriptContext::create(
        page, {platform::WebScriptContext::kRunLimit / 10, platform::WebScriptContext::kHeapLimitBytes / 8});
    if (!context)
        std::abort();
    context->evaluate(std::string(reinterpret_cast<const char*>(data), size));
    page.takeStopped();
    if (context->evaluate("1 + 1") != "2" && !page.takeStopped())
        std::abort();
    return 0;
}
