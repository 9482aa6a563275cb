// An engine with the orchestrator and the user-properties tracker on scene objects, the analytics
// events it sent (read back from the stand-ins' journal, with their parameters in order), the
// counters it bumped, and the outcomes its callers heard.
#pragma once

#include "ads/ad_helper.h"
#include "engine/core/game_object.h"
#include "engine/io/stored_settings.h"
#include "sdk/event_journal/event_journal.h"
#include "services/user_properties_tracker.h"
#include "support/engine_fixture.h"

#include <memory>
#include <string>
#include <vector>

namespace adstest {

using Lines = std::vector<std::string>;
using Vekora::Utils::AdHelper;
using Vekora::Utils::ClickShowAdsType;
using Vekora::Utils::RewardType;

class AdHelperTest : public sctest::EngineTest {
protected:
    AdHelperTest() { placeObjects(); }

    void placeObjects() {
        journal = sdk::EventJournalModule::on(engine());
        engine::GameObject::create("Tracker").addComponent<UserPropertiesTracker>();
        helper = &engine::GameObject::create("AdHelper").addComponent<AdHelper>();
    }
    void seconds(float s) { engine().runSeconds(s); }

    // The analytics events of the engine's analytics destination, as "name" or
    // "name(key=value, ...)", oldest first; `since` skips the first ones.
    Lines analytics(std::size_t since = 0) const {
        Lines out;
        for (const auto& e : journal->entries()) {
            if (e.destination != sdk::journal_destination::engineAnalytics) continue;
            std::string line = e.name;
            if (!e.parameters.empty()) {
                line += "(";
                for (std::size_t i = 0; i < e.parameters.size(); ++i) {
                    if (i) line += ", ";
                    line += e.parameters[i].name + "=" + e.parameters[i].value;
                }
                line += ")";
            }
            out.push_back(line);
        }
        if (since >= out.size()) return {};
        return Lines(out.begin() + static_cast<std::ptrdiff_t>(since), out.end());
    }
    static int counter(const std::string& key) { return engine::StoredSettings::getInt(key, 0); }

    // Callbacks that record their name into `heard`.
    AdHelper::Callback hear(const std::string& name) {
        return [this, name] { heard.push_back(name); };
    }

    std::shared_ptr<sdk::EventJournal> journal;
    AdHelper* helper = nullptr;
    Lines heard;
};

}  // namespace adstest
