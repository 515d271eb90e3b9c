/*
 * Runs a page's scripts in a Duktape heap of their own, limited in memory and time, and passes
 * titles, navigation and log lines to a WebScriptHost. Direct runs, the onload handler and fired
 * timers all go through protectedRun(), which sets the deadline, catches errors and tells the host
 * when the run is over. The allocator, the time-out check and the native functions find their
 * context through the heap's user data. Runs do not nest, since each entry point checks m_running
 * first. close() stops the timers and bars later runs, but the heap lives until the destructor.
 */
#include "platform/net/WebScriptContext.h"

#include "platform/foundation/NSTimer.h"

#include "duktape.h"

#include <cstdlib>
#include <cstring>

namespace platform {

// The heap's book-keeping, handed to the allocator and to the time-out check
// as the heap's user data.
struct WebScriptContext::Heap {
    duk_context* ctx = nullptr;
    WebScriptContext* owner = nullptr;
    // Counts the bytes the engine asked for, without the headers put in front of them.
    size_t used = 0;
    size_t limit = 0;
    // True only during the protected call, so setting up the globals or storing a timer's callback
    // from outside a run has no deadline.
    bool running = false;
    // Set by whichever check first sees the deadline pass, and kept until the next run begins, so
    // that protectedRun() can tell a time-out from an ordinary error.
    bool timedOut = false;
    std::chrono::steady_clock::time_point deadline{};
};

namespace {

constexpr size_t kHeader = 16; // keeps the payload as aligned as malloc's

WebScriptContext::Heap& heapOf(void* udata) {
    return *static_cast<WebScriptContext::Heap*>(udata);
}

// The engine looks at the clock only every so many instructions, and a
// built-in such as join over a long array runs many milliseconds between two
// looks: once a run is past its time, every allocation it asks is refused, so
// the built-in fails at once and the run ends as stopped.
bool pastItsTime(WebScriptContext::Heap& heap) {
    if (!heap.running || std::chrono::steady_clock::now() < heap.deadline)
        return false;
    heap.timedOut = true;
    return true;
}

// Writes the size in front of the block, because free and realloc are not told it. A request for
// 100 bytes takes 116 from malloc, stores 100 at the front, adds 100 to used and returns the
// address 16 bytes in.
void* capAlloc(void* udata, duk_size_t size) {
    auto& heap = heapOf(udata);
    if (heap.used + size > heap.limit || pastItsTime(heap))
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    heap.used += size;
    return block + kHeader;
}

void capFree(void* udata, void* ptr) {
    if (!ptr)
        return;
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    size_t size = 0;
    std::memcpy(&size, block, sizeof size);
    heapOf(udata).used -= size;
    std::free(block);
}

void* capRealloc(void* udata, void* ptr, duk_size_t size) {
    if (!ptr)
        return capAlloc(udata, size);
    if (size == 0) {
        capFree(udata, ptr);
        return nullptr;
    }
    auto& heap = heapOf(udata);
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    size_t old = 0;
    std::memcpy(&old, block, sizeof old);
    // Only growth is checked, so a block can shrink even at the limit or past the deadline.
    // Growing from 100 to 150 with 900 of 1000 bytes used passes, since only the extra 50 count.
    if (size > old && (heap.used + (size - old) > heap.limit || pastItsTime(heap)))
        return nullptr;
    auto* grown = static_cast<unsigned char*>(std::realloc(block, size + kHeader));
    // A failed realloc leaves the old block valid, so its header and its share of used must stay
    // as they are.
    if (!grown)
        return nullptr;
    std::memcpy(grown, &size, sizeof size);
    heap.used = heap.used - old + size;
    return grown + kHeader;
}

// Duktape does not allow its fatal handler to return, as the heap can no longer be used, so the
// process ends here.
[[noreturn]] void fatal(void*, const char* message) {
    std::fprintf(stderr, "page script engine: fatal: %s\n", message ? message : "");
    std::abort();
}

std::string toText(duk_context* ctx, duk_idx_t index) {
    if (duk_is_undefined(ctx, index) || duk_is_null(ctx, index))
        return {};
    // The safe variant turns an error thrown by the value's own toString into text. protectedRun()
    // depends on this, as it converts results and errors after the protected call has ended.
    const char* text = duk_safe_to_string(ctx, index);
    return text ? text : "";
}

} // namespace

} // namespace platform

// The engine calls this by its C name with the heap's user data; a non-zero answer stops the
// script.
extern "C" duk_bool_t lyrano_duk_exec_timeout(void* udata) {
    return udata && static_cast<platform::WebScriptContext::Heap*>(udata)->owner->shouldInterrupt();
}

