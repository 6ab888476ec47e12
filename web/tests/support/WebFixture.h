/*
 * Drives the survey page from end to end: a test issues a link, fetches the page, takes its cookie
 * and hidden fields, posts a form built from them, then reads the store to see what was recorded.
 * SetUp builds the store, the services, the survey handler and the server in that order, since
 * each step uses what came before. One clock serves the services and the handler, and a mutex
 * guards its text because the test may move it while the server is running.
 */
#pragma once

#include "web/CustomerSurvey.h"
#include "web/WebServer.h"
#include "web/tests/support/HttpExchange.h"

#include "appserver/service/PesqSatisfService.h"
#include "appserver/service/SurveyLinkService.h"
#include "appserver/tests/support/ServiceTest.h"
#include "appserver/tests/support/SurveyFixture.h"
#include "appserver/tests/support/TestStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <regex>
#include <string>

namespace pqv::web::testing {

using appserver::testing::TestStore;

// The customers' page served on a loopback port over a fresh store of the parameter's kind with the survey
// fixture, its links issued with a clock the test moves. The front's bounds are short, so that tests of
// deadlines end soon.
class WebFixture : public ::testing::TestWithParam<TestStore::Kind> {
protected:
    void SetUp() override {
        m_store = std::make_unique<TestStore>(GetParam());
        appserver::testing::SurveyFixture::load(m_store->store());
        // Reads m_now at each call, so setNow also moves the time of services already built.
        const auto clock = [this] {
            std::lock_guard lock(m_clockMutex);
            return m_now;
        };
        m_service = std::make_unique<appserver::PesqSatisfService>(m_store->store(), clock);
        m_links = std::make_unique<appserver::SurveyLinkService>(
            m_store->store(), appserver::SurveyLinkSettings { "http://127.0.0.1", 30 }, clock);
        CustomerSurveySettings survey;
        survey.company = "Buffet Sabor & Arte";
        // A virtual call works here because the object is fully constructed; from the fixture's
        // constructor an override would be ignored.
        survey.failedLookupsPerMinute = failedLookupsPerMinute();
        m_survey = std::make_unique<CustomerSurvey>(m_store->store(), appserver::SurveyLinkSettings {},
                                                    survey, clock);
        // The handler reaches m_survey through this on each request, so the survey must exist
        // before start and outlive stop.
        m_web = std::make_unique<WebServer>(
            serverSettings(), [this](const WebRequest& request) { return m_survey->handle(request); });
        m_web->start();
    }

    // GoogleTest runs this even after a failed SetUp, when m_web may still be null.
    void TearDown() override {
        if (m_web)
            m_web->stop();
    }

    // Both hooks are read once, in SetUp; a suite overrides them to tighten a limit.
    virtual unsigned failedLookupsPerMinute() const { return 1000; }
    virtual WebServerSettings serverSettings() const {
        WebServerSettings settings;
        settings.workers = 4;
        settings.headerDeadline = std::chrono::milliseconds(800);
        settings.bodyDeadline = std::chrono::milliseconds(800);
        return settings;
    }

    std::uint16_t port() const { return m_web->port(); }
    appserver::Store& store() { return m_store->store(); }
    appserver::PesqSatisfService& service() { return *m_service; }
    void setNow(const std::string& now) {
        std::lock_guard lock(m_clockMutex);
        m_now = now;
    }

    // The path of a new link to the quote's survey.
    std::string linkPath(const std::string& number, const std::string& branch = "0001") {
        const auto issued = m_links->GetLinkPesq("ANA", branch, number);
        EXPECT_TRUE(issued.success()) << issued.message;
        return issued.value.url.substr(std::string("http://127.0.0.1").size());
    }

    HttpAnswer get(const std::string& path, const std::string& cookie = {}) {
        return exchange(port(), { "GET", path, cookie, {}, {} });
    }

    // The cookie of a page's answer, as the browser sends it back.
    static std::string cookieOf(const HttpAnswer& page) {
        const std::string header = page.header("set-cookie");
        // "a=1; Path=/" gives "a=1"; without a semicolon the whole header is kept, and without a
        // cookie the result is empty.
        return header.substr(0, header.find(';'));
    }

    static std::string fieldValue(const std::string& page, const std::string& name) {
        std::smatch match;
        // Matches only when value directly follows name, both in double quotes. The name enters
        // the pattern unescaped, and HTML entities in the value stay undecoded.
        const std::regex pattern("name=\"" + name + "\" value=\"([^\"]*)\"");
        return std::regex_search(page, match, pattern) ? match[1].str() : std::string();
    }

    // The form a browser would post from the page, with these fields changed or added.
    static std::string formFrom(const std::string& page,
                                const std::vector<std::pair<std::string, std::string>>& fields) {
        std::string body = "formulario=" + fieldValue(page, "formulario");
        for (const char* key : { "I1", "I2", "I3" }) {
            // An indicator whose version field is missing or empty sends no version at all.
            const std::string version = fieldValue(page, std::string("versao_") + key);
            if (!version.empty())
                body += std::string("&versao_") + key + "=" + version;
        }
        // Appends without replacing: a name already in the body is sent twice. Only the value is
        // percent-encoded.
        for (const auto& [name, value] : fields)
            body += "&" + name + "=" + formEncoded(value);
        return body;
    }

    HttpAnswer post(const std::string& path, const std::string& cookie, const std::string& body,
                    const std::string& contentType = "application/x-www-form-urlencoded") {
        return exchange(port(), { "POST", path, cookie, contentType, body });
    }

    // The stored answer of an indicator as "CODE|observation|operator" ("" when none is recorded).
    std::string stored(const std::string& number, const std::string& indicator,
                       const std::string& branch = "0001") {
        // An answer without a code still gives "|observation|operator", which keeps it distinct
        // from the empty result for no answer.
        for (const auto& answer : store().recordedAnswers({ branch, number }))
            if (answer.indicatorKey == indicator)
                return answer.answerCode.value_or("") + "|" + answer.observation + "|" + answer.operatorCode;
        return "";
    }

private:
    // Members are destroyed in reverse order, so the server goes first and the store last; keep a
    // new member below whatever it uses.
    std::unique_ptr<TestStore> m_store;
    std::mutex m_clockMutex;
    std::string m_now { "2025-02-03 04:05:06" };
    std::unique_ptr<appserver::PesqSatisfService> m_service;
    std::unique_ptr<appserver::SurveyLinkService> m_links;
    std::unique_ptr<CustomerSurvey> m_survey;
    std::unique_ptr<WebServer> m_web;
};

// Each suite built on WebFixture needs this, as parameterized tests do not run until instantiated.
#define PQV_WEB_FOR_EVERY_STORE(suite) PQV_INSTANTIATE_FOR_EVERY_STORE(suite)

} // namespace pqv::web::testing
