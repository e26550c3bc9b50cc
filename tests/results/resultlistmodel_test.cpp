/*
 * Checks ResultListModel as the results window uses it. It covers group numbering as entries are
 * published with a same-group flag, size and path texts, ordering by size then group, alternating
 * row colours, check boxes, and signal consistency under QAbstractItemModelTester. Entry and Count
 * read the stored list, while rowCount is what views have been told; the two differ while
 * announcements are held back. Later tests mark the history, undo removals with RewindTo, and
 * check that entries' paths survive thousands of removals, clears and refills.
 */
#include "results/resultlistmodel.h"
#include "tests/results/list_rows.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr std::uint64_t GiB = 1024ull * 1024 * 1024;

// A set sameGroup joins the entry to the group of the one before it; a cleared one starts the next
// group.
struct Published {
    const char* path;
    bool sameGroup;
    std::uint64_t size;
};

// Adds the entries in the given order, as a scan would publish them.
void Publish(ResultListModel& model, const std::vector<Published>& entries)
{
    for (const Published& entry : entries)
        model.Add(entry.path, entry.sameGroup, entry.size);
}

// Reads stored entries through Count and Entry, so held-back entries are included.
std::vector<std::string> Paths(const ResultListModel& model)
{
    std::vector<std::string> paths;
    for (int row = 0; row < model.Count(); ++row)
        paths.push_back(std::string(model.Entry(row).path));
    return paths;
}