// Whether the run under way is out of time, when every allocation it asks is
// refused: collecting garbage cannot make one succeed.
extern "C" duk_bool_t lyrano_duk_out_of_time(void* udata) {
    auto* heap = static_cast<platform::WebScriptContext::Heap*>(udata);
    return heap && heap->running && heap->timedOut;
}

namespace platform {

std::shared_ptr<WebScriptContext> WebScriptContext::create(WebScriptHost& host) {
    return create(host, {kRunLimit, kHeapLimitBytes});
}

std::shared_ptr<WebScriptContext> WebScriptContext::create(WebScriptHost& host, Limits limits) {
    std::shared_ptr<WebScriptContext> context(new WebScriptContext(host, limits));
    // Creating the heap fails when the limit is too small for the engine's built-in objects. The
    // caller then gets null, and the destructor copes with the missing heap.
    if (!context->m_heap->ctx)
        return nullptr;
    return context;
}

WebScriptContext::WebScriptContext(WebScriptHost& host, Limits limits)
    : m_host(host), m_runLimit(limits.run), m_heap(std::make_unique<Heap>()) {
    // Owner and limit must be set before the heap is created: creation already allocates through
    // capAlloc(), which would refuse everything at a limit of zero.
    m_heap->owner = this;
    m_heap->limit = limits.heapBytes;
    m_heap->ctx = duk_create_heap(capAlloc, capRealloc, capFree, m_heap.get(), fatal);
    if (m_heap->ctx)
        installGlobals();
}

WebScriptContext::~WebScriptContext() {
    close();
    // Destroying the heap calls capFree() for its blocks, which still counts down in m_heap, so
    // that member must be alive here.
    if (m_heap->ctx)
        duk_destroy_heap(m_heap->ctx);
}

void WebScriptContext::close() {
    // A run under way continues to its end; only later runs, timers and setTimeout calls are
    // refused.
    m_closed = true;
    // The map is emptied before the timers are invalidated, so nothing that happens meanwhile can
    // disturb the loop. A second call finds no timers and does nothing.
    auto timers = std::move(m_timers);
    m_timers.clear();
    for (auto& [id, timer] : timers)
        timer->invalidate();
}

size_t WebScriptContext::heapBytesInUse() const {
    return m_heap->used;
}

bool WebScriptContext::shouldInterrupt() {
    if (!m_heap->running)
        return false;
    if (std::chrono::steady_clock::now() < m_heap->deadline)
        return false;
    m_heap->timedOut = true;
    return true;
}

WebScriptContext& WebScriptContext::from(duk_context* ctx) {
    duk_memory_functions functions;
    duk_get_memory_functions(ctx, &functions);
    return *static_cast<Heap*>(functions.udata)->owner;
}

void WebScriptContext::installGlobals() {
    duk_context* ctx = m_heap->ctx;
    // This reference stays at the bottom of the stack as the object that receives the globals,
    // until the last pop.
    duk_push_global_object(ctx);

    // window is the global object itself, so a script that sets window.onload creates the very
    // property runOnload() reads.
    duk_push_global_object(ctx);
    duk_put_prop_string(ctx, -2, "window");

    auto accessor = [ctx](const char* name, duk_c_function get, duk_c_function set) {
        duk_push_string(ctx, name);
        duk_push_c_function(ctx, get, 0);
        duk_push_c_function(ctx, set, 1);
        // Key, getter and setter lie above the target object, which puts it at -4; the call takes
        // the three off again.
        duk_def_prop(ctx, -4, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_ENUMERABLE);
    };
    auto method = [ctx](const char* name, duk_c_function function, duk_idx_t args) {
        // With a fixed count the engine pads missing arguments with undefined, so index 0 exists
        // even for a bare clearTimeout(). DUK_VARARGS functions see what was passed and must check
        // the count.
        duk_push_c_function(ctx, function, args);
        duk_put_prop_string(ctx, -2, name);
    };

    duk_push_object(ctx);
    accessor("title", jsTitleGet, jsTitleSet);
    duk_put_prop_string(ctx, -2, "document");

    duk_push_object(ctx);
    accessor("href", jsHrefGet, jsHrefSet);
    method("assign", jsAssign, 1);
    method("reload", jsReload, 0);
    duk_put_prop_string(ctx, -2, "location");

    method("setTimeout", jsSetTimeout, DUK_VARARGS);
    method("clearTimeout", jsClearTimeout, 1);

    duk_push_object(ctx);
    method("log", jsConsoleLog, DUK_VARARGS);
    duk_put_prop_string(ctx, -2, "console");

    duk_pop(ctx);
}

namespace {

// Borrows both strings, which must live until the protected call returns.
struct SourceRun {
    const std::string* source;
    const std::string* origin;
    bool evaluation;
};

// Compiles and runs source inside the protected call, leaving its value on the stack.
duk_ret_t runSource(duk_context* ctx, void* data) {
    auto* run = static_cast<SourceRun*>(data);
    // Pushed with its length, so a zero byte does not cut the source short. Compiling inside the
    // protected call makes a syntax error arrive like any run-time error.
    duk_push_lstring(ctx, run->source->data(), run->source->size());
    duk_push_string(ctx, run->origin->c_str());
    // Eval code yields the value of its last statement, which evaluate() hands back as text.
    duk_compile(ctx, run->evaluation ? DUK_COMPILE_EVAL : 0);
    duk_call(ctx, 0);
    return 1;
}

// Calls the function handed in as the one argument, without arguments of its own.
duk_ret_t callFunction(duk_context* ctx, void*) {
    duk_call(ctx, 0);
    return 1;
}

// Evaluates the code text handed in as the one argument, as a global eval.
duk_ret_t evalStored(duk_context* ctx, void*) {
    duk_eval(ctx);
    return 1;
}

} // namespace

// Expects nargs values on top of the stack and consumes them whether the run succeeds or fails.
// The caller must have checked m_closed and m_running.
WebScriptContext::Outcome WebScriptContext::protectedRun(const std::string& origin,
                                                         int (*body)(duk_hthread*, void*), void* data,
                                                         int nargs, std::string* result) {
    duk_context* ctx = m_heap->ctx;
    m_running = true;
    m_heap->running = true;
    m_heap->timedOut = false;
    m_heap->deadline = std::chrono::steady_clock::now() + m_runLimit;
    // Leaves exactly one value in place of the arguments, the result or the error, which the pop
    // below removes.
    duk_int_t rc = duk_safe_call(ctx, body, data, nargs, 1);
    // Cleared before the value is turned into text, or the allocations for that text would be
    // refused once the deadline had passed.
    m_heap->running = false;
    m_running = false;
    Outcome outcome = Outcome::Done;
    if (rc != DUK_EXEC_SUCCESS) {
        outcome = Outcome::Failed;
        // The flag decides, not the error value: a refused allocation can surface as an ordinary
        // out-of-memory error.
        if (m_heap->timedOut)
            m_host.scriptLog("script stopped after " + std::to_string(m_runLimit.count()) + " ms: " + origin);
        else
            m_host.scriptLog("script error in " + origin + ": " + toText(ctx, -1));
    } else if (result) {
        *result = toText(ctx, -1);
    }
    duk_pop(ctx);
    // A time-out can leave garbage behind it; collect it now rather than at the next run.
    if (outcome == Outcome::Failed)
        duk_gc(ctx, 0);
    // Reported after success and failure alike. By now m_running is clear and the stack is
    // balanced, so the host can start another run from this call.
    m_host.scriptRunDidEnd();
    return outcome;
}

bool WebScriptContext::run(const std::string& source, const std::string& origin) {
    // Also refuses a call made from inside a run, as when a host method invoked by a script comes
    // back here. The caller sees the same false as for a script that failed.
    if (m_closed || m_running)
        return false;
    SourceRun run{&source, &origin, false};
    return protectedRun(origin, runSource, &run, 0, nullptr) == Outcome::Done;
}

std::string WebScriptContext::evaluate(const std::string& source) {
    if (m_closed || m_running)
        return {};
    static const std::string origin = "evaluation";
    SourceRun run{&source, &origin, true};
    std::string result;
    if (protectedRun(origin, runSource, &run, 0, &result) != Outcome::Done)
        return {};
    return result;
}

void WebScriptContext::runOnload() {
    if (m_closed || m_running)
        return;
    duk_context* ctx = m_heap->ctx;
    duk_push_global_object(ctx);
    duk_get_prop_string(ctx, -1, "onload");
    // Takes the global object out from under the handler, so that only the handler is left as the
    // argument of the run.
    duk_remove(ctx, -2);
    if (!duk_is_callable(ctx, -1)) {
        duk_pop(ctx);
        return;
    }
    protectedRun("window.onload", callFunction, nullptr, 1, nullptr);
}

int WebScriptContext::addTimer(double delaySeconds) {
    int id = m_nextTimerId++;
    // The context owns its timers through m_timers, so a strong pointer in the callback would form
    // a cycle and keep both alive.
    std::weak_ptr<WebScriptContext> weak = weak_from_this();
    m_timers[id] = NSTimer::scheduledTimerWithTimeInterval(delaySeconds, false, [weak, id](NSTimer&) {
        if (auto context = weak.lock())
            context->timerFired(id);
    });
    return id;
}

void WebScriptContext::removeTimer(int id) {
    // Clearing a timer that has fired, or an id that never existed, ends here without effect.
    auto found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    found->second->invalidate();
    m_timers.erase(found);
    duk_context* ctx = m_heap->ctx;
    // Drops the stored callback as well, or the heap would hold on to the function and all it
    // refers to.
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, "timers");
    if (duk_is_object(ctx, -1))
        duk_del_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
    duk_pop_2(ctx);
}

