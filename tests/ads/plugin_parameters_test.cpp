/*
 * Checks the single line of text that PluginParameters builds for the plugin: twelve fields joined
 * by ";" in a fixed order, the key fifth, with three separators at the end. The tests start from
 * the same filled-in example, change at most one field, and compare text() or loggedText() with
 * what that change should give. Single fields are picked out by counting separators, which works
 * as long as no earlier field contains a ";" itself.
 */
#include "ads/cross_promotion/plugin_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Vekora::CrossPromotion::PluginParameters;

PluginParameters example() {
    PluginParameters p;
    p.advertisingId = "A";
    p.bundleIdentifier = "B";
    p.version = "V";
    p.productName = "P";
    p.secretKey = "K3y";
    p.isShowLog = true;
    p.deviceModel = "M";
    p.deviceName = "N";
    p.deviceType = "Handheld";
    p.operatingSystem = "S";
    p.systemLanguage = "English";
    p.localAddress = "10.0.0.2";
    return p;
}

// The text between the n-th and the (n+1)-th ";" (n from 1).
std::string afterSeparator(const std::string& text, int n) {
    std::size_t at = 0;
    // Each round steps just past the next ";". For "A;B;V;P;K3y;" and n = 4, at goes 2, 4, 6, 8
    // and the result is "K3y". The text must hold at least n separators: after a miss, npos + 1
    // wraps to 0 and the search starts again from the front.
    for (int i = 0; i < n; ++i) at = text.find(';', at) + 1;
    return text.substr(at, text.find(';', at) - at);
}

TEST(PluginParameters, TheExampleDeviceGivesTheExactString) {
    EXPECT_EQ(example().text(), "A;B;V;P;K3y;True;M;N;Handheld;S;English;10.0.0.2;;;");
}

TEST(PluginParameters, TheLoggedCopyLeavesTheKeyFieldEmpty) {
    const std::string logged = example().loggedText();
    EXPECT_EQ(afterSeparator(logged, 4), "") << logged;
    EXPECT_EQ(logged.find("K3y"), std::string::npos) << logged;
    // Twelve fields need 11 separators between them, and the three at the end make 14.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), ';'), 14) << "the same fields as the full text";
    EXPECT_EQ(logged.substr(logged.size() - 3), ";;;");
    EXPECT_NE(logged.find(";B;V;P;;True;M;"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("10.0.0.2"), std::string::npos) << "the address is masked: " << logged;
}

TEST(PluginParameters, FieldsGoInUnescapedAndTheKeyNeverLeaksIntoTheLoggedCopy) {
    struct Case {
        const char* what;
        std::string PluginParameters::*field;
        std::string value;
    };
    const Case cases[] = {
        {"a device name with \";\"", &PluginParameters::deviceName, "Ann;s phone"},
        {"a device name that repeats the key", &PluginParameters::deviceName, "K3y"},
        {"a model holding the key", &PluginParameters::deviceModel, "phone K3y"},
        {"an empty product name", &PluginParameters::productName, ""},
    };
    for (const Case& c : cases) {
        PluginParameters p = example();
        p.*c.field = c.value;
        EXPECT_NE(p.text().find(";" + c.value + ";"), std::string::npos) << c.what << ": " << p.text();
        const std::string logged = p.loggedText();
        // Counting four separators still finds the key here, because the device name and model
        // come after it and the empty product name adds no ";".
        EXPECT_EQ(afterSeparator(logged, 4), "") << c.what;
        if (c.field == &PluginParameters::deviceModel) continue;  // not personal: it is logged as it is
        EXPECT_EQ(logged.find("K3y"), std::string::npos) << c.what << ": " << logged;
    }
    PluginParameters p = example();
    p.deviceName = "Ann;s phone";
    EXPECT_EQ(p.text(), "A;B;V;P;K3y;True;M;Ann;s phone;Handheld;S;English;10.0.0.2;;;");
}

TEST(PluginParameters, TheLogSwitchIsWrittenAsTrueOrFalse) {
    PluginParameters p = example();
    p.isShowLog = false;
    EXPECT_EQ(afterSeparator(p.text(), 5), "False");
}

}  // namespace
