/*
 * Checks which development messages reach the engine log and how much of a personal value stays
 * readable after masking. The log switch is static state shared between tests, so each log test
 * sets it before relying on it.
 */
#include "support/engine_fixture.h"
#include "utils/development.h"
#include "utils/log_capture.h"
#include "utils/personal_data.h"

#include <gtest/gtest.h>

namespace {

TEST(DevelopmentTest, WritesOnlyWhileSwitchedOn) {
    sctest::LogCapture log;
    Development::isActiveLog = true;
    Development::Log("shown", engine::LogLevel::Exception);
    Development::Log("warned", engine::LogLevel::Warning);
    Development::Log("never", engine::LogLevel::Assert);
    Development::isActiveLog = false;
    Development::Log("hidden");
    Development::isActiveLog = true;
    const auto seen = log.entries();
    // Four calls leave two entries: the Assert line is dropped even while the switch is on, and
    // "hidden" because it is off.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, "shown");
    EXPECT_EQ(seen[0].level, engine::LogLevel::Error) << "exceptions are written as errors";
    EXPECT_EQ(seen[1].level, engine::LogLevel::Warning);
}

class DevelopmentEngineTest : public sctest::EngineTest {};

TEST_F(DevelopmentEngineTest, EveryNewEngineSwitchesTheLogBackOn) {
    Development::isActiveLog = false;
    restartEngine();
    EXPECT_TRUE(Development::isActiveLog) << "a switch left off by one run must not silence the next";
}

TEST(PersonalDataTest, MasksAllButTheStart) {
    EXPECT_EQ(utils::maskPersonal("38400000-8cf0-11bd-b23e-10b96e40000d"), "3840****");
    EXPECT_EQ(utils::maskPersonal("abcd"), "****");
    EXPECT_EQ(utils::maskPersonal(""), "");
    // A cut after four bytes would fall inside the two-byte character c3 a9, so only three are
    // kept.
    EXPECT_EQ(utils::maskPersonal("abc\xc3\xa9xyz"), "abc****") << "a UTF-8 character is never split";
}

}  // namespace
