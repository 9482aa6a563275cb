// Where the running program's build-settings record is kept once it has been read, so that the
// Parts that read settings (the mediation provider's two switches, for one) find it on the
// running engine; tests and demo screens set it directly. A run that has set none reads the
// record's initial values.
#pragma once

#include "engine/core/engine.h"
#include "services/initial_setting_data.h"

#include <memory>
#include <utility>

class InitialSettingSource final : public engine::EngineModule {
public:
    // The record set on the running engine, or none.
    static const InitialSettingData* Current() {
        engine::Engine* running = engine::Engine::currentOrNull();
        const auto* source = running ? running->findModule<InitialSettingSource>() : nullptr;
        return source ? &source->data_ : nullptr;
    }
    // The record set on the running engine, or one with the initial values.
    static InitialSettingData CurrentOrDefaults() {
        const InitialSettingData* set = Current();
        return set ? *set : InitialSettingData{};
    }
    // Keeps `data` on the running engine for the rest of its life.
    static void Set(InitialSettingData data) {
        engine::Engine& running = engine::Engine::current();
        auto* source = running.findModule<InitialSettingSource>();
        if (!source) source = &running.addModule(std::make_unique<InitialSettingSource>());
        source->data_ = std::move(data);
    }

private:
    InitialSettingData data_;
};
