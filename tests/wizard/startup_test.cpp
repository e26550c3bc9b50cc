// What the program prepares before its first window.
#include "support/areg.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"
#include "wizard/application.h"

#include <gtest/gtest.h>

namespace {

TEST(StartUp, TheSettingsKeyIsCreatedWhenMissingAndKeepsWhatItHolds)
{
    const FileTree tree;
    const ScopedEnv config("XDG_CONFIG_HOME", tree.Path("config"));
    // With XDG_CONFIG_HOME inside the temporary tree, the key is created there.
    PrepareSettings();
    {
        // The block closes the key before the second PrepareSettings, which must keep DontShowQI
        // at 1.
        AReg key;
        ASSERT_TRUE(key.OpenKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS));
        EXPECT_TRUE(key.WriteDword("DontShowQI", 1));
    }
    PrepareSettings();
    AReg key;
    ASSERT_TRUE(key.OpenKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_READ));
    DWORD value = 0;
    EXPECT_TRUE(key.ReadDword("DontShowQI", value));
    EXPECT_EQ(value, 1u);
}

}  // namespace
