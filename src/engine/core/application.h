// Application and device facts, the writable and streaming-assets folders, quality levels, and
// the advertising identifier (answered asynchronously, on the main thread).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, LinuxEditor };
enum class DeviceType { Unknown, Handheld, Console, Desktop };

struct ApplicationFacts {
    std::string productName = "Splash Canvas";
    std::string identifier = "com.splashcanvas.game";
    std::string version = "0.1.0";
    std::string systemLanguage = "English";
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    std::string deviceModel = "Desktop";
    std::string deviceName = "splashcanvas-desktop";
    DeviceType deviceType = DeviceType::Desktop;
    std::string operatingSystem = "Linux";
    std::string advertisingIdentifier = "00000000-0000-0000-0000-000000000000";
    bool advertisingTrackingEnabled = false;
};

// How the platform answers the advertising-identifier request on one engine; desktop stand-ins and
// tests choose. A missing identifier arrives as an empty text with an error text; a platform
// without the facility refuses the request (no answer ever comes).
struct AdvertisingIdAnswer {
    enum class Kind { Identifier, Empty, Missing, Unsupported };
    Kind kind = Kind::Identifier;
    float delaySeconds = 0.0f;  // real time before the answer, which comes one frame later at least
    std::string identifier;     // the identifier answered; empty: the device's own
};

class Application final {
public:
    static bool isPlaying();
    static std::filesystem::path persistentDataPath();
    static std::filesystem::path streamingAssetsPath();
    static ApplicationFacts& facts();
    static const std::string& productName() { return facts().productName; }
    static const std::string& identifier() { return facts().identifier; }
    static const std::string& version() { return facts().version; }
    static RuntimePlatform platform() { return facts().platform; }
    static void quit();
    // Calls back on the main thread, one frame later (or as the engine's AdvertisingIdAnswer
    // says), with (id, tracking enabled, error text). False when refused: no answer will come.
    using AdvertisingIdCallback = std::function<void(const std::string&, bool, const std::string&)>;
    static bool requestAdvertisingIdentifierAsync(AdvertisingIdCallback callback);
};

// Graphics quality levels, named as the usual six.
class QualitySettings final {
public:
    static const std::vector<std::string>& names();
    static int getQualityLevel();
    static void setQualityLevel(int level, bool applyExpensiveChanges = true);
};

}  // namespace engine