QString Text(const ResultListModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

struct NumberingCase {
    const char* what;
    std::vector<bool> sameGroup;
    std::vector<std::uint32_t> groups;
};

// A cleared flag starts a group one higher than the last, and a set flag keeps the last number.
// The first entry is group 1 even when flagged as continuing, and every new entry starts
// unchecked.
TEST(ResultListModel, NumbersGroupsInPublicationOrder)
{
    const NumberingCase cases[] = {
        {"two pairs", {false, true, false, true}, {1, 1, 2, 2}},
        {"five empty files", {false, false, false, false, false}, {1, 2, 3, 4, 5}},
        {"first entry flagged as continuing", {true, true, false}, {1, 1, 2}},
        {"a group of three between pairs", {false, true, false, true, true, false, true}, {1, 1, 2, 2, 2, 3, 3}},
    };
    for (const NumberingCase& c : cases) {
        ResultListModel model(true);
        for (const bool same : c.sameGroup)
            model.Add("/f", same, 1);
        ASSERT_EQ(model.Count(), static_cast<int>(c.groups.size())) << c.what;
        for (int row = 0; row < model.Count(); ++row) {
            EXPECT_EQ(model.Entry(row).group, c.groups[static_cast<std::size_t>(row)]) << c.what << " row " << row;
            EXPECT_EQ(Text(model, row, ResultListModel::GroupIdColumn), QString::number(c.groups[static_cast<std::size_t>(row)]));
            EXPECT_FALSE(model.Entry(row).checked);
        }
    }
}

TEST(ResultListModel, ShowsTheShortSizeTextAndKeepsTheFullSize)
{
    ResultListModel model(true);
    Publish(model, {{"/a", false, 1023}, {"/b", false, 1024}, {"/c", false, 1536}, {"/d", false, 1048575},
                    {"/e", false, 1048576}, {"/f", false, 1572864}, {"/g", false, 5 * GiB}});
    // Below 1024 the text is the bare byte count, and below 1048576 it is kilobytes with two
    // decimals, so 1048575 rounds up to 1024.00 Kb. From there it is megabytes, even for 5 GiB,
    // which shows as 5120.00 Mb.
    const char* texts[] = {"1023", "1.00 Kb", "1.50 Kb", "1024.00 Kb", "1.00 Mb", "1.50 Mb", "5120.00 Mb"};
    for (int row = 0; row < model.Count(); ++row)
        EXPECT_EQ(Text(model, row, ResultListModel::FileSizeColumn), QString::fromLatin1(texts[row]));
    // SizeRole gives the full 64-bit byte count behind the short text.
    EXPECT_EQ(model.data(model.index(6, 0), ResultListModel::SizeRole).toULongLong(), 5 * GiB);
}

TEST(ResultListModel, KeepsThePathBytesAndShowsThemDecoded)
{
    ResultListModel model(true);
    const QByteArray latin1Name("/photos/\xe9t\xe9.jpg");  // not valid UTF-8
    model.Add(latin1Name, false, 10);
    model.Add("/photos/\xc3\xa9t\xc3\xa9.jpg", true, 10);
    EXPECT_EQ(model.data(model.index(0, 0), ResultListModel::PathRole).toByteArray(), latin1Name);
    EXPECT_EQ(model.Entry(0).path, latin1Name);
    // Only the valid prefix of the undecodable name is pinned; the UTF-8 name has an exact decoded
    // text.
    EXPECT_TRUE(Text(model, 0, 0).startsWith(QStringLiteral("/photos/")));
    EXPECT_EQ(Text(model, 1, 0), QStringLiteral("/photos/\u00e9t\u00e9.jpg"));
}

struct OrderCase {
    const char* what;
    std::vector<Published> published;
    std::vector<std::string> sorted;
};

TEST(ResultListModel, SortPutsLargerFilesAndHigherGroupsFirst)
{
    // Larger sizes come first. Among equal sizes the higher group number comes first, and each
    // group's entries stay together in publication order.
    const OrderCase cases[] = {
        {"groups published by rising size",
         {{"A1", false, 100}, {"A2", true, 100}, {"B1", false, 200}, {"B2", true, 200}},
         {"B1", "B2", "A1", "A2"}},
        {"two groups of one size",
         {{"A1", false, 100}, {"A2", true, 100}, {"B1", false, 100}, {"B2", true, 100}, {"B3", true, 100}},
         {"B1", "B2", "B3", "A1", "A2"}},
        {"three groups of one size",
         {{"A1", false, 7}, {"A2", true, 7}, {"B1", false, 7}, {"B2", true, 7}, {"C1", false, 7}, {"C2", true, 7}},
         {"C1", "C2", "B1", "B2", "A1", "A2"}},
        {"sizes from 2 GiB up",
         {{"small1", false, 4096}, {"small2", true, 4096}, {"two1", false, 2 * GiB}, {"two2", true, 2 * GiB},
          {"three1", false, 3 * GiB}, {"three2", true, 3 * GiB}, {"five1", false, 5 * GiB}, {"five2", true, 5 * GiB}},
         {"five1", "five2", "three1", "three2", "two1", "two2", "small1", "small2"}},
        {"3 GiB above 2 GiB whatever the order of publication",
         {{"three1", false, 3 * GiB}, {"three2", true, 3 * GiB}, {"two1", false, 2 * GiB}, {"two2", true, 2 * GiB},
          {"one1", false, GiB + 1}, {"one2", true, GiB + 1}},
         {"three1", "three2", "two1", "two2", "one1", "one2"}},
    };
    for (const OrderCase& c : cases) {
        ResultListModel model(true);
        Publish(model, c.published);
        model.Sort();
        EXPECT_EQ(Paths(model), c.sorted) << c.what;
        // A second header click gives the same order.
        model.Sort();
        EXPECT_EQ(Paths(model), c.sorted) << c.what << ", sorted again";
    }
}

TEST(ResultListModel, SortCarriesTheSelectionWithItsEntry)
{
    ResultListModel model(true);
    Publish(model, {{"A1", false, 100}, {"A2", true, 100}, {"B1", false, 200}, {"B2", true, 200}});
    // Row 1, column 1 is A2's size cell; the persistent index can only follow A2 to row 3 if Sort
    // updates the model's persistent indexes as it moves rows.
    const QPersistentModelIndex selected(model.index(1, 1));
    model.Sort();
    ASSERT_TRUE(selected.isValid());
    EXPECT_EQ(selected.row(), 3);
    EXPECT_EQ(selected.column(), 1);
    EXPECT_EQ(model.data(selected, ResultListModel::PathRole).toByteArray(), QByteArray("A2"));
}

// Colours and "Group Id" texts of a sorted list of four pairs, after the
// given entries are checked and removed.
struct ColourCase {
    const char* what;
    std::vector<int> removed;
    std::vector<QString> groupIds;
    std::vector<QColor> colours;
};

TEST(ResultListModel, ColoursStillAlternateAfterAGroupDisappears)
{
    const QColor white(255, 255, 255);
    const QColor green(189, 255, 187);
    // Colours go by each group's place from the top, green first, while the Group Id texts keep
    // the published numbers. Once group 3 leaves, group 2 moves up and turns green, yet its text
    // still reads 2.
    const ColourCase cases[] = {
        {"nothing removed", {}, {"4", "4", "3", "3", "2", "2", "1", "1"},
         {green, green, white, white, green, green, white, white}},
        {"second group", {2, 3}, {"4", "4", "2", "2", "1", "1"}, {green, green, white, white, green, green}},
        {"first group", {0, 1}, {"3", "3", "2", "2", "1", "1"}, {white, white, green, green, white, white}},
        {"one of a pair, pruned after", {5}, {"4", "4", "3", "3", "1", "1"}, {green, green, white, white, green, green}},
    };
    for (const ColourCase& c : cases) {
        ResultListModel model(true);
        // Each size gets its own pair, numbered 1 to 4 by publication, so sorting puts group 4 on
        // top.
        for (std::uint64_t size = 1; size <= 4; ++size)
            Publish(model, {{"x", false, size}, {"y", true, size}});
        model.Sort();
        for (const int row : c.removed)
            model.SetChecked(row, true);
        // Passing true also drops any entry the removal leaves alone, as the last case shows:
        // removing row 5 takes its partner in group 2 with it.
        model.RemoveChecked(true, nullptr);
        ASSERT_EQ(model.Count(), static_cast<int>(c.colours.size())) << c.what;
        for (int row = 0; row < model.Count(); ++row) {
            const auto i = static_cast<std::size_t>(row);
            EXPECT_EQ(Text(model, row, ResultListModel::GroupIdColumn), c.groupIds[i]) << c.what << " row " << row;
            EXPECT_EQ(model.data(model.index(row, 1), Qt::BackgroundRole).value<QColor>(), c.colours[i])
                << c.what << " row " << row;
        }
    }
}

TEST(ResultListModel, TheEmptyFilesListHasNoRowColours)
{
    // Built with false, the model gives no background colour, unlike the lists built with true.
    ResultListModel model(false);
    Publish(model, {{"/e1", false, 0}, {"/e2", false, 0}});
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::BackgroundRole).isValid());
}

