/*
 * Checks messages sent to objects by name. sendMessage leaves the message for the next frame,
 * which hands it to the object's behaviours, so the tests send, run frames and then look at the
 * journal. Receiver writes the argument and the frame number there, and a message that finds no
 * taker shows up as a warning in the captured log.
 */
#include "engine/core/behaviour.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"
#include "utils/log_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::GameObject;

// Receives "LogEvent" only, and records what arrived and in which frame.
class Receiver final : public engine::Behaviour {
public:
    // The journal is borrowed and must outlive any use of the behaviour; several receivers may
    // share one.
    explicit Receiver(std::vector<std::string>* journal) : journal_(journal) {}
    bool onMessage(const std::string& method, const std::string& argument) override {
        // False says that the message was not taken, which is how the Unknown case below ends in a
        // warning about no receiver.
        if (method != "LogEvent") return false;
        journal_->push_back(argument + "@" + std::to_string(engine::Engine::current().clock().frameCount()));
        return true;
    }

private:
    std::vector<std::string>* journal_;
};

class SendMessageTest : public sctest::EngineTest {
protected:
    bool warned(const std::string& part) const {
        for (const auto& e : log.entries()) {
            if (e.level == engine::LogLevel::Warning && e.message.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> journal;
    sctest::LogCapture log;
};

TEST_F(SendMessageTest, ArrivesInTheNextFrameNotInsideTheSendingCall) {
    GameObject::create("Helper").addComponent<Receiver>(&journal);
    frames(1);
    // Read after one frame has run and before sending, because the message is due in the very next
    // frame, sentIn + 1.
    const auto sentIn = engine().clock().frameCount();
    engine().sendMessage("Helper", "LogEvent", "videoads_end");
    EXPECT_TRUE(journal.empty()) << "a message is never delivered inside the call that sends it";
    frames(1);
    ASSERT_EQ(journal.size(), 1u);
    EXPECT_EQ(journal[0], "videoads_end@" + std::to_string(sentIn + 1));
}

TEST_F(SendMessageTest, KeepsTheOrderOfSending) {
    GameObject::create("Helper").addComponent<Receiver>(&journal);
    engine().sendMessage("Helper", "LogEvent", "a");
    engine().sendMessage("Helper", "LogEvent", "b");
    frames(1);
    ASSERT_EQ(journal.size(), 2u);
    // An entry has the form argument@frame, so its first character is the argument alone.
    EXPECT_EQ(journal[0].substr(0, 1), "a");
    EXPECT_EQ(journal[1].substr(0, 1), "b");
}

TEST_F(SendMessageTest, ReachesEveryReceivingBehaviourEvenADisabledOne) {
    GameObject& helper = GameObject::create("Helper");
    helper.addComponent<Receiver>(&journal);
    // With one enabled and one disabled receiver on the same object, two entries mean that being
    // disabled does not block a message.
    helper.addComponent<Receiver>(&journal).setEnabled(false);
    engine().sendMessage("Helper", "LogEvent", "x");
    frames(1);
    EXPECT_EQ(journal.size(), 2u);
}

TEST_F(SendMessageTest, MissingObjectsAndUnknownMessagesAreDroppedWithAWarning) {
    struct Case {
        const char* object;
        const char* method;
        const char* warning;
    };
    const Case cases[] = {{"Nobody", "LogEvent", "no active object named \"Nobody\""},
                          {"Helper", "Unknown", "SendMessage Unknown has no receiver"},
                          {"Hidden", "LogEvent", "no active object named \"Hidden\""}};
    GameObject::create("Helper").addComponent<Receiver>(&journal);
    GameObject& hidden = GameObject::create("Hidden");
    hidden.addComponent<Receiver>(&journal);
    // Hidden does have a receiver, so its warning comes from the object being inactive.
    hidden.setActive(false);
    for (const Case& c : cases) {
        // Drops the warnings of the case before, so that one found below was caused by this
        // message.
        log.clear();
        engine().sendMessage(c.object, c.method, "x");
        frames(1);
        EXPECT_TRUE(warned(c.warning)) << c.object << "." << c.method;
    }
    EXPECT_TRUE(journal.empty()) << "nothing reached a receiver";
}

TEST_F(SendMessageTest, AnObjectDestroyedBeforeDeliveryGetsNothing) {
    GameObject& helper = GameObject::create("Helper");
    helper.addComponent<Receiver>(&journal);
    engine().sendMessage("Helper", "LogEvent", "late");
    helper.destroy();
    // Two frames, so that a message delivered one frame late would be caught as well.
    frames(2);
    EXPECT_TRUE(journal.empty());
}

}  // namespace