void WebScriptContext::timerFired(int id) {
    if (m_closed || !m_timers.count(id))
        return;
    duk_context* ctx = m_heap->ctx;
    duk_push_heap_stash(ctx);
    duk_get_prop_string(ctx, -1, "timers");
    duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(id));
    // The stack holds stash, timers and callback; the two removals leave the callback alone.
    duk_remove(ctx, -2);
    duk_remove(ctx, -2);
    // Removed before it is called, while the stack keeps the function alive. A callback that
    // clears its own id then finds nothing, and one that sets a new timer gets a new id.
    removeTimer(id);
    if (m_running) {
        // A timer cannot fire inside a run; the run loop only fires between them.
        duk_pop(ctx);
        return;
    }
    if (duk_is_callable(ctx, -1))
        protectedRun("timer", callFunction, nullptr, 1, nullptr);
    else if (duk_is_string(ctx, -1))
        protectedRun("timer", evalStored, nullptr, 1, nullptr);
    else
        duk_pop(ctx);
}

int WebScriptContext::jsTitleGet(duk_context* ctx) {
    duk_push_string(ctx, from(ctx).m_host.scriptDocumentTitle().c_str());
    return 1;
}

int WebScriptContext::jsTitleSet(duk_context* ctx) {
    from(ctx).m_host.scriptSetDocumentTitle(toText(ctx, 0));
    return 0;
}

