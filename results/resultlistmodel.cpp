/*
 * Keeps the results entries in a vector, their paths in a PathStore, and serves them to Qt views
 * as a flat three-column table with a check box in the file-name column. Views see only the first
 * `announced` entries. AnnouncePending inserts the rest as one block of rows, and every mutator
 * except Add and Append calls it first, so the rows views know match the vector's indices. Single
 * removals use begin/endRemoveRows, tick changes use dataChanged, and bulk removals and rewinds
 * use a full reset. While history is kept, removals and renumberings each record a ListEdit that
 * RewindTo undoes latest first. Append, Clear and a Sort that moves entries bump historyEpoch, so
 * older marks stop rewinding.
 */
#include "results/resultlistmodel.h"

#include "support/numbertext.h"
#include "support/permute.h"

#include <QFile>

#include <algorithm>
#include <numeric>

ResultListModel::ResultListModel(bool colouredByGroup, QObject* parent)
    : QAbstractTableModel(parent), coloured(colouredByGroup)
{
    // Single-shot, so a batch is announced once per run. AnnounceAdded starts it again only after
    // it has fired or been stopped.
    announcer.setSingleShot(true);
    connect(&announcer, &QTimer::timeout, this, &ResultListModel::AnnouncePending);
}

int ResultListModel::rowCount(const QModelIndex& parent) const
{
    // Unannounced entries are hidden. For example, with 5000 entries of which 4000 are announced,
    // views see 4000 rows.
    return parent.isValid() ? 0 : announced;
}

int ResultListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultListModel::data(const QModelIndex& index, int role) const
{
    // Rows past `announced` answer nothing here, even though Entry would accept them.
    if (!index.isValid() || index.row() >= announced)
        return {};
    const ResultEntry& entry = Entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case FileNameColumn:
            return QFile::decodeName(entry.path);
        case FileSizeColumn:
            return QString::fromLatin1(SizeText(entry.size, true).Data());
        case GroupIdColumn:
            return QString::number(entry.groupId);
        default:
            return {};
        }
    case Qt::CheckStateRole:
        if (index.column() == FileNameColumn)
            return entry.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::BackgroundRole:
        if (coloured)
            return GroupRowColour(entry.group);
        return {};
    case PathRole:
        return QByteArray(entry.path);
    case GroupRole:
        return entry.group;
    case SizeRole:
        return QVariant::fromValue<qulonglong>(entry.size);
    default:
        return {};
    }
}

bool ResultListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != FileNameColumn || role != Qt::CheckStateRole)
        return false;
    // Any value but Qt::Checked, Qt::PartiallyChecked included, unticks the entry.
    SetChecked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ResultListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (index.column() == FileNameColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant ResultListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case FileNameColumn:
        return QStringLiteral("File Name");
    case FileSizeColumn:
        return QStringLiteral("File Size");
    case GroupIdColumn:
        return QStringLiteral("Group Id");
    default:
        return {};
    }
}

void ResultListModel::RowsChanged(int first, int last, const QList<int>& roles)
{
    // An empty range, such as (0, -1) on an empty list, emits nothing, so callers may pass Count()
    // - 1 without checking.
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1), roles);
}

void ResultListModel::SetChecked(int row, bool checked)
{
    // Announcing first makes the row one the views know. Otherwise index() would give an invalid
    // index for a row at or past `announced`.
    AnnouncePending();
    entries[static_cast<std::size_t>(row)].checked = checked;
    RowsChanged(row, row, {Qt::CheckStateRole});
}

void ResultListModel::Add(QByteArrayView path, bool sameGroup, std::uint64_t size, const FileIdentity& identity)
{
    Append(path, sameGroup, size, identity);
    AnnounceAdded();
}

void ResultListModel::Append(QByteArrayView path, bool sameGroup, std::uint64_t size, const FileIdentity& identity)
{
    // Any mark made before this append fails CanRewindTo afterwards.
    EndHistory();
    ResultEntry entry;
    entry.path = paths.Add(path);
    entry.identity = identity;
    entry.size = size;
    entry.group = NextGroupNumber(entries, sameGroup);
    // Both numbers start equal. The display column reads groupId, while the background colour and
    // GroupRole read group.
    entry.groupId = entry.group;
    entries.push_back(std::move(entry));
}

