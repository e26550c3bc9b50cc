/*
 * Holds one registry key handle. OpenKey or CreateKey opens it, ReadDword and WriteDword use it,
 * and Close or else the destructor closes it; the Closed flag keeps a key from being closed twice.
 */
#include "support/areg.h"

AReg::AReg() : hKey(nullptr), Access(0), Closed(false)
{
    ErrorHandler.ClassName.Assign("AReg");
}

AReg::~AReg()
{
    if (!Closed)
        Close();
}

bool AReg::OpenKey(HKEY root, const char* path, REGSAM access)
{
    Access = access;
    HKEY opened = nullptr;
    // hKey changes only on success; Access is kept either way.
    if (RegOpenKeyExA(root, path, 0, access, &opened) != ERROR_SUCCESS)
        return false;
    hKey = opened;
    Closed = false;
    return true;
}

bool AReg::CreateKey(HKEY root, const char* path, REGSAM access)
{
    Access = access;
    HKEY opened = nullptr;
    if (RegCreateKeyExA(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &opened, nullptr)
        != ERROR_SUCCESS)
        return false;
    hKey = opened;
    Closed = false;
    return true;
}

bool AReg::ReadDword(const char* name, DWORD& value)
{
    BYTE bytes[4] = {0, 0, 0, 0};
    DWORD size = sizeof bytes;
    // A value that does not fit the four bytes fails to read (ERROR_MORE_DATA)
    // and counts as 0, whatever landed in the buffer.
    if (RegQueryValueExA(hKey, name, nullptr, nullptr, bytes, &size) != ERROR_SUCCESS) {
        value = 0;
        return false;
    }
    // Bytes are taken least significant first: 78 56 34 12 gives 0x12345678, and a two-byte value
    // 34 12 leaves the upper bytes 0 and gives 0x1234.
    value = static_cast<DWORD>(bytes[0]) | static_cast<DWORD>(bytes[1]) << 8 | static_cast<DWORD>(bytes[2]) << 16
        | static_cast<DWORD>(bytes[3]) << 24;
    return true;
}

bool AReg::WriteDword(const char* name, DWORD value)
{
    const BYTE bytes[4] = {static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16),
                           static_cast<BYTE>(value >> 24)};
    return RegSetValueExA(hKey, name, 0, REG_DWORD, bytes, sizeof bytes) == ERROR_SUCCESS;
}

bool AReg::Close()
{
    if (Closed)
        return true;
    // Closed is set before the call, so the destructor does not try a failed close again.
    Closed = true;
    return RegCloseKey(hKey) == ERROR_SUCCESS;
}