int WebScriptContext::jsHrefGet(duk_context* ctx) {
    duk_push_string(ctx, from(ctx).m_host.scriptLocationHref().c_str());
    return 1;
}

int WebScriptContext::jsHrefSet(duk_context* ctx) {
    from(ctx).m_host.scriptRequestNavigation(toText(ctx, 0), false);
    return 0;
}

int WebScriptContext::jsAssign(duk_context* ctx) {
    return jsHrefSet(ctx);
}

int WebScriptContext::jsReload(duk_context* ctx) {
    auto& self = from(ctx);
    // The flag tells a reload from a navigation to the same address.
    self.m_host.scriptRequestNavigation(self.m_host.scriptLocationHref(), true);
    return 0;
}

int WebScriptContext::jsSetTimeout(duk_context* ctx) {
    auto& self = from(ctx);
    // Returning this code makes the engine throw a TypeError in the script.
    if (self.m_closed || duk_get_top(ctx) < 1 || !(duk_is_callable(ctx, 0) || duk_is_string(ctx, 0)))
        return DUK_RET_TYPE_ERROR;
    // Converted before the timer exists, because converting an object can run script code and
    // throw.
    double ms = duk_get_top(ctx) > 1 ? duk_to_number(ctx, 1) : 0;
    // Written as a negation so that NaN, which text that is no number gives, becomes 0 along with
    // negative delays.
    if (!(ms > 0))
        ms = 0;
    int id = self.addTimer(ms / 1000.0);
    duk_push_heap_stash(ctx);
    // A missing property still pushes undefined, which has to go before the new object is pushed.
    // The copy is stored in the stash and the original stays on the stack, as in the case where it
    // was found.
    if (!duk_get_prop_string(ctx, -1, "timers")) {
        duk_pop(ctx);
        duk_push_object(ctx);
        duk_dup(ctx, -1);
        duk_put_prop_string(ctx, -3, "timers");
    }
    // The stash is out of reach of scripts and keeps the callback from being collected. The timer
    // id is the key by which timerFired() and removeTimer() find it.
    duk_dup(ctx, 0);
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(id));
    duk_pop_2(ctx);
    duk_push_int(ctx, id);
    return 1;
}

int WebScriptContext::jsClearTimeout(duk_context* ctx) {
    from(ctx).removeTimer(duk_to_int(ctx, 0));
    return 0;
}

int WebScriptContext::jsConsoleLog(duk_context* ctx) {
    std::string line;
    duk_idx_t count = duk_get_top(ctx);
    for (duk_idx_t i = 0; i < count; ++i) {
        if (i)
            line += ' ';
        // log(1, "a") gives "console: 1 a". A value whose toString throws adds the text of its
        // error instead of ending the script.
        line += duk_safe_to_string(ctx, i);
    }
    from(ctx).m_host.scriptLog("console: " + line);
    return 0;
}

} // namespace platform
