#include "sdk/engine_analytics/engine_analytics.h"

#include "engine/core/log.h"
#include "sdk/settings_file.h"


namespace sdk {

std::string toText(AnalyticsResult result) {
    switch (result) {
        case AnalyticsResult::Ok:
            return "Ok";
        case AnalyticsResult::NotInitialized:
            return "NotInitialized";
        case AnalyticsResult::AnalyticsDisabled:
            return "AnalyticsDisabled";
        case AnalyticsResult::TooManyItems:
            return "TooManyItems";
        case AnalyticsResult::SizeLimitReached:
            return "SizeLimitReached";
        case AnalyticsResult::TooManyRequests:
            return "TooManyRequests";
        case AnalyticsResult::InvalidData:
            return "InvalidData";
        case AnalyticsResult::UnsupportedPlatform:
            return "UnsupportedPlatform";
    }
    return "InvalidData";
}

void EngineAnalyticsModule::attach(engine::Engine& engine) {
    engine_ = &engine;
    journal_ = EventJournalModule::on(engine);
    readSettingsFile(engine, settingsFileName, settings_);
}

EngineAnalyticsSettings EngineAnalyticsModule::settings() const {
    std::lock_guard guard(mutex_);
    return settings_;
}

void EngineAnalyticsModule::setSettings(EngineAnalyticsSettings settings) {
    std::lock_guard guard(mutex_);
    settings_ = std::move(settings);
}

AnalyticsResult EngineAnalyticsModule::customEvent(const std::string& name, const engine::ParameterMap* parameters) {
    const EngineAnalyticsSettings s = settings();
    if (!s.enabled) return AnalyticsResult::AnalyticsDisabled;
    if (name.empty()) return AnalyticsResult::InvalidData;
    if (parameters && static_cast<long long>(parameters->size()) > s.maxParameters) return AnalyticsResult::TooManyItems;
    journal_->record(journal_destination::engineAnalytics, name, parameters ? *parameters : engine::ParameterMap{});
    std::lock_guard guard(mutex_);
    ++events_;
    return AnalyticsResult::Ok;
}

std::size_t EngineAnalyticsModule::eventCount() const {
    std::lock_guard guard(mutex_);
    return events_;
}

EngineAnalyticsModule& EngineAnalyticsModule::on(engine::Engine& engine) {
    return engine.findOrAddModule<EngineAnalyticsModule>();
}

AnalyticsResult EngineAnalytics::CustomEvent(const std::string& name, const engine::ParameterMap* parameters) {
    engine::Engine* current = engine::Engine::currentOrNull();
    if (!current) return AnalyticsResult::NotInitialized;
    return EngineAnalyticsModule::on(*current).customEvent(name, parameters);
}

}  // namespace sdk
