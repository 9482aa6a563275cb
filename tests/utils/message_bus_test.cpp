/*
 * Checks how a message bus delivers to its listeners. The tests use a local bus, so subscriptions
 * do not leak between them, and listeners record what they hear in locals captured by reference.
 * Announcements are expected to have run their listeners by the time they return, because the
 * results are read on the next line. The last test compares the two accessors of the shared bus.
 */
#include "utils/message_bus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using utils::Message;
using utils::MessageBus;
using utils::MessageBusType;

TEST(MessageBus, ListenersOfAKindHearItsMessagesInSubscriptionOrder) {
    MessageBus bus;
    std::vector<std::string> heard;
    bus.Subscribe(MessageBusType::DataChanged, [&](const Message&) { heard.push_back("first"); });
    bus.Subscribe(MessageBusType::SceneChanged, [&](const Message&) { heard.push_back("other kind"); });
    bus.Subscribe(MessageBusType::DataChanged, [&](const Message&) { heard.push_back("second"); });

    bus.Announce(MessageBusType::DataChanged);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second"})) << "only the announced kind, in order";
    bus.Announce(MessageBusType::SettingsChanged);
    EXPECT_EQ(heard.size(), 2u) << "a kind without listeners reaches nobody";
}

// The same listener hears two announcements, first with a string and then with no data, so its int
// check runs for both.
TEST(MessageBus, CarriesTheMessagesData) {
    MessageBus bus;
    std::string got;
    bool empty = false;
    bus.Subscribe(MessageBusType::DataChanged, [&](const Message& m) {
        if (const std::string* text = m.dataAs<std::string>()) got = *text;
        // Starts out false, so the later EXPECT_FALSE proves little alone; the match on "payload"
        // shows that the listener ran.
        empty = !m.data.has_value();
        EXPECT_EQ(m.dataAs<int>(), nullptr) << "a payload of another type reads as none";
    });
    bus.Announce(Message{MessageBusType::DataChanged, std::string("payload")});
    EXPECT_EQ(got, "payload");
    EXPECT_FALSE(empty);
    bus.Announce(MessageBusType::DataChanged);
    EXPECT_TRUE(empty) << "a message without data";
}

TEST(MessageBus, UnsubscribingAndClearingStopDeliveryAlsoDuringAnAnnouncement) {
    MessageBus bus;
    int first = 0;
    int second = 0;
    // Declared before the first listener and captured by reference, because the id it removes is
    // not known until the second Subscribe returns.
    engine::SubscriptionId secondId = 0;
    bus.Subscribe(MessageBusType::DataChanged, [&](const Message&) {
        ++first;
        bus.Unsubscribe(MessageBusType::DataChanged, secondId);  // removed before its turn
    });
    secondId = bus.Subscribe(MessageBusType::DataChanged, [&](const Message&) { ++second; });

    bus.Announce(MessageBusType::DataChanged);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0) << "a listener removed during the announcement is not called";
    EXPECT_EQ(bus.ListenerCount(MessageBusType::DataChanged), 1u);

    // Clear drops listeners of all kinds, including the DataChanged one left from above, which is
    // why first stays at 1 afterwards.
    bus.Subscribe(MessageBusType::SceneChanged, [&](const Message&) { bus.Clear(); });
    bus.Subscribe(MessageBusType::SceneChanged, [&](const Message&) { ++second; });
    bus.Announce(MessageBusType::SceneChanged);
    EXPECT_EQ(second, 0) << "Clear from a listener stops the rest of the announcement";
    bus.Announce(MessageBusType::DataChanged);
    EXPECT_EQ(first, 1) << "nobody listens after Clear";
    EXPECT_EQ(bus.ListenerCount(MessageBusType::DataChanged), 0u);
}

TEST(MessageBus, TheSharedBusIsOne) {
    EXPECT_EQ(&MessageBus::Instance(), &MessageBus::instance());
}

}  // namespace
