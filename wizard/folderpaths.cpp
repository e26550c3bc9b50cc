/*
 * Both comparisons strip trailing slashes first and then compare exact bytes.
 */
#include "wizard/folderpaths.h"

namespace {

// The path without its trailing slashes; "/" stays "/".
std::string_view Trimmed(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

}  // namespace

bool SameFolder(std::string_view a, std::string_view b)
{
    return Trimmed(a) == Trimmed(b);
}

bool LiesUnder(std::string_view inner, std::string_view outer)
{
    inner = Trimmed(inner);
    outer = Trimmed(outer);
    if (outer.empty() || inner.size() <= outer.size() || !inner.starts_with(outer))
        return false;
    // For /data/Database under /data/Data, the prefix matches but the next byte is 'b', so false.
    // An outer of "/" ends in '/', so it holds every longer path.
    return outer.back() == '/' || inner[outer.size()] == '/';
}
