/*
 * Checks that a folder lock admits one holder at a time, tells a refused caller the holder's
 * process id, and is free again after release.
 */
#include "engine/io/folder_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/temp_dir.h"

namespace {

TEST(FolderLock, OneHolderAtATimeAndTheSecondIsToldWho) {
    sctest::TempDir dir("sc-folder-lock");
    std::string why;
    auto first = engine::FolderLock::acquire(dir.path() / "data", why);
    ASSERT_TRUE(first) << why;
    // Both attempts come from the same process, so the lock must also refuse there.
    auto second = engine::FolderLock::acquire(dir.path() / "data", why);
    EXPECT_FALSE(second) << "a second game must not share the folder unknowingly";
    EXPECT_NE(why.find("in use"), std::string::npos) << why;
    EXPECT_NE(why.find(std::to_string(::getpid())), std::string::npos) << "names the holder: " << why;
    first.reset();
    EXPECT_TRUE(engine::FolderLock::acquire(dir.path() / "data", why)) << "free again once released: " << why;
}

}  // namespace
