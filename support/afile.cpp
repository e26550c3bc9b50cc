/*
 * Wraps one system file handle: the file operations forward to the matching system call, and a
 * failing one fills the inherited ErrorHandler with a call text and named parameters before
 * calling ReportFailure. The constructor points the handler at SysError, so reports carry the
 * system's last-error code and text. Open and Create share OpenWith, and Read and ReadAt share
 * ReadWith. Each call reads the public mode fields when it runs, so a caller sets them before
 * opening. hFile and IsOpen are the state the other methods use.
 */
#include "support/afile.h"

#include "platform/lasterror.h"

#include <cstdint>

// Defaults: read and write access, others may only read, Create() replaces any existing file
// (CREATE_ALWAYS), and Open() needs the file to exist.
AFile::AFile()
    : Attrs(FILE_ATTRIBUTE_NORMAL),
      Flags(0),
      ShareMode(FILE_SHARE_READ),
      AccessMode(GENERIC_READ_WRITE),
      CreationMode(CREATE_ALWAYS),
      OpenMode(OPEN_EXISTING),
      hFile(INVALID_HANDLE_VALUE),
      IsOpen(false)
{
    ErrorHandler.ClassName.Assign("AFile");
    // Without a source, ReportFailure would record code 0 and no description.
    ErrorHandler.Source = &SysError;
}

void AFile::AddHandleParam()
{
    // Written in hexadecimal with a trailing h, as AddHexParam formats it: a handle value 0x1a4
    // appears as "hFile = 1a4h".
    ErrorHandler.AddHexParam("hFile", reinterpret_cast<std::uintptr_t>(hFile));
}

bool AFile::OpenWith(const char* name, DWORD disposition, const char* dispositionName, const char* method)
{
    // hFile is overwritten even on failure, when it becomes INVALID_HANDLE_VALUE.
    hFile = CreateFileA(name, AccessMode, ShareMode, nullptr, disposition, Flags + Attrs, nullptr);
    if (hFile != INVALID_HANDLE_VALUE) {
        IsOpen = true;
        return true;
    }
    // The disposition's field name goes into the call text, so a failed Open() records
    // "CreateFile(FileName,AccessMode,ShareMode,NULL,OpenMode,Flags+Attrs,NULL)" and Create() the
    // same with CreationMode.
    AStr call("CreateFile(FileName,AccessMode,ShareMode,NULL,");
    call.Append(dispositionName);
    call.Append(",Flags+Attrs,NULL)");
    // Parameters go in before ReportFailure, which writes them into the record and then empties
    // them for the next report.
    ErrorHandler.AddTextParam("FileName", name);
    ErrorHandler.AddIntParam("AccessMode", static_cast<std::int32_t>(AccessMode));
    ErrorHandler.AddIntParam("ShareMode", static_cast<std::int32_t>(ShareMode));
    ErrorHandler.AddIntParam(dispositionName, static_cast<std::int32_t>(disposition));
    ErrorHandler.AddIntParam("Flags", static_cast<std::int32_t>(Flags));
    ErrorHandler.AddIntParam("Attrs", static_cast<std::int32_t>(Attrs));
    ErrorHandler.CallText = call;
    ErrorHandler.ReportFailure(method, "INVALID_HANDLE_VALUE");
    return false;
}

bool AFile::Open(const char* name)
{
    return OpenWith(name, OpenMode, "OpenMode", "Open()");
}

bool AFile::Create(const char* name)
{
    return OpenWith(name, CreationMode, "CreationMode", "Create()");
}

bool AFile::OpenBelow(const platform::Folder& folder, const std::string& relative, const char* name,
                      BY_HANDLE_FILE_INFORMATION* information)
{
    // The mode fields play no part here, since the folder does the opening.
    hFile = folder.OpenFileBelow(relative, information);
    if (hFile != INVALID_HANDLE_VALUE) {
        IsOpen = true;
        return true;
    }
    ErrorHandler.AddTextParam("FileName", name);
    ErrorHandler.CallText.Assign("OpenFileBelow(Folder,FileName)");
    // Reported as Open() failing, so the record reads like one for a plain open; SysError reads
    // whatever last error the folder call left.
    ErrorHandler.ReportFailure("Open()", "INVALID_HANDLE_VALUE");
    return false;
}

void AFile::Attach(HANDLE handle)
{
    hFile = handle;
    // IsOpen follows the handle: attaching INVALID_HANDLE_VALUE leaves the object marked closed.
    IsOpen = handle != INVALID_HANDLE_VALUE;
}

bool AFile::Close()
{
    // IsOpen clears only on success; the failure record shows the handle that would not close.
    if (CloseHandle(hFile)) {
        IsOpen = false;
        return true;
    }
    AddHandleParam();
    ErrorHandler.CallText.Assign("CloseHandle(hFile)");
    ErrorHandler.ReportFailure("Close()", "NULL");
    return false;
}

bool AFile::Read(void* buffer, DWORD count, DWORD* bytesRead)
{
    return ReadWith(buffer, count, bytesRead, nullptr);
}

