#include "support/errorhandler.h"

#include "platform/fileio.h"
#include "platform/filetime.h"
#include "platform/lasterror.h"
#include "platform/sysinfo.h"
#include "support/boxes.h"
#include "support/numbertext.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::atomic<bool> failureLogUsed{true};
// Whether a log may lie in the current folder: one left by an earlier run,
// or a record written by this process since the last removal. A wrapper
// removes the log only then, so a scan that constructs a wrapper per
// compared file does not make a system call per file for nothing.
std::atomic<bool> logMayExist{true};

// Threads that report at the same moment write one after the other, so the
// system block is written once, by whoever finds the log new.
std::mutex logGuard;

const char* const dashes = "--------------------------------------------------";

// "Linux 6.1.0 (version text)": the system block's last line.
AStr SystemLine()
{
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    AStr line(GetSystemNameA());
    line.Append(" ");
    if (GetVersionExA(&version)) {
        char numbers[48];
        std::snprintf(numbers, sizeof numbers, "%u.%u.%u", version.dwMajorVersion, version.dwMinorVersion,
                      version.dwBuildNumber);
        line.Append(numbers);
        line.Append(" (");
        line.Append(version.szCSDVersion);
        line.Append(")");
    }
    return line;
}

// The start of every log this program writes: a file named like the log
// that does not begin with it is a person's own, never removed or written.
AStr OwnLogMark()
{
    AStr mark(dashes);
    mark.Append("\r\nSystem information\r\n");
    return mark;
}

AStr SystemBlock()
{
    AStr block = OwnLogMark();
    block.Append(dashes);
    block.Append("\r\n");
    block.Append(SystemLine().Data());
    return block;
}

// Whether the open log begins with the program's mark.
bool BeginsAsOwnLog(HANDLE log)
{
    const AStr mark = OwnLogMark();
    std::string head(static_cast<std::size_t>(mark.Length()), '\0');
    OVERLAPPED start{};
    DWORD got = 0;
    return ReadFile(log, head.data(), static_cast<DWORD>(head.size()), &got, &start) && got == head.size()
        && head == mark.Data();
}

// Opens the log for appending, never through a link: a new one (created is
// set), or one that this program wrote. INVALID_HANDLE_VALUE for a person's
// file of that name, as for a log that cannot be opened.
HANDLE OpenOwnLog(const char* name, bool& created)
{
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE log = CreateFileA(name, FILE_APPEND_DATA, share, nullptr, CREATE_NEW, flags, nullptr);
    created = log != INVALID_HANDLE_VALUE;
    if (created || GetLastError() != ERROR_FILE_EXISTS)
        return log;
    log = CreateFileA(name, GENERIC_READ | FILE_APPEND_DATA, share, nullptr, OPEN_EXISTING, flags, nullptr);
    if (log != INVALID_HANDLE_VALUE && !BeginsAsOwnLog(log)) {
        CloseHandle(log);
        log = INVALID_HANDLE_VALUE;
    }
    return log;
}

// Removes the log when this program wrote it; a person's file stays.
void RemoveOwnLog(const char* name)
{
    const HANDLE log = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (log == INVALID_HANDLE_VALUE)
        return;
    const bool own = BeginsAsOwnLog(log);
    CloseHandle(log);
    if (own)
        DeleteFileA(name);
}

// "[9:05 - 3.3.2010]": the local time of the report.
AStr TimeStamp()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    char text[48];
    std::snprintf(text, sizeof text, "[%u:%02u - %u.%u.%04u]", now.wHour, now.wMinute, now.wDay, now.wMonth, now.wYear);
    return AStr(text);
}

}  // namespace

bool AErrorClass::GetError(DWORD&, AStr&)
{
    return true;
}

bool ASysError::GetError(DWORD& code, AStr& text)
{
    code = GetLastError();
    if (code == 0) {
        text.Assign("Unknown system error");
        return true;
    }
    char* message = nullptr;
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS
                                            | FORMAT_MESSAGE_ALLOCATE_BUFFER,
                                        nullptr, code, 0x400, reinterpret_cast<LPSTR>(&message), 0, nullptr);
    text.Assign(length != 0 ? message : "");
    if (message != nullptr)
        LocalFree(message);
    return true;
}

