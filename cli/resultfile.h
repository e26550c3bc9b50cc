// Where samefold-scan writes its CSV: standard output, or the file -o names.
// That file is opened before the scan, so a name that cannot be created is
// told before any time is spent, and it is never left half written.
#pragma once

#include <cstdio>
#include <string>

class ResultFile {
public:
    ResultFile() = default;
    ~ResultFile();
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    // Opens the file, creating it when missing; what it holds stays until
    // Write. An empty name is standard output. False with problem set.
    bool Open(const std::string& name, std::string& problem);
    // The results replace what the file held: Begin, a Write for each piece,
    // then Finish, which tells whether all of it was written. When anything
    // failed, a regular file is removed rather than left partial, and problem
    // says why.
    void Begin();
    void Write(const std::string& text);
    bool Finish(std::string& problem);
    // No results are coming: a file this run created goes again, one that
    // was there keeps what it held.
    void Abandon();

private:
    void Remove();

    std::string name;
    std::FILE* file = nullptr;
    bool created = false;
    bool regular = false;
    int failure = 0;  // the first failure's errno
};
