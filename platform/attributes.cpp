/*
 * Builds the file attributes, find data and handle information this layer reports from statx data.
 * A folder is also marked as system when its device holds a virtual file system. That is decided
 * first by the type the mount table gives and, when the table yields none, by the statfs magic
 * number, and each device's answer is cached behind a mutex. The other attributes come from the
 * file's kind, its name, the permission bits as seen from a Viewpoint, and whether its path lies
 * in a temporary folder. Sizes and file numbers are split into 32-bit halves as the Win32
 * structures hold them.
 */
#include "platform/attributes.h"

#include "platform/filetime.h"
#include "platform/tempfiles.h"

#include <array>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <linux/magic.h>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

// Each name is compared whole against the type field of /proc/self/mountinfo; plain tmpfs is not
// among them, so a tmpfs folder is entered.
constexpr std::array virtualTypeNames = {
    "proc",   "sysfs",    "devtmpfs", "devpts", "cgroup",  "cgroup2",   "debugfs",   "tracefs",    "securityfs",
    "pstore", "bpf",      "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs",    "binfmt_misc",
};

// The same file systems by their magic numbers, for when the mount table
// cannot be read. devtmpfs cannot be told from tmpfs this way.
constexpr std::array<unsigned long, 16> virtualMagics = {
    PROC_SUPER_MAGIC,  SYSFS_MAGIC,     DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC,
    DEBUGFS_MAGIC,     TRACEFS_MAGIC,   SECURITYFS_MAGIC,   PSTOREFS_MAGIC,     BPF_FS_MAGIC,
    0x62656570ul /* configfs */,        0x65735543ul /* fusectl */,             0x19800202ul /* mqueue */,
    HUGETLBFS_MAGIC,   AUTOFS_SUPER_MAGIC, BINFMTFS_MAGIC,
};

bool IsVirtualTypeName(const std::string& type)
{
    for (const char* name : virtualTypeNames) {
        if (type == name)
            return true;
    }
    return false;
}

// Field n (from 0) of a line of fields separated by single spaces.
std::string_view FieldOf(std::string_view line, std::size_t n)
{
    // Skips n fields, each ended by one space; with fewer fields the result is empty. For "36 35
    // 8:1 / /mnt rw" and n 2 the result is "8:1".
    for (; n > 0; --n) {
        const std::string_view::size_type space = line.find(' ');
        if (space == std::string_view::npos)
            return {};
        line.remove_prefix(space + 1);
    }
    // The field ends at a space or a newline, so the last field loses the newline that getline
    // keeps.
    return line.substr(0, line.find_first_of(" \n"));
}

// The file system type that the mount table gives for the device, or "" when
// the device is not in it (or the table cannot be read). Read with plain
// stdio: streams would cost the command line scanner their start-up work and
// code for this one table.
std::string MountedTypeOf(dev_t device)
{
    std::FILE* table = std::fopen("/proc/self/mountinfo", "re");
    if (table == nullptr)
        return {};
    char wanted[32];
    // The device as mountinfo writes it in its third field, for example "8:1" for major 8, minor
    // 1.
    std::snprintf(wanted, sizeof wanted, "%u:%u", ::major(device), ::minor(device));
    std::string type;
    char* text = nullptr;
    std::size_t capacity = 0;
    // The loop stops at the first line whose device matches, or at the end of the table.
    for (ssize_t length; type.empty() && (length = ::getline(&text, &capacity, table)) != -1;) {
        // "ID PARENT MAJOR:MINOR ROOT POINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS"
        const std::string_view line(text, static_cast<std::size_t>(length));
        // The optional tags before " - " vary in number, so the type is taken as the first field
        // after that separator rather than by its position.
        const std::string_view::size_type separator = line.find(" - ");
        if (FieldOf(line, 2) == wanted && separator != std::string_view::npos)
            type = FieldOf(line.substr(separator + 3), 0);
    }
    // The getline buffer is freed even when no line was read.
    std::free(text);
    std::fclose(table);
    return type;
}

