/*
 * Gives web view tests a local web server and a delegate that records what happens. A test calls
 * setUp() to point the shared HttpClient at the server, stores pages with put(), and loads them
 * through url() or foreignUrl(). The server's handlers look the pages up as requests come in, so
 * the page map is shared between threads under a mutex. WebViewRecorder collects the delegate
 * calls, and ends() shows when a load is over, whether it finished or failed.
 */
#pragma once

#include "devservice/content/PictureWriter.h"
#include "devservice/server/LocalStandIn.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UIWebView.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

// Pages that a web view test serves from the stand-in's share host: "/t/…"
// answers what the test put there, "/solid/RRGGBB.png" a 20 x 20 picture of
// one colour, "/redirect?to=…" a redirect.
class WebViewStandIn {
public:
    // put() fills this by position, so the order of the fields matters.
    struct Page {
        std::string contentType = "text/html; charset=utf-8";
        std::string body;
        int status = 200;
    };

    WebViewStandIn()
        : m_standIn([this](devservice::DevService& service) {
              auto serve = [this](const httplib::Request& request, httplib::Response& response) {
                  std::lock_guard lock(m_mutex);
                  // The path comes without its query, so "/t/a?x=1" finds the page stored as
                  // "/t/a".
                  auto found = m_pages.find(request.path);
                  if (found == m_pages.end()) {
                      response.status = 404;
                      return;
                  }
                  response.status = found->second.status;
                  response.set_content(found->second.body, found->second.contentType);
              };
              service.addRoute({"share", "/t/", serve});
              // The same pages on the bare loopback address, a host outside the service's profile.
              service.addRoute({"", "/t/", serve});
              service.addRoute({"share", "/solid/", [](const httplib::Request& request, httplib::Response& response) {
                                    // Skips the seven characters of "/solid/" and reads the next
                                    // six as hex: "/solid/FF0000.png" gives 0xFF0000. std::stoul
                                    // throws if no hex digit stands there.
                                    uint32_t rgb = static_cast<uint32_t>(std::stoul(request.path.substr(7, 6), nullptr, 16));
                                    response.set_content(content::PictureWriter::solidPng(20, 20, rgb),
                                                         "image/png");
                                }});
              service.addRoute({"share", "/redirect", [](const httplib::Request& request, httplib::Response& response) {
                                    // The parameter arrives percent-decoded, so a target with an
                                    // "&" of its own has to be encoded in the link.
                                    response.set_redirect(request.get_param_value("to"));
                                }});
          }) {}

    bool setUp() {
        // On false the shared client is left as it was; the caller has to check the result, as
        // nothing here fails the test.
        if (!m_standIn.started())
            return false;
        std::map<std::string, std::string> resolve;
        for (const auto& [host, address] : m_standIn.service().effectiveProfile().json()["resolve"].items())
            resolve[host] = address;
        platform::HttpClient::shared().setResolveMap(resolve);
        platform::HttpClient::shared().setCaBundle(m_standIn.service().caPemPath());
        return true;
    }

    void put(const std::string& path, std::string body, std::string contentType = "text/html; charset=utf-8",
             int status = 200) {
        std::lock_guard lock(m_mutex);
        // The path is the full one, "/t/" included. Storing it again replaces the page for later
        // requests.
        m_pages[path] = Page{std::move(contentType), std::move(body), status};
    }
    std::string url(const std::string& path) const { return m_standIn.baseUrl("share") + path; }
    std::string foreignUrl(const std::string& path) const {
        std::string base = m_standIn.baseUrl("share");
        return "http://127.0.0.1" + base.substr(base.rfind(':')) + path;
    }
    devservice::DevService& service() { return m_standIn.service(); }

private:
    std::mutex m_mutex;
    std::map<std::string, Page> m_pages;
    // Declared last so that it is built after the mutex and the pages and destroyed before them,
    // since its handlers use both.
    devservice::LocalStandIn m_standIn;
};

// Writes down what a web view tells its delegate, and answers its decisions.
class WebViewRecorder : public UIWebViewDelegate {
public:
    struct Decision {
        std::string url;
        UIWebViewNavigationType type;
    };

    bool shouldStartLoadWithRequest(UIWebView&, const NSURLRequest& request, UIWebViewNavigationType type) override {
        // Recorded before the decision, so refused loads are listed too.
        decisions.push_back({request.URL, type});
        return !refuse || !refuse(request.URL);
    }
    void webViewDidStartLoad(UIWebView&) override { ++starts; }
    void webViewDidFinishLoad(UIWebView&) override { ++finishes; }
    void didFailLoadWithError(UIWebView&, const NSError& error) override { errors.push_back(error); }

    int ends() const { return finishes + static_cast<int>(errors.size()); }

    // Returns true for an address to be refused. Left empty, it lets every load start.
    std::function<bool(const std::string&)> refuse;
    std::vector<Decision> decisions;
    int starts = 0;
    int finishes = 0;
    std::vector<NSError> errors;
};
