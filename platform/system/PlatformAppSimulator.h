#pragma once

#include "platform/system/SdkExchange.h"
#include "platform/system/SdkMessage.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIAlertView;
class UIAlertViewDelegate;

namespace platform {

// A platform's app on this machine: it answers the platform's scheme, keeps
// every request it receives, decides what the person would do (by script in
// tests, by asking in an alert in the running app) and answers on the
// caller's scheme on the main loop 0.2 s later. Main thread.
class PlatformAppSimulator {
public:
    static constexpr int kCurrentVersion = 3;
    static constexpr double kAnswerDelaySeconds = 0.2;

    struct Request {
        std::string action;
        std::map<std::string, std::string> fields;
        SdkExchange::Parts parts;

        std::string field(const std::string& name) const;
    };

    enum class Decision { Accept, Cancel, Refuse, ErrorCode, NoAnswer };
    struct Script {
        Decision decision = Decision::Accept;
        // The code an ErrorCode decision answers with.
        int errorCode = -1;
        // Set over the answer's fields at the end: a value replaces or adds,
        // nothing removes (to answer with missing or junk fields).
        std::map<std::string, std::optional<std::string>> answerFields;
    };

    virtual ~PlatformAppSimulator();
    PlatformAppSimulator(const PlatformAppSimulator&) = delete;
    PlatformAppSimulator& operator=(const PlatformAppSimulator&) = delete;

    // Answers the scheme from now on and tells the version of its interface.
    void install(int version = kCurrentVersion);
    void uninstall();
    bool isInstalled() const { return m_installed; }

    // The platform's side of the service, for authorisations ("scheme://host:port").
    void setPlatformBase(std::string base) { m_platformBase = std::move(base); }
    // The platform account signed in on this app.
    void signInAs(std::string account) { m_account = std::move(account); }
    const std::string& account() const { return m_account; }

    // Scripted decisions are taken in order; with none left the app asks
    // the person when told to, and otherwise accepts.
    void scriptNext(Script script) { m_scripts.push_back(std::move(script)); }
    void setAsksThePerson(bool asks) { m_asksThePerson = asks; }

    const std::vector<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

protected:
    PlatformAppSimulator(std::string scheme, std::string displayName);

    // Answers one request as decided; the answer goes out through answer().
    virtual void respond(const Request& request, const Script& script) = 0;
    // What the alert asks the person about a request.
    virtual std::string question(const Request& request) const = 0;

    // Sends the answer after the delay, with the script's field changes.
    void answer(SdkMessage message, const Script& script);
    const std::string& platformBase() const { return m_platformBase; }
    // Expires with the simulator, for answers that arrive after it is gone.
    std::weak_ptr<bool> lifetime() const { return m_alive; }

private:
    bool receive(const std::string& url);
    void decide(const Request& request);
    void ask(const Request& request);

    std::string m_scheme;
    std::string m_displayName;
    bool m_installed = false;
    std::string m_platformBase;
    std::string m_account;
    std::deque<Script> m_scripts;
    bool m_asksThePerson = false;
    std::vector<Request> m_requests;
    std::vector<std::shared_ptr<UIAlertViewDelegate>> m_askings;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace platform
