// Files put out of the page cache, so that a test reads them from storage as
// a scan of files nobody read lately does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Writes the file's bytes out and drops them from the cache. False where
// they stay (a file system in memory keeps them): there the test cannot
// make the file cold.
bool DropFromPageCache(const std::string& path);

// Whether every page of the file's first length bytes is in the cache.
bool InPageCache(const std::string& path, std::uint64_t length);
// Whether no page of the file is.
bool NoneInPageCache(const std::string& path);

// Whether condition comes to hold within ten seconds: what reads ahead does
// so in threads of its own.
bool Eventually(const std::function<bool()>& condition);
