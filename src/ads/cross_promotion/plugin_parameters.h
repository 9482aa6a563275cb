// The parameter string the cross-promotion plugin is activated with: twelve fields, each followed
// by ";", then two empty fields. Fields go in as they are (the plugin reads this exact form, so a
// ";" inside a field is not escaped). The logged copy is built from the fields, never by editing
// the full text: the secret key is left out and personal fields are masked, whatever they hold.
#pragma once

#include <string>

namespace Vekora::CrossPromotion {

struct PluginParameters {
    std::string advertisingId;
    std::string bundleIdentifier;
    std::string version;
    std::string productName;
    std::string secretKey;
    bool isShowLog = true;
    std::string deviceModel;
    std::string deviceName;
    std::string deviceType;  // the enumeration name, "Handheld" for a phone
    std::string operatingSystem;
    std::string systemLanguage;  // the enumeration name, "English"
    std::string localAddress;    // dotted IPv4

    // What the plugin is handed.
    std::string text() const;
    // What the log shows: the key field empty; the identifier, device name and address masked.
    std::string loggedText() const;
};

// A personal value as logs show it: its first two characters (none of a short value) and "***".
std::string maskedForLog(const std::string& value);

}  // namespace Vekora::CrossPromotion
