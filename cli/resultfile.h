// Where samefold-scan writes its CSV: standard output, or the file -o names.
// A file is replaced whole or not at all: the results go to a new file in
// the same folder (the folder of a link's target, when -o names a link),
// made before the scan so that a name that cannot be used is told before any
// time is spent, and renamed over the file only once all of it is written
// and on disk. Whatever else -o may name (a device, a pipe) is written to
// directly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class ResultFile {
public:
    ResultFile() = default;
    // Whatever was not finished is abandoned.
    ~ResultFile();
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    // Makes ready to write to the file name, or to standard output when name
    // is empty. False with problem set.
    bool Open(const std::string& name, std::string& problem);
    // The regular files the results go to, by device and file number: the
    // new file and the one it will replace, or standard output's file. A
    // scan must never list them.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>>& OwnFiles() const { return own; }

    void Write(const std::string& text);
    // Makes what was written the output: flushed, on disk, and in place of
    // the file -o named. On failure that file stays as it was, the new file
    // goes, and problem says why.
    bool Finish(std::string& problem);
    // No results are coming: the new file goes, the file -o named stays as
    // it was.
    void Abandon();
    // Whether the results went to a pipe that nobody reads any more.
    bool ReachedAClosedPipe() const;

private:
    // The descriptor the results go to: a new file beside the target, or
    // what name names when it is no regular file; -1 with errno set.
    int OpenTarget();
    void Close();

    std::string name;  // as -o gave it
    std::string target;  // the file the new one replaces: name, links followed
    std::string fresh;  // the new file, while it exists under its own name
    std::FILE* file = nullptr;
    int failure = 0;  // the first failure's errno
    std::vector<std::pair<std::uint64_t, std::uint64_t>> own;
};
