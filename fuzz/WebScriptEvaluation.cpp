// Page script evaluation on any text: it returns, within its time and memory
// limits, and leaves the heap usable.
#include "platform/net/WebScriptContext.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class QuietPage : public platform::WebScriptHost {
public:
    std::string scriptDocumentTitle() override { return m_title; }
    void scriptSetDocumentTitle(const std::string& title) override { m_title = title; }
    std::string scriptLocationHref() override { return "http://fuzz.test/"; }
    void scriptRequestNavigation(const std::string&, bool) override {}
    void scriptLog(const std::string&) override {}

private:
    std::string m_title;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuietPage page;
    auto context = platform::WebScriptContext::create(page);
    if (!context)
        std::abort();
    context->evaluate(std::string(reinterpret_cast<const char*>(data), size));
    if (context->evaluate("1 + 1") != "2")
        std::abort();
    return 0;
}
