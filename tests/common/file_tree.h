// A real folder tree for a test, removed with everything in it afterwards.
#pragma once

#include "platform/fileidentity.h"

#include <QTemporaryDir>

#include <string>
#include <string_view>

class FileTree {
public:
    FileTree();

    // The full path of a relative one inside the tree.
    std::string Path(std::string_view relative = {}) const;
    // Writes a file (creating its folders) and returns its full path.
    std::string Write(std::string_view relative, std::string_view content) const;
    std::string MakeFolder(std::string_view relative) const;
    // A listening-socket file, as a running program leaves one.
    std::string MakeSocket(std::string_view relative) const;

private:
    QTemporaryDir root;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
// Whether path names anything (a link is not followed).
bool PathExists(const std::string& path);

// What the file at path is now (a link is not followed), as a scan records
// it; nothing when there is none.
FileIdentity IdentityOfFile(const std::string& path);

// Runs body in a child process, as an unprivileged user when this process is
// root (permission bits do not stop root), and returns the child's exit code.
int RunUnprivileged(int (*body)(const std::string&), const std::string& argument);
