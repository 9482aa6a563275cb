/*
 * Checks which game password wins: a configured value first, then a non-empty environment
 * variable, then the shipped default. Both the configured value and the environment belong to the
 * whole process, so the fixture clears them before each test and restores the variable afterwards.
 */
#include "utils/encryption.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using utils::Encryption;

// Sets or clears the override variable for one test and puts the game key back afterwards.
class GameKey : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv(Encryption::GAME_KEY_ENV)) saved_ = v;
        unsetenv(Encryption::GAME_KEY_ENV);
        Encryption::ResetGameKey();
    }
    void TearDown() override {
        if (saved_) {
            setenv(Encryption::GAME_KEY_ENV, saved_->c_str(), 1);
        } else {
            unsetenv(Encryption::GAME_KEY_ENV);
        }
        Encryption::ResetGameKey();
    }

private:
    // Missing when the variable was unset, which differs from set but empty.
    std::optional<std::string> saved_;
};

TEST_F(GameKey, DefaultsToTheShippedPassword) {
    EXPECT_EQ(Encryption::GameKey(), "58KTne");
    // Data stored by earlier builds under the shipped password still reads back.
    EXPECT_EQ(Encryption::Decrypt("5FSgYS/kXOAu+FhLH2rZDQ==", Encryption::GameKey()), "hello");
}

TEST_F(GameKey, EnvironmentOverridesTheDefaultUnlessEmpty) {
    setenv(Encryption::GAME_KEY_ENV, "OtherKey", 1);
    EXPECT_EQ(Encryption::GameKey(), "OtherKey");
    // No reset comes between the two changes, so the variable has to be read again on each call.
    setenv(Encryption::GAME_KEY_ENV, "", 1);
    EXPECT_EQ(Encryption::GameKey(), "58KTne") << "an empty variable counts as unset";
}

TEST_F(GameKey, ConfiguredValueWinsUntilReset) {
    setenv(Encryption::GAME_KEY_ENV, "FromEnv", 1);
    Encryption::SetGameKey("FromConfig");
    EXPECT_EQ(Encryption::GameKey(), "FromConfig");
    Encryption::SetGameKey("");
    EXPECT_EQ(Encryption::GameKey(), "") << "a configured empty password is still a choice";
    // The variable was set all along and shows again once the configured value is gone.
    Encryption::ResetGameKey();
    EXPECT_EQ(Encryption::GameKey(), "FromEnv");
}

}  // namespace