bool HasVirtualMagic(const char* path)
{
    struct statfs info;
    // A folder whose statfs fails counts as not virtual.
    if (::statfs(path, &info) != 0)
        return false;
    for (unsigned long magic : virtualMagics) {
        if (static_cast<unsigned long>(info.f_type) == magic)
            return true;
    }
    return false;
}

bool IsVirtualDevice(dev_t device, const char* path)
{
    const std::string type = MountedTypeOf(device);
    // The magic numbers are asked only when the mount table gave no type, since they cannot tell
    // devtmpfs from tmpfs.
    return type.empty() ? HasVirtualMagic(path) : IsVirtualTypeName(type);
}

bool EndsWith(std::string_view text, std::string_view ending, bool ignoreCase)
{
    if (text.size() < ending.size())
        return false;
    // Only the text is folded to lower case, so ending must be given in lower case: "A.TMP" ends
    // with ".tmp" when ignoreCase is set.
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char a = tail[i], b = ending[i];
        if (ignoreCase && a >= 'A' && a <= 'Z')
            a = static_cast<char>(a - 'A' + 'a');
        if (a != b)
            return false;
    }
    return true;
}

bool IsTemporary(std::string_view path, std::string_view name, const std::string& tempFolder)
{
    // The folders match by prefix: with a TempFolder of "/tmp/", the path "/tmp/a/b" is temporary,
    // and "/var/tmp/" is 9 characters, hence substr(0, 9). A name ending in "~" matches as
    // written, while ".tmp" and ".swp" match in any case.
    return path.substr(0, tempFolder.size()) == tempFolder || path.substr(0, 9) == "/var/tmp/"
        || EndsWith(name, "~", false) || EndsWith(name, ".tmp", true) || EndsWith(name, ".swp", true);
}

