#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>

class NSTimer;
struct duk_hthread;

namespace platform {

// What a page's scripts can reach of the page that runs them.
class WebScriptHost {
public:
    virtual ~WebScriptHost() = default;
    virtual std::string scriptDocumentTitle() = 0;
    virtual void scriptSetDocumentTitle(const std::string& title) = 0;
    virtual std::string scriptLocationHref() = 0;
    // A navigation the script asks for; the host decides on it once the run is over.
    virtual void scriptRequestNavigation(const std::string& url, bool reload) = 0;
    virtual void scriptLog(const std::string& line) = 0;
    // Called after every run (an element, a timer, an evaluation, the load handler).
    virtual void scriptRunDidEnd() {}
};

// One script heap per document. Pages get a deliberately small world: the
// title, the location, timers on the main run loop's clock and a console.
// Every run is stopped after kRunLimit of real time and the heap never grows
// past kHeapLimitBytes, so a hostile or broken page cannot hang or exhaust
// the app. Main thread only.
class WebScriptContext : public std::enable_shared_from_this<WebScriptContext> {
public:
    static constexpr std::chrono::milliseconds kRunLimit{200};
    static constexpr size_t kHeapLimitBytes = size_t{32} << 20;
    // Other limits than a page's (a checker that runs many scripts in a row).
    struct Limits {
        std::chrono::milliseconds run;
        size_t heapBytes;
    };

    static std::shared_ptr<WebScriptContext> create(WebScriptHost& host);
    static std::shared_ptr<WebScriptContext> create(WebScriptHost& host, Limits limits);
    ~WebScriptContext();
    WebScriptContext(const WebScriptContext&) = delete;
    WebScriptContext& operator=(const WebScriptContext&) = delete;

    // Runs a script element's text; false when it threw or was stopped (logged).
    bool run(const std::string& source, const std::string& origin);
    // Calls window.onload when the page set one.
    void runOnload();
    // Evaluates in the global scope; the result as text, "" for undefined,
    // null, an error or a run already under way.
    std::string evaluate(const std::string& source);
    // Drops every pending timer; nothing runs afterwards.
    void close();

    size_t heapBytesInUse() const;
    size_t pendingTimerCount() const { return m_timers.size(); }

    // Called through the engine's configuration while a run is under way.
    bool shouldInterrupt();

    // The heap's book-keeping, reached by the engine's C callbacks.
    struct Heap;

private:
    enum class Outcome { Done, Failed };

    WebScriptContext(WebScriptHost& host, Limits limits);
    void installGlobals();
    // Runs body under the limits, handing it the nargs values on top of the stack.
    Outcome protectedRun(const std::string& origin, int (*body)(duk_hthread*, void*), void* data, int nargs,
                         std::string* result);
    void timerFired(int id);
    int addTimer(double delaySeconds);
    void removeTimer(int id);

    static int jsTitleGet(duk_hthread* ctx);
    static int jsTitleSet(duk_hthread* ctx);
    static int jsHrefGet(duk_hthread* ctx);
    static int jsHrefSet(duk_hthread* ctx);
    static int jsAssign(duk_hthread* ctx);
    static int jsReload(duk_hthread* ctx);
    static int jsSetTimeout(duk_hthread* ctx);
    static int jsClearTimeout(duk_hthread* ctx);
    static int jsConsoleLog(duk_hthread* ctx);
    static WebScriptContext& from(duk_hthread* ctx);

    WebScriptHost& m_host;
    std::chrono::milliseconds m_runLimit;
    std::unique_ptr<Heap> m_heap;
    std::map<int, std::shared_ptr<NSTimer>> m_timers;
    int m_nextTimerId = 1;
    bool m_running = false;
    bool m_closed = false;
};

} // namespace platform
