// The model behind one results list: its entries in list order, three
// columns ("File Name", "File Size", "Group Id"), a check box per entry.
// Adding never re-orders; the order changes only through Sort.
//
// Entries added one at a time can reach the views in batches (see
// SetAnnouncementDelay): a shown list view lays itself out and repaints after
// every announcement, which would cost milliseconds per published entry.
// Count() and Entry() always cover every entry; the rows views see are the
// announced ones, and every change other than Add announces the rest first.
#pragma once

#include "results/copyselection.h"
#include "results/groupsteps.h"
#include "results/pathstore.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <cstdint>
#include <functional>

class ResultListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { FileNameColumn, FileSizeColumn, GroupIdColumn, ColumnCount };
    enum Role {
        PathRole = Qt::UserRole + 1,  // QByteArray: the exact path bytes
        GroupRole,  // uint: the group number
        SizeRole,  // qulonglong: the size in bytes
    };

    // coloured: rows take their group's colour (the identical-files list).
    explicit ResultListModel(bool coloured, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Every entry, announced or not.
    int Count() const { return static_cast<int>(entries.size()); }
    const ResultEntry& Entry(int row) const { return entries[static_cast<std::size_t>(row)]; }
    const ResultEntries& Entries() const { return entries; }
    void SetChecked(int row, bool checked);

    // Appends an entry numbered after the last one (see NextGroupNumber),
    // unchecked, its "Group Id" text written now, and announces it as the
    // announcement delay says. O(1) amortised, plus the path's length.
    void Add(QByteArrayView path, bool sameGroup, std::uint64_t size, const FileIdentity& identity = {});
    // Add without the announcement, for many entries in a row; AnnounceAdded
    // then announces them together.
    void Append(QByteArrayView path, bool sameGroup, std::uint64_t size, const FileIdentity& identity = {});
    void AnnounceAdded();
    void Clear();

    // 0 (the start): every added entry is announced at once. Otherwise
    // added entries are announced together, that many milliseconds after
    // the first of them, and a millisecond later for every thousand entries
    // the list holds: a view lays out all its rows at each announcement, so
    // a long list is told less often and its cost per entry stays flat.
    void SetAnnouncementDelay(int milliseconds);
    void AnnouncePending();

    // Orders by lstResultsCCompare, keeping each group's entries in their
    // order; the selection follows its entries. O(n log n).
    void Sort();

    // Single steps; O(n) each.
    void RemoveEntry(int row);
    void ShiftGroupNumbers(int position);
    // Removes the only entry left of a group that just lost one, if so, and
    // raises the numbers from where it stood. True when it removed one.
    bool DropOrphanOfGroup(std::uint32_t group);
    // Checks the run of row's group around row; row itself only when withRow.
    void CheckGroupAround(int row, bool withRow);

    // Ticks; one pass and one change notice each. O(n).
    void SelectCopies(const KeepChoice& choice);
    void ClearChecks();

    // Bulk steps: one pass and one reset each, whatever is removed; O(n).
    // They return where each remaining entry stood before.
    Survivors PruneSingletons();
    // Removes the checked entries, then, when pruneAfter and something was
    // removed, the groups left with one entry.
    Survivors RemoveChecked(bool pruneAfter, const std::function<void(int)>& progress);
    // The same for the entries marked leaving (see DecideCheckedRemovals).
    Survivors RemoveMarked(const std::vector<bool>& leaving, bool pruneAfter);

    // The history of removals and renumberings, so that the list can be put
    // back as it stood before a command. It is kept only from the first mark
    // until ForgetHistory: a list nobody will rewind keeps nothing of what it
    // lost. Adding entries, emptying the list and an ordering that moves
    // entries end the history: no mark made before can be rewound to then.
    struct HistoryMark {
        std::uint64_t epoch;
        std::size_t edits;
    };
    // Where the list stands now; the history is kept from here on.
    HistoryMark MarkHistory();
    bool CanRewindTo(const HistoryMark& mark) const;
    // Undoes every removal and renumbering since mark, the latest first:
    // each entry comes back with the number and tick it had when it left,
    // and the entries that stayed get back the numbers they had at mark.
    // One reset. O(n) per step undone.
    void RewindTo(const HistoryMark& mark);
    void ForgetHistory();

private:
    void RowsChanged(int first, int last, const QList<int>& roles);
    // A step's record, when the history is kept; nothing otherwise.
    ListEdit* NewEdit();
    void EndHistory();
    // After removals: once the paths of entries gone outnumber the listed
    // ones and no history can bring them back, the listed paths are copied
    // into a new store and the old one freed. O(n), and at most once per as
    // many removals as entries are left.
    void ReleaseRemovedPaths();

    ResultEntries entries;
    // Every entry's path, and those of removed entries the history holds.
    PathStore paths;
    bool coloured;
    // How many entries, from the top, the views have been told of.
    int announced = 0;
    QTimer announcer;
    int announcementDelay = 0;  // milliseconds
    bool keepingHistory = false;
    std::uint64_t historyEpoch = 0;
    std::vector<ListEdit> history;
};
