/*
 * Provides Windows-style file searches and attribute queries built on POSIX calls. FindFirstFileA
 * splits a path at its last slash into a folder and a pattern. A pattern without * or ? looks up
 * that one path. One with wildcards opens the folder through Folder, reads it with readdir and
 * filters names with fnmatch. The heap-allocated Search is itself the returned handle:
 * FindNextFileA and FindClose cast it back, and FindClose frees it. Entries are described from
 * statx without following links.
 */
#include "platform/findfile.h"

#include "platform/attributes.h"
#include "platform/errno_map.h"
#include "platform/folder.h"
#include "platform/lasterror.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// One enumeration in progress.
struct Search {
    DIR* folder = nullptr;  // null for a search for one named entry
    std::string folderPath;
    std::string pattern;
    // Captured when the Search is built, so every entry of one search is described from the same
    // viewpoint.
    platform::Viewpoint viewpoint = platform::CurrentViewpoint();
};

bool MatchesAll(const std::string& pattern)
{
    // "*.*" is taken to match every name, even one without a dot, which fnmatch alone would not
    // match; both skip fnmatch.
    return pattern == "*" || pattern == "*.*";
}

bool HasWildcards(const std::string& pattern)
{
    return pattern.find_first_of("*?") != std::string::npos;
}

std::string JoinPath(const std::string& folder, const char* name)
{
    std::string path = folder;
    // Adds a separator unless the folder already ends in one: "." and "x" give "./x", while "/"
    // and "x" give "/x".
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// The next entry of the search that matches its pattern and can still be
// described; false at the end or on a read failure (last error set).
bool NextEntry(Search& search, WIN32_FIND_DATAA* data)
{
    const bool all = MatchesAll(search.pattern);
    for (;;) {
        // readdir returns null both at the end and on failure, so errno is cleared first and only
        // a nonzero errno afterwards marks a failure.
        errno = 0;
        const dirent* entry = ::readdir(search.folder);
        if (entry == nullptr) {
            SetLastError(errno == 0 ? ERROR_NO_MORE_FILES : platform::ErrorFromErrno(errno));
            return false;
        }
        // With flags 0, a wildcard also matches a leading dot, as any other character.
        if (!all && ::fnmatch(search.pattern.c_str(), entry->d_name, 0) != 0)
            continue;
        struct statx stx;
        // An entry removed since the folder was read is simply not there.
        if (::statx(::dirfd(search.folder), entry->d_name, AT_SYMLINK_NOFOLLOW, platform::FindDataMask, &stx) != 0)
            continue;
        platform::DescribeEntry(JoinPath(search.folderPath, entry->d_name), entry->d_name, stx, search.viewpoint,
                                data);
        return true;
    }
}

HANDLE FindOneEntry(const char* path, const std::string& name, LPWIN32_FIND_DATAA data)
{
    struct statx stx;
    if (::statx(AT_FDCWD, path, AT_SYMLINK_NOFOLLOW, platform::FindDataMask, &stx) != 0) {
        platform::SetLastErrorFromErrno(errno, path);
        return INVALID_HANDLE_VALUE;
    }
    platform::DescribeEntry(path, name.c_str(), stx, platform::CurrentViewpoint(), data);
    // This Search has no folder, so the next FindNextFileA reports ERROR_NO_MORE_FILES; the handle
    // still has to be passed to FindClose.
    return new Search{};
}

DIR* OpenFolder(const std::string& folderPath)
{
    const platform::Folder folder = platform::Folder::Open(folderPath);
    return folder.IsOpen() ? folder.OpenStream() : nullptr;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData)
{
    if (lpFileName == nullptr || *lpFileName == '\0' || lpFindFileData == nullptr) {
        SetLastError(lpFileName != nullptr && *lpFileName == '\0' ? ERROR_PATH_NOT_FOUND : ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string full(lpFileName);
    const std::string::size_type slash = full.rfind('/');
    // "/x*" gives folder "/" (a slash at 0 keeps the root), "a/b*" gives "a" and "b*", and a name
    // with no slash is searched for in ".".
    const std::string folderPath = slash == std::string::npos ? "." : full.substr(0, slash == 0 ? 1 : slash);
    const std::string pattern = slash == std::string::npos ? full : full.substr(slash + 1);
    // A path ending in a slash leaves no pattern to match.
    if (pattern.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    if (!HasWildcards(pattern))
        return FindOneEntry(lpFileName, pattern, lpFindFileData);

    DIR* folder = OpenFolder(folderPath);
    if (folder == nullptr)
        return INVALID_HANDLE_VALUE;
    auto* search = new Search{folder, folderPath, pattern};
    if (!NextEntry(*search, lpFindFileData)) {
        // The error is kept across FindClose. Running out of entries on the first read becomes
        // ERROR_FILE_NOT_FOUND: nothing matched.
        const DWORD error = GetLastError();
        FindClose(search);
        SetLastError(error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error);
        return INVALID_HANDLE_VALUE;
    }
    return search;
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData)
{
    if (hFindFile == nullptr || hFindFile == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* search = static_cast<Search*>(hFindFile);
    if (search->folder == nullptr) {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    return NextEntry(*search, lpFindFileData) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE hFindFile)
{
    if (hFindFile == nullptr || hFindFile == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    auto* search = static_cast<Search*>(hFindFile);
    if (search->folder != nullptr)
        ::closedir(search->folder);
    delete search;
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR lpFileName)
{
    if (lpFileName == nullptr || *lpFileName == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct statx stx;
    if (::statx(AT_FDCWD, lpFileName, AT_SYMLINK_NOFOLLOW, platform::FindDataMask, &stx) != 0) {
        platform::SetLastErrorFromErrno(errno, lpFileName);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::string_view path(lpFileName);
    // Trailing slashes are dropped, but a lone "/" is kept, so "a/b//" gives path "a/b" and name
    // "b"; the statx above ran on the path as given.
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::string_view::size_type slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return platform::AttributesOf(path, name, stx, platform::CurrentViewpoint());
}