bool AFile::ReadAt(std::uint64_t offset, void* buffer, DWORD count, DWORD* bytesRead)
{
    OVERLAPPED at{};
    // Splits the 64-bit offset for the OVERLAPPED block: 0x100000010 gives Offset 0x10 and
    // OffsetHigh 1.
    at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return ReadWith(buffer, count, bytesRead, &at);
}

bool AFile::ReadWith(void* buffer, DWORD count, DWORD* bytesRead, OVERLAPPED* at)
{
    // got starts at 0 and is handed back even when ReadFile fails, so a given bytesRead always
    // receives a defined count.
    DWORD got = 0;
    const bool ok = ReadFile(hFile, buffer, count, &got, at);
    if (bytesRead != nullptr)
        *bytesRead = got;
    if (ok)
        return true;
    AddHandleParam();
    ErrorHandler.AddHexParam("lpBuffer", reinterpret_cast<std::uintptr_t>(buffer));
    ErrorHandler.AddIntParam("BytesToRead", static_cast<std::int32_t>(count));
    // The call text tells a positioned read from a plain one, though both are reported as Read().
    ErrorHandler.CallText.Assign(at == nullptr ? "ReadFile(hFile,lpBuffer,BytesToRead,&BytesToRead,NULL)"
                                               : "ReadFile(hFile,lpBuffer,BytesToRead,&BytesToRead,&Overlapped)");
    ErrorHandler.ReportFailure("Read()", "NULL");
    return false;
}

bool AFile::Write(const char* text)
{
    // The byte count written is the AStr's length.
    const AStr data(text);
    DWORD written = 0;
    if (WriteFile(hFile, data.Data(), static_cast<DWORD>(data.Length()), &written, nullptr))
        return true;
    AddHandleParam();
    ErrorHandler.AddIntParam("Length", data.Length());
    ErrorHandler.CallText.Assign("WriteFile(hFile,Data,Length,&Length,NULL)");
    ErrorHandler.ReportFailure("Write()", "NULL");
    return false;
}

bool AFile::Write(const void* data, DWORD size)
{
    DWORD written = 0;
    if (WriteFile(hFile, data, size, &written, nullptr))
        return true;
    AddHandleParam();
    ErrorHandler.AddHexParam("lpData", reinterpret_cast<std::uintptr_t>(data));
    ErrorHandler.AddIntParam("dwDataSize", static_cast<std::int32_t>(size));
    ErrorHandler.CallText.Assign("WriteFile(hFile,lpData,dwDataSize,&dwDataSize,NULL)");
    ErrorHandler.ReportFailure("Write()", "NULL");
    return false;
}

DWORD AFile::SeekB(DWORD offset)
{
    // The offset is unsigned: positions from 2 GiB up to 4 GiB are reachable.
    LONG high = 0;
    const DWORD position = SetFilePointer(hFile, static_cast<LONG>(offset), &high, FILE_BEGIN);
    // INVALID_SET_FILE_POINTER is also the real position 0xFFFFFFFF; only a set last error makes
    // it a failure.
    if (position != INVALID_SET_FILE_POINTER || GetLastError() == NO_ERROR)
        return position;
    AddHandleParam();
    ErrorHandler.AddIntParam("dwSeek", static_cast<std::int32_t>(offset));
    ErrorHandler.CallText.Assign("SetFilePointer(hFile,dwSeek,NULL,FILE_BEGIN)");
    ErrorHandler.ReportFailure("SeekB()", "0xFFFFFFFF");
    return INVALID_SET_FILE_POINTER;
}

DWORD AFile::GetFileSize()
{
    // A file whose low 32 bits are all ones is not a failure.
    const DWORD size = ::GetFileSize(hFile, nullptr);
    if (size != INVALID_FILE_SIZE || GetLastError() == NO_ERROR)
        return size;
    AddHandleParam();
    ErrorHandler.CallText.Assign("GetFileSize(hFile,NULL)");
    ErrorHandler.ReportFailure("GetFileSize()", "0xFFFFFFFF");
    return INVALID_FILE_SIZE;
}

bool AFile::GetFileSize64(std::uint64_t& size)
{
    DWORD high = 0;
    const DWORD low = ::GetFileSize(hFile, &high);
    if (low != INVALID_FILE_SIZE || GetLastError() == NO_ERROR) {
        // The halves join into one size: high 1 and low 0x10 give 0x100000010; low 0xFFFFFFFF with
        // no error counts as a real size.
        size = static_cast<std::uint64_t>(high) << 32 | low;
        return true;
    }
    AddHandleParam();
    ErrorHandler.CallText.Assign("GetFileSize(hFile,&dwSizeHigh)");
    ErrorHandler.ReportFailure("GetFileSize()", "0xFFFFFFFF");
    return false;
}

bool AFile::GetInformation(BY_HANDLE_FILE_INFORMATION& information)
{
    if (GetFileInformationByHandle(hFile, &information))
        return true;
    AddHandleParam();
    ErrorHandler.CallText.Assign("GetFileInformationByHandle(hFile,&Information)");
    ErrorHandler.ReportFailure("GetInformation()", "FALSE");
    return false;
}
