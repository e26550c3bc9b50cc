// File handles: opening, reading, writing, positioning and deleting files.
#pragma once

#include "platform/wintypes.h"

struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

// With ReadFile on an ordinary handle: read at Offset/OffsetHigh instead of
// the file position, which stays where it was.
struct OVERLAPPED {
    std::uintptr_t Internal;
    std::uintptr_t InternalHigh;
    DWORD Offset;
    DWORD OffsetHigh;
    HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

// Opens or creates a regular file. Share modes have no counterpart here and
// are accepted as given. Only regular files are opened: a directory, FIFO,
// socket or device fails with ERROR_ACCESS_DENIED without being opened for
// reading (so a FIFO never blocks the caller). FILE_APPEND_DATA without write
// access opens for appending, where every write lands whole at the end.
// FILE_ATTRIBUTE_READONLY on a new file leaves it without write permission.
// FILE_FLAG_OPEN_REPARSE_POINT: a symbolic link in the file's place is not
// followed, and so not opened (ERROR_CANT_RESOLVE_FILENAME).
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);

// Reads until nNumberOfBytesToRead bytes or the end of the file; reaching the
// end is success with fewer bytes. With lpOverlapped, reads at its offset.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
              LPOVERLAPPED lpOverlapped);

// One read call: at most nNumberOfBytesToRead bytes from the file position.
// A regular file gives fewer bytes only where it ends, so asking for one
// byte more than a file should hold tells, with no further call, whether it
// still ends there.
BOOL ReadFileOnce(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead);

// Writes all the bytes or fails; *lpNumberOfBytesWritten counts what was written.
BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite, LPDWORD lpNumberOfBytesWritten,
               LPOVERLAPPED lpOverlapped);

// Moves the file position. Without lpDistanceToMoveHigh the distance is a
// signed 32-bit value and a position that does not fit in 32 bits fails; with
// it, the two form a signed 64-bit distance and the high half of the new
// position is returned there. Returns the low half, or INVALID_SET_FILE_POINTER
// with the last error set.
DWORD SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh, DWORD dwMoveMethod);

// The file's size: the low half returned, the high half in *lpFileSizeHigh
// when given. INVALID_FILE_SIZE with a last error other than NO_ERROR is a
// failure; on success the last error is NO_ERROR.
DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh);

BOOL CloseHandle(HANDLE hObject);

// A second handle to the open file, closed on its own; INVALID_HANDLE_VALUE
// with the last error set on failure.
HANDLE DuplicateFileHandle(HANDLE hFile);

// Removes a file. A folder is not removed (ERROR_ACCESS_DENIED).
BOOL DeleteFileA(LPCSTR lpFileName);

// Birth, last access and last write times, in 100 ns units since 1 January
// 1601 UTC. A birth time that the file system does not record is zero.
BOOL GetFileTime(HANDLE hFile, FILETIME* lpCreationTime, FILETIME* lpLastAccessTime, FILETIME* lpLastWriteTime);

struct BY_HANDLE_FILE_INFORMATION {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD dwVolumeSerialNumber;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD nNumberOfLinks;
    DWORD nFileIndexHigh;
    DWORD nFileIndexLow;
    // Added by this layer, as in WIN32_FIND_DATAA: the whole device number.
    ULONGLONG ullVolumeId;
};
using LPBY_HANDLE_FILE_INFORMATION = BY_HANDLE_FILE_INFORMATION*;

// What the open file is: its device and file number (which together name it
// however many paths lead to it), size, link count and times.
BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation);
