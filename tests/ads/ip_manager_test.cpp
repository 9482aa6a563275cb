/*
 * Checks how one IPv4 address is picked from a list: the first non-loopback one wins, a loopback
 * one serves when there is no other, and a list without IPv4 throws.
 */
#include "ads/cross_promotion/ip_manager.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Vekora::CrossPromotion::IPManager;

TEST(IPManager, PrefersTheFirstNonLoopbackIPv4Address) {
    struct Case {
        std::vector<std::string> addresses;
        std::string chosen;
    };
    const Case cases[] = {
        {{"10.0.0.2"}, "10.0.0.2"},
        {{"fe80::1", "192.168.1.7", "10.0.0.2"}, "192.168.1.7"},
        {{"127.0.1.1", "::1", "172.17.0.3"}, "172.17.0.3"},
        {{"127.0.1.1", "127.0.0.1"}, "127.0.1.1"},
        {{"::1", "127.0.0.1"}, "127.0.0.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(IPManager::FirstIPv4(c.addresses), c.chosen) << c.chosen;
}

TEST(IPManager, WithoutAnyIPv4AddressItFailsWithTheSystemMessage) {
    for (const auto& addresses : {std::vector<std::string>{}, std::vector<std::string>{"::1", "fe80::2"}}) {
        try {
            IPManager::FirstIPv4(addresses);
            ADD_FAILURE() << "an address was found";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "No network adapters with an IPv4 address in the system!");
        }
    }
}

TEST(IPManager, TheRealLookupGivesADottedIPv4AddressOrTheSystemMessage) {
    try {
        const std::string address = IPManager::GetLocalIPAddress();
        in_addr parsed{};
        // The real result depends on the machine, so only its form is checked: inet_pton returns 1
        // for a valid dotted address.
        EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), IPManager::kNoIPv4Error);
    }
}

}  // namespace
