/*
 * Fills the registry with the console's commands and implements the help and quality ones. Each
 * entry's lambda unpacks the converted arguments and calls the matching member, whose text becomes
 * the reply.
 */
#include "console/gm_command.h"

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace Tarn::GMConsole {

GMCommand::GMCommand(ConsoleCommands& registry) : registry_(registry) {
    registerCommands();
}

// The lambdas capture this, so the object must stay at its address for as long as the registry can
// run them.
void GMCommand::registerCommands() {
    registry_.add({"Help", {}, "Display all available command", "", [this](const auto&) { return Help(); }});
    // The type given to std::get must match the declared parameter type, or it throws
    // std::bad_variant_access.
    registry_.add({"Help", {{"command", ParameterType::Text}}, "Display a specific command", "",
                   [this](const auto& a) { return Help(std::get<std::string>(a.at(0))); }});
    registry_.add({"Quality", {{"value", ParameterType::Int32}}, "Change current quality settings.",
                   "Params> 0: Fastest, 1: Fast, 2: Simple, 3: Good, 4: Beautiful, 5: Fantastic.",
                   [this](const auto& a) { return Quality(std::get<std::int32_t>(a.at(0))); }});
    registry_.add({"CheckQuality", {}, "Get current quality settings.", "", [this](const auto&) { return CheckQuality(); }});
    registry_.add({"InitAds", {}, "AdsInitialized", "", [this](const auto&) { return InitAds(); }});
    registry_.add({"AdsFull", {}, "AdsFull", "", [this](const auto&) { return AdsFull(); }});
    registry_.add({"AdsReward", {}, "AdsReward", "", [this](const auto&) { return AdsReward(); }});
    registry_.add({"AdsBanner", {}, "AdsBanner", "", [this](const auto&) { return AdsBanner(); }});
}

std::string GMCommand::Help() const {
    return registry_.help();
}

std::string GMCommand::Help(const std::string& command) const {
    return registry_.help(command);
}

std::string GMCommand::Quality(int value) const {
    engine::QualitySettings::setQualityLevel(value);
    // Reads the level back instead of echoing the argument, so the reply shows what the settings
    // now report.
    return "Quality now set to: " + CheckQuality();
}

std::string GMCommand::CheckQuality() const {
    const int level = engine::QualitySettings::getQualityLevel();
    // at() throws for a level without a name, and execute() turns that into a reported failure.
    return engine::QualitySettings::names().at(static_cast<std::size_t>(level)) + " (" + std::to_string(level) + ")";
}

}  // namespace Tarn::GMConsole
