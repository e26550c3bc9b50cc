// The Locations page: which folders may be listed together.
#include "tests/wizard/wizard_window.h"

#include "wizard/sourcesframe.h"

#include <QListWidget>
#include <QTest>

namespace {

// Tests of the Locations page, mostly driven by a table. Each OverlapCase is replayed on an
// emptied list: its folders are listed, its answers are queued, and its chosen folder is added.
// Then the resulting list and the boxes shown are compared with the case. Two further tests cover
// a cancelled folder browser and the Remove button.
struct Shown {
    std::string caption;
    std::string text;
};

// listed is the list before the add, answers are consumed in the order the questions come, and
// after and boxes are what must result.
struct OverlapCase {
    const char* name;
    std::vector<std::string> listed;
    std::string chosen;
    std::vector<int> answers;
    std::vector<std::string> after;
    std::vector<Shown> boxes;
};

const std::string Listed = "This location is already listed.";

// Asked once for each listed subfolder of the chosen folder. In "parent over two, Yes No", Photos
// goes, Music stays, and /data is never added.
std::string SubfolderQuestion(const std::string& path)
{
    return "To add this location it is necessary to remove its subdirectory:\n" + path
        + "\n\n Do you want to remove this subdirectory from the list?";
}

// Shown when a listed folder already holds the chosen one, so the list does not change.
std::string ParentRefusal(const std::string& path)
{
    return "Cannot add this location, becuase its parent directory (\"" + path + "\") is already listed.";
}

// Folders are compared whole and with letter case. So /data/Data and /data/Database never hold
// each other, and a new parent goes to the end after unrelated folders such as /other.
const OverlapCase OverlapCases[] = {
    {"new folder", {"/data/Photos"}, "/data/Music", {}, {"/data/Photos", "/data/Music"}, {}},
    {"same folder", {"/data/Photos"}, "/data/Photos", {}, {"/data/Photos"}, {{"Information", Listed}}},
    {"same folder with a slash", {"/data/Photos"}, "/data/Photos/", {}, {"/data/Photos"}, {{"Information", Listed}}},
    {"letter case differs", {"/data/Photos"}, "/data/photos", {}, {"/data/Photos", "/data/photos"}, {}},
    {"parent over two, Yes Yes",
     {"/data/Photos", "/other", "/data/Music"},
     "/data",
     {IDYES, IDYES},
     {"/other", "/data"},
     {{"Samefold", SubfolderQuestion("/data/Photos")}, {"Samefold", SubfolderQuestion("/data/Music")}}},
    {"parent over two, Yes No",
     {"/data/Photos", "/data/Music"},
     "/data",
     {IDYES, IDNO},
     {"/data/Music"},
     {{"Samefold", SubfolderQuestion("/data/Photos")}, {"Samefold", SubfolderQuestion("/data/Music")}}},
    {"child under a listed parent",
     {"/data"},
     "/data/Photos/2024",
     {},
     {"/data"},
     {{"Samefold", ParentRefusal("/data")}}},
    {"a longer name is no child", {"/data/Data"}, "/data/Database", {}, {"/data/Data", "/data/Database"}, {}},
    {"a shorter name is no parent", {"/data/Database"}, "/data/Data", {}, {"/data/Database", "/data/Data"}, {}},
    {"the root holds everything", {"/"}, "/home", {}, {"/"}, {{"Samefold", ParentRefusal("/")}}},
    {"the root over a folder", {"/home"}, "/", {IDYES}, {"/"}, {{"Samefold", SubfolderQuestion("/home")}}},
    {"a name that is not UTF-8", {}, "/data/caf\xe9", {}, {"/data/caf\xe9"}, {}},
};

class LocationsTest : public WizardTest {
protected:
    // The list only exists from step 2, so each test starts there.
    LocationsTest() { Click("cmdNext"); }

    TframeSources& sources() { return wizard.frameSources(); }
    QListWidget* list() { return Control<QListWidget>("lstbLocations"); }
};

TEST_F(LocationsTest, ANewFolderIsRefusedListedOrMakesRoomAsTheRulesSay)
{
    for (const OverlapCase& test : OverlapCases) {
        SCOPED_TRACE(test.name);
        // Items are taken and deleted directly, so each case starts empty without passing through
        // the Remove button or its questions.
        while (list()->count() > 0)
            delete list()->takeItem(0);
        for (const std::string& folder : test.listed)
            AddLocation(folder);
        ASSERT_EQ(sources().Locations(), test.listed);
        const std::size_t before = boxes.Boxes().size();
        // Answers are queued before the add, because the questions are asked while the add runs.
        for (int answer : test.answers)
            boxes.Answer(answer);

        AddLocation(test.chosen);

        EXPECT_EQ(sources().Locations(), test.after);
        const std::vector<RecordedBox> shown = boxes.Boxes();
        // Boxes from earlier cases stay recorded, so only those since before are compared.
        ASSERT_EQ(shown.size() - before, test.boxes.size());
        for (std::size_t i = 0; i < test.boxes.size(); ++i) {
            EXPECT_EQ(shown[before + i].caption, test.boxes[i].caption);
            EXPECT_EQ(shown[before + i].text, test.boxes[i].text);
        }
    }
}

TEST_F(LocationsTest, TheBrowserIsAskedForAFolderAndCancelAddsNothing)
{
    // No folder is returned, as when the browser is cancelled.
    boxes.ChooseFolder(std::nullopt);
    Click("cmdAddLocation");
    EXPECT_EQ(sources().Count(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    ASSERT_EQ(boxes.Browsers().size(), 1u);
    EXPECT_EQ(boxes.Browsers()[0].title, "Select drive");
    EXPECT_EQ(boxes.Browsers()[0].flags & 0x1041u, 0x1041u);
}

TEST_F(LocationsTest, RemoveTakesOnlyTheSelectedFolderAndLeavesNothingSelected)
{
    for (const char* folder : {"/a", "/b", "/c"})
        AddLocation(folder);
    QAbstractButton* remove = Button("cmdRemoveFromLocations");
    EXPECT_EQ(remove->text().toStdString(), "Remove ");
    EXPECT_FALSE(remove->isEnabled());

    // Clicking the item's centre in the viewport selects it as a person would, which is what
    // enables Remove.
    const QRect middle = list()->visualItemRect(list()->item(1));
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, middle.center());
    EXPECT_TRUE(remove->isEnabled());
    Click("cmdRemoveFromLocations");
    EXPECT_EQ(sources().Locations(), (std::vector<std::string>{"/a", "/c"}));
    EXPECT_TRUE(list()->selectedItems().isEmpty());
    EXPECT_FALSE(remove->isEnabled());

    // A second press has nothing to remove.
    Click("cmdRemoveFromLocations");
    // With nothing selected after the first removal, the press leaves both remaining folders.
    EXPECT_EQ(sources().Count(), 2);
}

}  // namespace
