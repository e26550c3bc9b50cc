// Process state that a test changes for its own length only.
#pragma once

#include <optional>
#include <string>

// Sets (or, with nullopt, unsets) an environment variable; restores it after.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> saved;
};

// Makes folder the current directory; goes back after.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& folder);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::string saved;
};

// Makes a file immutable (it cannot be renamed, changed or removed, not even
// by root) on a file system that allows it; takes the mark off after.
class ScopedImmutable {
public:
    explicit ScopedImmutable(std::string path);
    ~ScopedImmutable();
    ScopedImmutable(const ScopedImmutable&) = delete;
    ScopedImmutable& operator=(const ScopedImmutable&) = delete;

    // False where the mark could not be set (no privilege, or a file system
    // without it): the test cannot provoke the failure here.
    bool Active() const { return active; }

private:
    std::string path;
    bool active = false;
};