// Whether the permission bits that apply to this process deny writing.
bool LacksWritePermission(const struct statx& stx, const Viewpoint& viewpoint)
{
    const uid_t user = viewpoint.User;
    // For root, the file counts as read-only only when no write bit is set at all.
    if (user == 0)
        return (stx.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    // One class decides. An owner without S_IWUSR is read-only even if group or others may write,
    // and only the effective group is compared.
    if (stx.stx_uid == user)
        return (stx.stx_mode & S_IWUSR) == 0;
    if (stx.stx_gid == viewpoint.Group)
        return (stx.stx_mode & S_IWGRP) == 0;
    return (stx.stx_mode & S_IWOTH) == 0;
}

// A file mounted over another name, like a link, is the same file as the
// one at its source.
bool IsMountedOver(const struct statx& stx)
{
    // The attribute counts only when the mask says the kernel reports it.
    return (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
}

}  // namespace

bool IsVirtualFileSystem(dev_t device, const char* path)
{
    static std::mutex guard;
    static std::map<dev_t, bool> known;
    {
        const std::lock_guard<std::mutex> lock(guard);
        const auto found = known.find(device);
        if (found != known.end())
            return found->second;
    }
    // The lock is not held while the device is examined, so two threads may both examine it;
    // emplace then keeps the first answer.
    const bool isVirtual = IsVirtualDevice(device, path);
    const std::lock_guard<std::mutex> lock(guard);
    known.emplace(device, isVirtual);
    return isVirtual;
}

Viewpoint CurrentViewpoint()
{
    return Viewpoint{::geteuid(), ::getegid(), TempFolder()};
}

void DescribeEntry(std::string_view path, const char* name, const struct statx& stx, const Viewpoint& viewpoint,
                   WIN32_FIND_DATAA* data)
{
    *data = WIN32_FIND_DATAA{};
    data->dwFileAttributes = AttributesOf(path, name, stx, viewpoint);
    // Without a reported birth time, the creation time keeps the zero that the reset above gave
    // it.
    if (stx.stx_mask & STATX_BTIME)
        data->ftCreationTime = FileTimeFromUnix(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
    data->ftLastAccessTime = FileTimeFromUnix(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
    data->ftLastWriteTime = FileTimeFromUnix(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    // Only a regular file reports a size, so a folder's or a link's stays 0. For example,
    // 0x140000000 bytes gives high 1 and low 0x40000000.
    if (S_ISREG(stx.stx_mode)) {
        data->nFileSizeHigh = static_cast<DWORD>(stx.stx_size >> 32);
        data->nFileSizeLow = static_cast<DWORD>(stx.stx_size & 0xFFFFFFFFu);
    }
    // At most MAX_PATH - 1 bytes are copied into the zeroed array, so a longer name is cut and
    // still ends in a terminator.
    std::strncpy(data->cFileName, name, MAX_PATH - 1);
    data->ullVolumeId = ::makedev(stx.stx_dev_major, stx.stx_dev_minor);
    data->ullFileId = stx.stx_ino;
    data->nNumberOfLinks = stx.stx_nlink;
}

void DescribeOpenFile(const struct statx& stx, BY_HANDLE_FILE_INFORMATION& info)
{
    info = BY_HANDLE_FILE_INFORMATION{};
    // Only the folder bit is reported here; every other kind of file is NORMAL.
    info.dwFileAttributes = S_ISDIR(stx.stx_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    if (stx.stx_mask & STATX_BTIME)
        info.ftCreationTime = FileTimeFromUnix(stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec);
    info.ftLastAccessTime = FileTimeFromUnix(stx.stx_atime.tv_sec, stx.stx_atime.tv_nsec);
    info.ftLastWriteTime = FileTimeFromUnix(stx.stx_mtime.tv_sec, stx.stx_mtime.tv_nsec);
    info.ullVolumeId = ::makedev(stx.stx_dev_major, stx.stx_dev_minor);
    // The serial number keeps only the low 32 bits of the device number.
    info.dwVolumeSerialNumber = static_cast<DWORD>(info.ullVolumeId);
    info.nFileSizeHigh = static_cast<DWORD>(stx.stx_size >> 32);
    info.nFileSizeLow = static_cast<DWORD>(stx.stx_size & 0xFFFFFFFFu);
    info.nNumberOfLinks = stx.stx_nlink;
    // The inode number is split in halves, so that with the volume it names the file as stat's
    // device and inode do.
    info.nFileIndexHigh = static_cast<DWORD>(stx.stx_ino >> 32);
    info.nFileIndexLow = static_cast<DWORD>(stx.stx_ino & 0xFFFFFFFFu);
}

DWORD AttributesOf(std::string_view path, std::string_view name, const struct statx& stx, const Viewpoint& viewpoint)
{
    DWORD attributes = 0;
    const mode_t mode = stx.stx_mode;
    // A folder gets SYSTEM added only on a virtual file system, and a regular file that is not a
    // mount root is NORMAL. Links, devices, FIFOs, sockets and files mounted over another name are
    // SYSTEM alone.
    if (S_ISDIR(mode)) {
        attributes = FILE_ATTRIBUTE_DIRECTORY;
        const std::string folder(path);
        if (IsVirtualFileSystem(::makedev(stx.stx_dev_major, stx.stx_dev_minor), folder.c_str()))
            attributes |= FILE_ATTRIBUTE_SYSTEM;
    } else if (S_ISREG(mode) && !IsMountedOver(stx)) {
        attributes = FILE_ATTRIBUTE_NORMAL;
    } else {
        attributes = FILE_ATTRIBUTE_SYSTEM;
    }
    if (!name.empty() && name.front() == '.' && name != "." && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (LacksWritePermission(stx, viewpoint))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (IsTemporary(path, name, viewpoint.TempFolder))
        attributes |= FILE_ATTRIBUTE_TEMPORARY;
    return attributes;
}

}  // namespace platform
