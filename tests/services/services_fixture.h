// A headless engine with the service stand-ins answering at once, the main-thread dispatcher, and
// helpers to read the stand-ins' journal and to wait (with a generous bound) for worker threads.
#pragma once

#include "sdk/analytics_service/analytics_service.h"
#include "sdk/attribution/attribution.h"
#include "sdk/engine_analytics/engine_analytics.h"
#include "sdk/event_journal/event_journal.h"
#include "support/engine_fixture.h"
#include "utils/do_on_main_thread.h"
#include "utils/log_capture.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace sctest {

class ServicesTest : public EngineTest {
protected:
    ServicesTest() { attachServices(); }

    // After a restart, the stand-ins of the new engine.
    void attachServices() {
        journal = sdk::EventJournalModule::on(engine());
        analytics = &sdk::AnalyticsServiceModule::on(engine());
        attribution = &sdk::AttributionModule::on(engine());
        sdk::AnalyticsServiceSettings s;
        s.dependencyDelaySeconds = 0;
        s.fetch.delaySeconds = 0;
        s.messaging.tokenDelaySeconds = 0;
        analytics->setSettings(s);
        utils::DoOnMainThread::Instance().Initial();
    }

    // "name" of every journal entry of `destination`, oldest first.
    std::vector<std::string> names(std::string_view destination, std::string_view kind = sdk::journal_kind::event) const {
        std::vector<std::string> out;
        for (const auto& e : journal->entries()) {
            if (e.destination == destination && e.kind == kind) out.push_back(e.name);
        }
        return out;
    }

    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& e : log.entries()) out.push_back(e.message);
        return out;
    }
    bool logged(const std::string& line) const {
        for (const auto& m : messages()) {
            if (m == line) return true;
        }
        return false;
    }
    bool anyLogContains(const std::string& part) const {
        for (const auto& m : messages()) {
            if (m.find(part) != std::string::npos) return true;
        }
        return false;
    }

    // Runs frames until `condition` holds; worker threads answer in real time, so the bound is
    // wall time and generous, and a passing test never waits for it.
    bool waitFor(const std::function<bool()>& condition, double seconds = 20.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine().runFrame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Until the stand-in has no work left and the dispatcher has run what was queued.
    bool settle() {
        const bool quiet =
            waitFor([&] { return analytics->pendingWork() == 0 && utils::DoOnMainThread::QueuedCount() == 0; });
        engine().runFrame();
        return quiet;
    }

    LogCapture log;
    std::shared_ptr<sdk::EventJournal> journal;
    sdk::AnalyticsServiceModule* analytics = nullptr;
    sdk::AttributionModule* attribution = nullptr;
};

}  // namespace sctest
