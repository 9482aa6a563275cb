// The engine's one mixer. On the headless backend it advances with the game clock at the start
// of every frame, so a source's playback position is exact and deterministic; a window backend
// drives it from its audio device instead (setDeviceDriven).
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AudioModule final : public EngineModule {
public:
    void attach(Engine& engine) override { engine_ = &engine; }
    void beginFrame() override;

    Mixer& mixer() { return mixer_; }
    void setDeviceDriven(bool deviceDriven) { deviceDriven_ = deviceDriven; }
    bool deviceDriven() const { return deviceDriven_; }

    // Audio clips from the packaged resources ("Songs/ID" finds Songs/ID.ogg or .wav); each path
    // decodes once per engine. Absent when missing, unreadable or empty (logged once per path).
    static std::shared_ptr<AudioClip> loadClip(std::string_view path);
    // The paths that could not be loaded in this engine, with the reason logged for each.
    static std::map<std::string, std::string, std::less<>> failures();
    // An Ogg Vorbis or WAV file outside the resources (a player's own song in the writable
    // folder), decoded once per engine like a resource. Absent when missing or unreadable.
    static std::shared_ptr<AudioClip> loadClipFile(const std::filesystem::path& file);

private:
    Engine* engine_ = nullptr;
    Mixer mixer_;
    bool deviceDriven_ = false;
    std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, std::string, std::less<>> failed_;  // path -> the reason logged for it
};

}  // namespace engine
