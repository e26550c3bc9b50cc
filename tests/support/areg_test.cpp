/*
 * Tests AReg, a registry-style key wrapper, against a settings file kept under a temporary
 * XDG_CONFIG_HOME. The key counts as present only when that settings file exists. A value one
 * wrapper writes reads back through a second wrapper. ReadDword accepts only values of exactly
 * four bytes. Close can be called again after the key is closed.
 */
#include "support/areg.h"
#include "tests/common/file_tree.h"
#include "tests/common/scoped.h"

#include <gtest/gtest.h>

#include <QFile>

#include <optional>
#include <string>

namespace {

// Members are built in declaration order, so tree exists before config and settingsFile call
// tree.Path on it.
class ARegTest : public ::testing::Test {
protected:
    FileTree tree;
    ScopedEnv config{"XDG_CONFIG_HOME", tree.Path("config")};
    std::string settingsFile = tree.Path("config/Korvath/Samefold.conf");
};

// With no settings file, OpenKey fails but still records the requested access. ReadDword
// overwrites the 99 with 0 even though it fails, and a failed WriteDword creates no file.
TEST_F(ARegTest, AnAbsentKeyDoesNotOpenAndNothingIsWritten)
{
    AReg key;
    EXPECT_FALSE(key.OpenKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS));
    EXPECT_EQ(key.hKey, nullptr);
    EXPECT_EQ(key.Access, AReg::KEY_ALL_ACCESS);
    DWORD value = 99;
    EXPECT_FALSE(key.ReadDword("DontShowQI", value));
    EXPECT_EQ(value, 0u);
    EXPECT_FALSE(key.WriteDword("DontShowQI", 1));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsFile)));
}

TEST_F(ARegTest, AWrittenDwordReadsBack)
{
    // An empty settings file is enough for the key to exist and open.
    tree.Write("config/Korvath/Samefold.conf", "");
    {
        // This wrapper lives in its own scope, so it is destroyed before a second wrapper opens
        // the key and reads the value back.
        AReg key;
        ASSERT_TRUE(key.OpenKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS));
        DWORD value = 99;
        EXPECT_FALSE(key.ReadDword("DontShowQI", value));
        EXPECT_EQ(value, 0u);
        EXPECT_TRUE(key.WriteDword("DontShowQI", 1));
    }
    AReg again;
    ASSERT_TRUE(again.OpenKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_READ));
    DWORD value = 0;
    EXPECT_TRUE(again.ReadDword("DontShowQI", value));
    EXPECT_EQ(value, 1u);
    // A key opened with KEY_READ refuses writes, even though the value is there.
    EXPECT_FALSE(again.WriteDword("DontShowQI", 0)) << "opened for reading only";
}

// What ReadDword makes of what a key holds: only a value that fits its four
// bytes reads; anything longer is a failure and 0, never its first bytes.
TEST_F(ARegTest, ReadDwordReadsOnlyAValueOfFourBytes)
{
    // The raw type and bytes planted under the value name. A case with no Stored plants nothing.
    struct Stored {
        DWORD type;
        std::string bytes;
    };
    struct Case {
        const char* what;
        bool keyExists;
        std::optional<Stored> stored;
        bool readable;
        DWORD value;
    };
    // Each case sets whether the empty settings file is created, what is planted, and the expected
    // ReadDword result and output value.
    const Case cases[] = {
        {"a DWORD", true, Stored{REG_DWORD, std::string("\x2a\x00\x00\x00", 4)}, true, 42},
        {"an eight-byte value", true, Stored{REG_BINARY, "\x01\x02\x03\x04\x05\x06\x07\x08"}, false, 0},
        {"a string value", true, Stored{REG_SZ, std::string("show it\0", 8)}, false, 0},
        {"no value", true, std::nullopt, false, 0},
        {"no key", false, std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file first keeps each case from inheriting the previous case's key or
        // value.
        QFile::remove(QString::fromStdString(settingsFile));
        if (c.keyExists)
            tree.Write("config/Korvath/Samefold.conf", "");
        if (c.stored) {
            HKEY raw = nullptr;
            // The value is planted through the raw registry calls, not AReg, so types and sizes
            // that AReg would never write can be stored.
            ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_ALL_ACCESS, &raw), ERROR_SUCCESS);
            const auto* data = reinterpret_cast<const BYTE*>(c.stored->bytes.data());
            ASSERT_EQ(RegSetValueExA(raw, "DontShowQI", 0, c.stored->type, data,
                                     static_cast<DWORD>(c.stored->bytes.size())),
                      ERROR_SUCCESS);
            RegCloseKey(raw);
        }
        AReg key;
        EXPECT_EQ(key.OpenKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS), c.keyExists);
        // The 99 shows that ReadDword sets the output in every case: to the value on success, to 0
        // otherwise.
        DWORD value = 99;
        EXPECT_EQ(key.ReadDword("DontShowQI", value), c.readable);
        EXPECT_EQ(value, c.value);
    }
}

// Calling Close on an already closed key still reports success and leaves Closed set.
TEST_F(ARegTest, CloseTwiceReturnsTrueTheSecondTime)
{
    tree.Write("config/Korvath/Samefold.conf", "");
    AReg key;
    ASSERT_TRUE(key.OpenKey(AReg::HKEY_CURRENT_USER, SettingsKeyPath, AReg::KEY_ALL_ACCESS));
    EXPECT_TRUE(key.Close());
    EXPECT_TRUE(key.Closed);
    EXPECT_TRUE(key.Close());
}

}  // namespace