void UseFailureLog(bool use)
{
    failureLogUsed = use;
    if (use)
        logMayExist = true;
}

AErrorHandler::AErrorHandler()
    : LogEnabled(failureLogUsed),
      ShowErrorBox(true),
      LogHandle(INVALID_HANDLE_VALUE),
      LogName("ERROR.log"),
      ShowLogFailures(false),
      Source(nullptr)
{
}

void AErrorHandler::AddTextParam(const char* name, const char* text)
{
    ParamText.Append("\r\n");
    ParamText.Append(name);
    ParamText.Append(" = \"");
    ParamText.Append(text);
    ParamText.Append("\"");
}

void AErrorHandler::AddIntParam(const char* name, std::int32_t value)
{
    ParamText.Append("\r\n");
    ParamText.Append(name);
    ParamText.Append(" = ");
    ParamText.Append(value);
}

void AErrorHandler::AddHexParam(const char* name, std::uintptr_t value)
{
    char hex[24];
    std::snprintf(hex, sizeof hex, "%llxh", static_cast<unsigned long long>(value));
    ParamText.Append("\r\n");
    ParamText.Append(name);
    ParamText.Append(" = ");
    ParamText.Append(hex);
}

void AErrorHandler::ReportFailure(const char* method, const char* returned)
{
    // The caller may still ask why its call failed: the report leaves the
    // last error as it found it.
    const platform::SavedLastError failure = platform::SaveLastError();
    DWORD code = 0;
    AStr description;
    // First of all, while the last error is still the failing call's.
    if (Source != nullptr)
        Source->GetError(code, description);

    if (ShowErrorBox)
        ErrorBox(description.Data(), ClassName.Concat("::").Concat(method).Data());
    if (LogEnabled)
        WriteRecord(RecordText(code, description, method, returned));
    ParamText.Assign("");
    platform::RestoreLastError(failure);
}

AStr AErrorHandler::RecordText(DWORD code, const AStr& description, const char* method, const char* returned) const
{
    char number[16];
    std::snprintf(number, sizeof number, "%u", code);
    AStr record("\r\n");
    record.Append(dashes);
    record.Append("\r\n");
    record.Append(TimeStamp().Data());
    record.Append(" - #");
    record.Append(number);
    record.Append(" ");
    record.Append(description.Data());
    record.Append("\r\n");
    record.Append(ClassName.Data());
    record.Append("::");
    record.Append(method);
    record.Append(" = ");
    record.Append(returned);
    record.Append("\r\n     ");
    record.Append(CallText.Data());
    record.Append("\r\n");
    record.Append(ParamText.Data());
    return record;
}

void AErrorHandler::WriteRecord(const AStr& record)
{
    // Appending only, so records never overwrite each other.
    const std::lock_guard<std::mutex> lock(logGuard);
    logMayExist = true;
    bool created = false;
    LogHandle = OpenOwnLog(LogName.Data(), created);
    if (LogHandle == INVALID_HANDLE_VALUE) {
        if (ShowLogFailures)
            ErrorBox("Couldn't open a log file. Maybe its directory is protected or damaged.", "Error");
        return;
    }
    bool written = true;
    DWORD count = 0;
    if (created) {
        const AStr block = SystemBlock();
        written = WriteFile(LogHandle, block.Data(), static_cast<DWORD>(block.Length()), &count, nullptr);
    }
    if (written) {
        SetFilePointer(LogHandle, 0, nullptr, FILE_END);
        written = WriteFile(LogHandle, record.Data(), static_cast<DWORD>(record.Length()), &count, nullptr);
    }
    if (!written && ShowLogFailures)
        ErrorBox("Couldn't create a record in the log file", "Error");
    CloseHandle(LogHandle);
    LogHandle = INVALID_HANDLE_VALUE;
}

ABaseClass::ABaseClass()
{
    if (failureLogUsed && logMayExist.exchange(false)) {
        const std::lock_guard<std::mutex> lock(logGuard);
        RemoveOwnLog(ErrorHandler.LogName.Data());
    }
}
