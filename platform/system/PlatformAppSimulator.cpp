/*
 * Plays the receiving app in an exchange of URLs. A URL on the installed scheme is parsed and
 * recorded by receive(), then decide() picks a script, an alert or plain acceptance; the
 * subclass's respond() builds the reply, and answer() sends it after a delay. Handlers, alerts and
 * timers can outlast the simulator, so each holds a weak pointer to m_alive and does nothing once
 * that has expired.
 */
#include "platform/system/PlatformAppSimulator.h"

#include "platform/foundation/RunLoop.h"
#include "platform/system/PlatformApps.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace platform {

namespace {

// Hears which button the person tapped.
class AskingDelegate : public UIAlertViewDelegate {
public:
    explicit AskingDelegate(std::function<void(bool)> decided) : m_decided(std::move(decided)) {}
    void clickedButtonAtIndex(UIAlertView& alert, long buttonIndex) override {
        // Emptied before the call, so a second tap decides nothing. Any button but cancel accepts.
        if (m_decided)
            std::exchange(m_decided, nullptr)(buttonIndex != alert.cancelButtonIndex());
    }

private:
    std::function<void(bool)> m_decided;
};

} // namespace

std::string PlatformAppSimulator::Request::field(const std::string& name) const {
    auto found = fields.find(name);
    return found == fields.end() ? std::string() : found->second;
}

PlatformAppSimulator::PlatformAppSimulator(std::string scheme, std::string displayName)
    : m_scheme(std::move(scheme)), m_displayName(std::move(displayName)) {}

PlatformAppSimulator::~PlatformAppSimulator() {
    *m_alive = false;
    // Takes back the scheme handler, which captures this.
    uninstall();
}

void PlatformAppSimulator::install(int version) {
    std::weak_ptr<bool> alive = m_alive;
    UIApplication::sharedApplication().registerURLSchemeHandler(
        m_scheme, [this, alive](const std::string& url) { return alive.lock() && receive(url); });
    PlatformApps::registerVersion(m_scheme, version);
    m_installed = true;
}

void PlatformAppSimulator::uninstall() {
    // Lets the destructor follow an explicit uninstall() without unregistering the scheme twice.
    if (!m_installed)
        return;
    UIApplication::sharedApplication().unregisterURLSchemeHandler(m_scheme);
    PlatformApps::unregisterVersion(m_scheme);
    m_installed = false;
}

bool PlatformAppSimulator::receive(const std::string& url) {
    auto message = SdkMessage::parse(url);
    if (!message)
        return false;
    Request request{message->action, message->fields, SdkExchange::take(message->field("id"))};
    // Recorded before deciding, so requests that get no answer are listed too. The local copy is
    // passed on, so changes to the list can't invalidate it.
    m_requests.push_back(request);
    decide(request);
    return true;
}

void PlatformAppSimulator::decide(const Request& request) {
    // Scripts come before the alert, and NoAnswer uses one up. With Cancel and NoAnswer queued and
    // asking on, the first request is cancelled, the second stays silent and the third shows the
    // alert.
    if (!m_scripts.empty()) {
        Script script = std::move(m_scripts.front());
        m_scripts.pop_front();
        if (script.decision != Decision::NoAnswer)
            respond(request, script);
        return;
    }
    if (m_asksThePerson) {
        ask(request);
        return;
    }
    respond(request, Script{});
}

void PlatformAppSimulator::ask(const Request& request) {
    std::weak_ptr<bool> alive = m_alive;
    // Captures the request by value because the tap comes after this call has returned.
    auto delegate = std::make_shared<AskingDelegate>([this, alive, request](bool accepted) {
        if (!alive.lock())
            return;
        respond(request, Script{accepted ? Decision::Accept : Decision::Cancel, -1, {}});
    });
    m_askings.push_back(delegate);
    auto alert = std::make_shared<UIAlertView>(m_displayName, question(request), delegate, "取消",
                                               std::vector<std::string>{"确定"});
    alert->show();
}

void PlatformAppSimulator::answer(SdkMessage message, const Script& script) {
    // Applied last, over what respond() built: a field mapped to "x" is set to "x", one mapped to
    // nullopt is erased.
    for (const auto& [key, value] : script.answerFields) {
        if (value)
            message.fields[key] = *value;
        else
            message.fields.erase(key);
    }
    std::weak_ptr<bool> alive = m_alive;
    RunLoop::main().scheduleAfter(kAnswerDelaySeconds, [alive, message = std::move(message)] {
        if (alive.lock())
            PlatformApps::open(message);
    });
}

} // namespace platform