void ResultListModel::AnnounceAdded()
{
    if (announcementDelay == 0)
        AnnouncePending();
    else if (!announcer.isActive())
        announcer.start(announcementDelay + Count() / 1000);
}

void ResultListModel::SetAnnouncementDelay(int milliseconds)
{
    // Pending entries are announced and the timer stopped before the new delay applies.
    AnnouncePending();
    announcementDelay = milliseconds;
}

void ResultListModel::AnnouncePending()
{
    announcer.stop();
    if (announced == Count())
        return;
    // For example, with announced 10 and Count 25, rows 10 to 24 are inserted in one notice.
    beginInsertRows(QModelIndex(), announced, Count() - 1);
    announced = Count();
    endInsertRows();
}

void ResultListModel::Clear()
{
    EndHistory();
    // The pending batch is dropped unannounced, because the reset tells views everything anew.
    announcer.stop();
    beginResetModel();
    entries.clear();
    paths.Clear();
    announced = 0;
    endResetModel();
}

void ResultListModel::Sort()
{
    AnnouncePending();
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // order[i] becomes the old index of the entry that goes to row i. The stable sort keeps
    // entries that compare equal in their present order.
    std::stable_sort(order.begin(), order.end(), [this](std::size_t first, std::size_t second) {
        return lstResultsCCompare(entries[first], entries[second]) < 0;
    });
    // An ordered list stays as it is; one that moves can no longer be put
    // back by positions.
    if (std::is_sorted(order.begin(), order.end()))
        return;
    // Reached only when entries move, since an identity order returned above with the history
    // intact.
    EndHistory();

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newRow(entries.size());
    // Inverts order. For example, order {2,0,1} gives newRow {1,2,0}, so old row 0 is now row 1.
    for (std::size_t i = 0; i < order.size(); ++i)
        newRow[order[i]] = static_cast<int>(i);
    PermuteInPlace(entries, order);
    // The persistent indexes still carry their old rows, because they are only remapped below,
    // after the entries have moved.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRow[static_cast<std::size_t>(old.row())], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ResultListModel::RemoveEntry(int row)
{
    AnnouncePending();
    beginRemoveRows(QModelIndex(), row, row);
    // The entry moves into the edit together with its row, so UndoEdit can put it back. Without
    // history it is simply erased.
    if (ListEdit* edit = NewEdit())
        edit->removed.emplace_back(static_cast<std::size_t>(row), std::move(entries[static_cast<std::size_t>(row)]));
    entries.erase(entries.begin() + row);
    // The row was announced by the call above, so `announced` falls together with Count.
    --announced;
    endRemoveRows();
    ReleaseRemovedPaths();
}

void ResultListModel::ShiftGroupNumbers(int position)
{
    AnnouncePending();
    if (ListEdit* edit = NewEdit())
        edit->raises.emplace_back(static_cast<std::size_t>(position), 1);
    ::ShiftGroupNumbers(entries, static_cast<std::size_t>(position));
    // Every row from position down changes its number and therefore its colour.
    RowsChanged(position, Count() - 1, {Qt::BackgroundRole, GroupRole});
}

bool ResultListModel::DropOrphanOfGroup(std::uint32_t group)
{
    AnnouncePending();
    const std::optional<std::size_t> orphan = FindOrphanOfGroup(entries, group);
    if (!orphan)
        return false;
    const int row = static_cast<int>(*orphan);
    // Removal comes first, so the shift starts at the row that now holds the entry after the
    // orphan.
    RemoveEntry(row);
    ShiftGroupNumbers(row);
    return true;
}

void ResultListModel::CheckGroupAround(int row, bool withRow)
{
    AnnouncePending();
    const GroupRun run = GroupRunAround(entries, static_cast<std::size_t>(row));
    for (std::size_t i = run.first; i < run.end; ++i) {
        if (withRow || i != static_cast<std::size_t>(row))
            entries[i].checked = true;
    }
    RowsChanged(static_cast<int>(run.first), static_cast<int>(run.end) - 1, {Qt::CheckStateRole});
}

void ResultListModel::SelectCopies(const KeepChoice& choice)
{
    AnnouncePending();
    ::SelectCopies(entries, choice);
    RowsChanged(0, Count() - 1, {Qt::CheckStateRole});
}

void ResultListModel::ClearChecks()
{
    AnnouncePending();
    for (ResultEntry& entry : entries)
        entry.checked = false;
    RowsChanged(0, Count() - 1, {Qt::CheckStateRole});
}

Survivors ResultListModel::PruneSingletons()
{
    AnnouncePending();
    beginResetModel();
    Survivors survivors = ::PruneSingletons(entries, NewEdit());
    announced = Count();
    endResetModel();
    ReleaseRemovedPaths();
    return survivors;
}

Survivors ResultListModel::RemoveChecked(bool pruneAfter, const std::function<void(int)>& progress)
{
    AnnouncePending();
    // The predicate accepts every entry it is asked about.
    return RemoveMarked(DecideCheckedRemovals(entries, [](std::size_t) { return true; }, progress), pruneAfter);
}

Survivors ResultListModel::RemoveMarked(const std::vector<bool>& leaving, bool pruneAfter)
{
    AnnouncePending();
    const std::size_t before = entries.size();
    // With nothing marked, the identity list is returned. For example, 4 entries give {0,1,2,3}.
    if (std::find(leaving.begin(), leaving.end(), true) == leaving.end()) {
        // Nothing goes: leave the view and its selection alone.
        Survivors all(before);
        std::iota(all.begin(), all.end(), std::size_t{0});
        return all;
    }
    beginResetModel();
    Survivors survivors = ::RemoveMarked(entries, leaving, NewEdit());
    if (pruneAfter && survivors.size() < before)
        survivors = ComposeSurvivors(survivors, ::PruneSingletons(entries, NewEdit()));
    announced = Count();
    endResetModel();
    ReleaseRemovedPaths();
    return survivors;
}

ResultListModel::HistoryMark ResultListModel::MarkHistory()
{
    keepingHistory = true;
    return HistoryMark{historyEpoch, history.size()};
}

bool ResultListModel::CanRewindTo(const HistoryMark& mark) const
{
    // A mark from an earlier epoch, or one beyond the edits now held, is refused.
    return keepingHistory && mark.epoch == historyEpoch && mark.edits <= history.size();
}

void ResultListModel::RewindTo(const HistoryMark& mark)
{
    if (!CanRewindTo(mark))
        return;
    AnnouncePending();
    beginResetModel();
    while (history.size() > mark.edits) {
        UndoEdit(entries, std::move(history.back()));
        history.pop_back();
    }
    // Restored entries count as announced, since the reset covers them.
    announced = Count();
    endResetModel();
}

void ResultListModel::ForgetHistory()
{
    keepingHistory = false;
    history.clear();
    // Frees the vector's storage, not just its elements.
    history.shrink_to_fit();
}

ListEdit* ResultListModel::NewEdit()
{
    if (!keepingHistory)
        return nullptr;
    // The pointer lives in history, so it must be used before the next NewEdit, which can
    // reallocate the vector.
    return &history.emplace_back();
}

void ResultListModel::EndHistory()
{
    if (!keepingHistory && history.empty())
        return;
    // The bump makes every earlier mark fail CanRewindTo.
    ++historyEpoch;
    ForgetHistory();
}

void ResultListModel::ReleaseRemovedPaths()
{
    // While history is kept, removed paths may come back. For example, 300 stored paths for 100
    // entries exceeds 200 and triggers a rebuild.
    if (keepingHistory || paths.Count() <= 2 * entries.size())
        return;
    PathStore listed;
    for (ResultEntry& entry : entries)
        entry.path = listed.Add(entry.path);
    paths = std::move(listed);
}