TEST(ResultListModel, OnlyTheFileNameColumnHasACheckBox)
{
    ResultListModel model(true);
    Publish(model, {{"/a", false, 5}, {"/b", true, 5}});
    EXPECT_TRUE(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 1)) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // setData accepts a check state only in the file-name column.
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_FALSE(model.setData(model.index(1, 2), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("File Name"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("File Size"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Group Id"));
}

TEST(ResultListModel, EverySingleStepKeepsTheModelConsistent)
{
    ResultListModel model(true);
    // Fatal mode stops the test at the first signal or state the tester finds inconsistent.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (std::uint64_t size = 1; size <= 5; ++size)
        Publish(model, {{"x", false, size}, {"y", true, size}, {"z", size % 2 == 0, size}});
    model.Sort();

    // Remove the second entry of the top pair, then its orphan.
    const std::uint32_t group = model.Entry(1).group;
    model.RemoveEntry(1);
    EXPECT_TRUE(model.DropOrphanOfGroup(group));
    // The orphan is gone, so a second call finds nothing to drop.
    EXPECT_FALSE(model.DropOrphanOfGroup(group));
    model.CheckGroupAround(2, false);
    model.RemoveChecked(true, nullptr);
    model.PruneSingletons();
    model.Clear();
    EXPECT_EQ(model.Count(), 0);
}

TEST(ResultListModel, HeldBackEntriesAreAnnouncedBeforeAnyOtherChange)
{
    ResultListModel model(true);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // With a long delay, added entries are stored but views are not told: Count is four while
    // rowCount is zero.
    model.SetAnnouncementDelay(60'000);
    Publish(model, {{"a", false, 1}, {"b", true, 1}, {"c", false, 2}, {"d", true, 2}});
    EXPECT_EQ(model.Count(), 4);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(inserted.count(), 0);

    model.RemoveEntry(3);  // one announcement of all four, then the removal
    ASSERT_EQ(inserted.count(), 1);
    // The arguments of rowsInserted are parent, first and last, so this one signal covers rows 0
    // to 3.
    EXPECT_EQ(inserted[0][1].toInt(), 0);
    EXPECT_EQ(inserted[0][2].toInt(), 3);
    EXPECT_EQ(model.rowCount(), 3);

    model.Add("e", false, 3);
    // Dropping the delay to zero announces the held-back entry at once, and later additions are
    // announced as they come.
    model.SetAnnouncementDelay(0);
    EXPECT_EQ(model.rowCount(), 4);
    model.Add("f", true, 3);
    EXPECT_EQ(model.rowCount(), 5);
}

}  // namespace

namespace {

// (path, group, checked) of each entry, in order.
std::vector<std::tuple<std::string, std::uint32_t, bool>> Whole(const ResultListModel& model)
{
    std::vector<std::tuple<std::string, std::uint32_t, bool>> whole;
    for (int row = 0; row < model.Count(); ++row)
        whole.emplace_back(std::string(model.Entry(row).path), model.Entry(row).group, model.Entry(row).checked);
    return whole;
}

// Three pairs and a group of three, ordered as a finished scan leaves them:
// /a 4 4 | /b 3 3 3 | /c 2 2 | /d 1 1.
void PublishSortedGroups(ResultListModel& model)
{
    Publish(model, {{"/d1", false, 10}, {"/d2", true, 10}, {"/c1", false, 20}, {"/c2", true, 20},
                    {"/b1", false, 30}, {"/b2", true, 30}, {"/b3", true, 30}, {"/a1", false, 40},
                    {"/a2", true, 40}});
    model.Sort();
}

TEST(ResultListModel, RewindingPutsBackEveryRemovalAndRenumberingSinceTheMark)
{
    ResultListModel model(true);
    // Warning mode reports inconsistencies without stopping, so the comparison below still runs.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    PublishSortedGroups(model);
    // Row 3 is /b2, ticked before the mark, so rewinding must bring it back ticked.
    model.SetChecked(3, true);
    const auto before = Whole(model);
    const ResultListModel::HistoryMark mark = model.MarkHistory();

    model.RemoveEntry(0);  // /a1: its pair partner becomes an orphan
    model.DropOrphanOfGroup(4);
    // After /a1 and /a2 leave, row 0 is /b1; this tick comes after the mark.
    model.SetChecked(0, true);
    std::vector<bool> leaving(static_cast<std::size_t>(model.Count()), false);
    // The list is now /b1 /b2 /b3 /c1 /c2 /d1 /d2, so rows 3 and 4 are the /c pair.
    leaving[3] = leaving[4] = true;  // the /c pair
    model.RemoveMarked(leaving, true);
    model.PruneSingletons();
    ASSERT_NE(Whole(model), before);

    ASSERT_TRUE(model.CanRewindTo(mark));
    model.RewindTo(mark);
    // The ticks of entries that stayed are theirs now; those that left come
    // back with the ticks they had.
    auto expected = before;
    // Index 2 is /b1, which stayed and keeps the tick given after the mark.
    std::get<2>(expected[2]) = true;
    EXPECT_EQ(Whole(model), expected);
    // Every restored entry has been announced to views.
    EXPECT_EQ(model.rowCount(), model.Count());
}

TEST(ResultListModel, OnlyChangesThatKeepPositionsLetAMarkBeRewoundTo)
{
    struct Case {
        const char* what;
        std::function<void(ResultListModel&)> change;
        bool rewindable;
    };
    // Ticks, and sorting a list already in order, move no entry, so the mark holds; emptying,
    // adding and forgetting end it.
    const Case cases[] = {
        {"ticks", [](ResultListModel& m) { m.SetChecked(1, true); }, true},
        {"ordering an ordered list", [](ResultListModel& m) { m.Sort(); }, true},
        {"emptying", [](ResultListModel& m) { m.Clear(); }, false},
        {"adding", [](ResultListModel& m) { m.Add("/e1", false, 50); }, false},
        {"forgetting", [](ResultListModel& m) { m.ForgetHistory(); }, false},
    };
    for (const Case& c : cases) {
        ResultListModel model(true);
        PublishSortedGroups(model);
        const ResultListModel::HistoryMark mark = model.MarkHistory();
        model.RemoveEntry(2);
        c.change(model);
        EXPECT_EQ(model.CanRewindTo(mark), c.rewindable) << c.what;
    }

    // A list published unordered moves when it is ordered: the history ends.
    ResultListModel unordered(true);
    // Published by rising size, so sorting moves the /a pair above the /d pair.
    Publish(unordered, {{"/d1", false, 10}, {"/d2", true, 10}, {"/a1", false, 40}, {"/a2", true, 40}});
    const ResultListModel::HistoryMark mark = unordered.MarkHistory();
    unordered.Sort();
    EXPECT_FALSE(unordered.CanRewindTo(mark));
}

}  // namespace

namespace {

// count pairs "/p<n>-1", "/p<n>-2", numbered from 1 and ordered as a scan
// leaves them; the paths are long enough that a few thousand fill several
// of the list's blocks of path bytes.
std::vector<std::string> PublishPairs(ResultListModel& model, int count)
{
    std::vector<std::string> paths;
    const std::string folder = "/a/folder/deep/enough/to/make/the/paths/long/";
    for (int n = 0; n < count; ++n) {
        for (const char* member : {"-1", "-2"}) {
            paths.push_back(folder + "p" + std::to_string(n) + member);
            // The second of each pair joins the first's group. All sizes are equal, so the numbers
            // run from 1 to the pair count in publication order.
            model.Add(QByteArray::fromStdString(paths.back()), member[1] == '2', 10);
        }
    }
    return paths;
}

// The paths of the listed entries survive however many entries leave, the
// list giving the bytes of those gone back as it goes: in bulk, one at a
// time, and when emptied and filled again.
TEST(ResultListModel, EveryListedPathSurvivesTheRemovalsAroundIt)
{
    struct Case {
        const char* what;
        std::function<void(ResultListModel&)> remove;
        // Which of the published pairs are left.
        std::function<bool(int pair)> kept;
    };
    // Ticks both entries of each pair whose index is not a multiple of everyNth, so with 5 the
    // pairs 0, 5, 10 and so on stay.
    const auto tickAllBut = [](ResultListModel& model, int everyNth) {
        for (int row = 0; row < model.Count(); ++row)
            model.SetChecked(row, row / 2 % everyNth != 0);
    };
    const Case cases[] = {
        {"the checked, then the groups left alone",
         [&](ResultListModel& m) {
             tickAllBut(m, 5);
             m.RemoveChecked(true, nullptr);
         },
         [](int pair) { return pair % 5 == 0; }},
        {"one of each pair, then the orphans",
         [](ResultListModel& m) {
             for (int row = 0; row < m.Count(); ++row)
                 m.SetChecked(row, row % 2 == 1);
             // False keeps the first entry of each pair, left alone, for PruneSingletons to drop.
             m.RemoveChecked(false, nullptr);
             m.PruneSingletons();
         },
         [](int) { return false; }},
        {"marked pairs",
         [](ResultListModel& m) {
             std::vector<bool> leaving(static_cast<std::size_t>(m.Count()));
             for (std::size_t row = 0; row < leaving.size(); ++row)
                 leaving[row] = row / 2 % 7 != 3;
             m.RemoveMarked(leaving, true);
         },
         [](int pair) { return pair % 7 == 3; }},
        {"one entry at a time from the top",
         [](ResultListModel& m) {
             while (m.Count() > 20) {
                 m.RemoveEntry(0);
                 // After the top entry leaves, its partner is alone at row 0, so dropping the
                 // orphan of row 0's group takes it. Each pass removes one pair until ten pairs
                 // remain.
                 m.DropOrphanOfGroup(m.Entry(0).group);
             }
         },
         [](int pair) { return pair >= 2990; }},
    };
    for (const Case& c : cases) {
        ResultListModel model(true);
        // The second round refills a cleared model, so it works on storage given back by the first
        // round.
        for (int round = 0; round < 2; ++round) {
            model.Clear();
            const std::vector<std::string> published = PublishPairs(model, 3000);
            c.remove(model);
            std::vector<std::string> expected;
            for (std::size_t i = 0; i < published.size(); ++i) {
                if (c.kept(static_cast<int>(i / 2)))
                    expected.push_back(published[i]);
            }
            EXPECT_EQ(Paths(model), expected) << c.what << ", round " << round;
        }
    }
}

// While a removal may still be undone, the paths of the entries that left
// stay where they are: rewinding brings every entry back with its path.
TEST(ResultListModel, RewindingAfterRemovingNearlyAllGivesBackEveryPath)
{
    ResultListModel model(true);
    PublishPairs(model, 3000);
    const std::vector<std::string> before = Paths(model);
    const ResultListModel::HistoryMark mark = model.MarkHistory();
    for (int row = 0; row < model.Count(); ++row)
        model.SetChecked(row, row > 1);
    model.RemoveChecked(true, nullptr);
    model.RemoveEntry(0);
    model.RemoveEntry(0);
    ASSERT_EQ(model.Count(), 0);

    // All 6000 paths must come back, though every entry was removed.
    model.RewindTo(mark);
    EXPECT_EQ(Paths(model), before);
    model.ForgetHistory();
    // The rewound entries brought their ticks back, so this removes all but the first pair again,
    // now with no history to undo it.
    model.RemoveChecked(true, nullptr);
    EXPECT_EQ(Paths(model), std::vector<std::string>(before.begin(), before.begin() + 2));
}

}  // namespace
