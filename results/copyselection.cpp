#include "results/copyselection.h"

#include <QByteArrayView>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// The end of the group that starts at first.
std::size_t EndOfGroup(const ResultEntries& entries, std::size_t first)
{
    const std::uint32_t group = entries[first].group;
    const auto end = std::find_if(entries.begin() + static_cast<std::ptrdiff_t>(first), entries.end(),
                                  [group](const ResultEntry& entry) { return entry.group != group; });
    return static_cast<std::size_t>(end - entries.begin());
}

// The folder without its trailing slashes, so that "/a/" and "/a" mean the
// same and "/" becomes the empty prefix that every absolute path lies below.
QByteArrayView FolderPrefix(const QByteArray& folder)
{
    QByteArrayView prefix(folder);
    while (prefix.endsWith('/'))
        prefix.chop(1);
    return prefix;
}

// Byte for byte, so that "/a/Database/f" is not below "/a/Data".
bool LiesBelow(QByteArrayView path, QByteArrayView prefix)
{
    return path.size() > prefix.size() && path.startsWith(prefix) && path[prefix.size()] == '/';
}

// The entry of the run that the choice keeps; nothing when the run has none.
// The min/max searches return the first of equals, which is the tie rule.
std::optional<std::size_t> KeptIn(const ResultEntries& entries, GroupRun run, const KeepChoice& choice,
                                  QByteArrayView folder)
{
    const auto first = entries.begin() + static_cast<std::ptrdiff_t>(run.first);
    const auto end = entries.begin() + static_cast<std::ptrdiff_t>(run.end);
    const auto byModified = [](const ResultEntry& a, const ResultEntry& b) {
        return a.identity.Modified < b.identity.Modified;
    };
    auto kept = first;
    switch (choice.Rule) {
    case KeepRule::First:
        break;
    case KeepRule::Newest:
        kept = std::max_element(first, end, byModified);
        break;
    case KeepRule::Oldest:
        kept = std::min_element(first, end, byModified);
        break;
    case KeepRule::ShortestPath:
        kept = std::min_element(first, end, [](const ResultEntry& a, const ResultEntry& b) {
            return std::strlen(a.path) < std::strlen(b.path);
        });
        break;
    case KeepRule::InFolder:
        if (choice.Folder.isEmpty())
            return std::nullopt;
        kept = std::find_if(first, end, [folder](const ResultEntry& entry) { return LiesBelow(entry.path, folder); });
        if (kept == end)
            return std::nullopt;
        break;
    }
    return static_cast<std::size_t>(kept - entries.begin());
}

// Calls visit(run, kept) for each group the choice keeps a file of, from the
// top: the one walk behind both counting and ticking.
template <typename Visit>
void ForEachKeptGroup(const ResultEntries& entries, const KeepChoice& choice, Visit visit)
{
    const QByteArrayView folder = FolderPrefix(choice.Folder);
    for (std::size_t first = 0; first < entries.size();) {
        const GroupRun run{first, EndOfGroup(entries, first)};
        if (const std::optional<std::size_t> kept = KeptIn(entries, run, choice, folder))
            visit(run, *kept);
        first = run.end;
    }
}

}  // namespace

CopyCount CountCopies(const ResultEntries& entries, const KeepChoice& choice)
{
    CopyCount count;
    ForEachKeptGroup(entries, choice, [&](GroupRun run, std::size_t kept) {
        count.Files += run.end - run.first - 1;
        for (std::size_t i = run.first; i < run.end; ++i)
            count.Bytes += i != kept ? entries[i].size : 0;
    });
    return count;
}

void SelectCopies(ResultEntries& entries, const KeepChoice& choice)
{
    ForEachKeptGroup(entries, choice, [&entries](GroupRun run, std::size_t kept) {
        for (std::size_t i = run.first; i < run.end; ++i)
            entries[i].checked = i != kept;
    });
}
