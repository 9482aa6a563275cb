#include "sdk/attribution/attribution.h"

#include "engine/core/log.h"
#include "sdk/settings_file.h"

#include <algorithm>

namespace sdk {
namespace {
bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}
}  // namespace

void AttributionModule::attach(engine::Engine& engine) {
    engine_ = &engine;
    journal_ = EventJournalModule::on(engine);
    readSettingsFile(engine, settingsFileName, settings_);
}

AttributionSettings AttributionModule::settings() const {
    std::lock_guard guard(mutex_);
    return settings_;
}

void AttributionModule::setSettings(AttributionSettings settings) {
    std::lock_guard guard(mutex_);
    settings_ = std::move(settings);
}

void AttributionModule::failIfScripted(const std::string& call) const {
    std::lock_guard guard(mutex_);
    if (listed(settings_.failingCalls, call)) throw AttributionError(settings_.failureMessage);
}

void AttributionModule::setDeveloperKey(const std::string& key) {
    failIfScripted("setDeveloperKey");
    std::lock_guard guard(mutex_);
    hasKey_ = !key.empty();
}

void AttributionModule::setAppId(const std::string& appId) {
    failIfScripted("setAppId");
    std::lock_guard guard(mutex_);
    appId_ = appId;
}

void AttributionModule::startSdk(const std::string& developerKey) {
    failIfScripted("start");
    std::lock_guard guard(mutex_);
    if (!developerKey.empty()) hasKey_ = true;
    started_ = true;
}

void AttributionModule::getConversionData(const std::string& receiverObjectName) {
    failIfScripted("getConversionData");
    std::lock_guard guard(mutex_);
    receiver_ = receiverObjectName;
}

void AttributionModule::trackAppLaunch() {
    failIfScripted("trackAppLaunch");
    std::lock_guard guard(mutex_);
    ++launches_;
}

// Events before the start are not the service's to keep: they are dropped with a warning.
void AttributionModule::sendEvent(const std::string& name, const AttributionValues& values) {
    {
        std::lock_guard guard(mutex_);
        if (listed(settings_.failingCalls, "sendEvent") || listed(settings_.failingEvents, name)) {
            throw AttributionError(settings_.failureMessage);
        }
        if (!started_) {
            engine::Log::warning(engine::concat("Attribution stand-in: event ", name, " before the service started"));
            return;
        }
    }
    std::vector<JournalParameter> parameters;
    parameters.reserve(values.size());
    for (const auto& [key, value] : values) parameters.push_back({key, "text", value});
    journal_->record(journal_destination::attribution, journal_kind::event, name, parameters);
}

bool AttributionModule::hasDeveloperKey() const {
    std::lock_guard guard(mutex_);
    return hasKey_;
}

bool AttributionModule::started() const {
    std::lock_guard guard(mutex_);
    return started_;
}

std::string AttributionModule::appId() const {
    std::lock_guard guard(mutex_);
    return appId_;
}

std::string AttributionModule::conversionReceiver() const {
    std::lock_guard guard(mutex_);
    return receiver_;
}

int AttributionModule::launchReports() const {
    std::lock_guard guard(mutex_);
    return launches_;
}

AttributionModule& AttributionModule::on(engine::Engine& engine) {
    return engine.findOrAddModule<AttributionModule>();
}

AttributionModule& Attribution::module() {
    return AttributionModule::on(engine::Engine::current());
}

void Attribution::setDeveloperKey(const std::string& key) {
    module().setDeveloperKey(key);
}
void Attribution::setAppId(const std::string& appId) {
    module().setAppId(appId);
}
void Attribution::startSdk(const std::string& developerKey) {
    module().startSdk(developerKey);
}
void Attribution::getConversionData(const std::string& receiverObjectName) {
    module().getConversionData(receiverObjectName);
}
void Attribution::trackAppLaunch() {
    module().trackAppLaunch();
}
void Attribution::sendEvent(const std::string& name, const AttributionValues& values) {
    module().sendEvent(name, values);
}

}  // namespace sdk
