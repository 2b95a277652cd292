// The PM list's sort order: the stored text "Field,direction,..." read into
// its pairs and joined back, the dialog's two grids filled from it, the
// moves between and within them, the direction chosen in its cell, and what
// OK, its question and Cancel write and answer.

#include "ModalScript.h"
#include "Prompts.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "workorders/windows/frmSortOrder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <iostream>
#include <memory>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;

namespace {

// Checks the sort order on two levels: the parameterized cases call ParseSortOrder and
// JoinSortOrder directly, while the fixture tests drive a real frmSortOrder against an ini file in
// a temporary folder. A dialog test usually writes a text with store(), loads it with Fill(1),
// works the grids and buttons, then ends with OK and compares stored() and RefreshList(). Two
// pieces of state outlive a single dialog: the global gUserIni path and the single PromptService.
// OK asks a question, so its answer has to be queued before OK is called.
PromptService& prompts() { return PromptService::instance(); }

// Section and key have to be the ones the dialog itself uses: the tests write the text here and
// expect Fill to show it, then expect OK's text under the same pair.
const QString kSection = QStringLiteral("Sort Order");
const QString kKey = QStringLiteral("PM");

// ---- the stored text ----

struct TextCase {
    std::string name;
    QString stored;
    QList<SortOrderField> fields;
    // Differs from stored where reading normalizes the text: "Equipment,ascending," comes back
    // without its last comma, while a field lacking a direction gains one, "Frequency" becoming
    // "Frequency,".
    QString joined; // what OK writes back for those fields
};
// GoogleTest finds this overload by argument type and uses it to show the parameter, so a failing
// case is reported by its name instead of a dump of the struct's bytes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class SortOrderText : public ::testing::TestWithParam<TextCase> {};

TEST_P(SortOrderText, ReadsIntoPairsAndJoinsBack) {
    const TextCase& c = GetParam();
    // Reading and joining are checked separately against the expected fields, so a mistake in one
    // cannot be hidden by the opposite mistake in the other.
    EXPECT_EQ(ParseSortOrder(c.stored), c.fields);
    EXPECT_EQ(JoinSortOrder(c.fields), c.joined);
    // What is written reads back as the same rows.
    EXPECT_EQ(ParseSortOrder(c.joined), c.fields);
}

const SortOrderField kEquipmentUp{QStringLiteral("Equipment"), QStringLiteral("ascending")};
const SortOrderField kDueDown{QStringLiteral("Due Date"), QStringLiteral("descending")};

// The cases mark where the reader stops. A trailing comma with nothing after it starts no new
// field, so "Equipment,ascending," is one pair. A name after the last comma does start one, so
// "Equipment,ascending,Due Date" is two pairs, the second with an empty direction. An empty
// direction in the middle keeps its place; dropping it would shift "Due Date" into the direction
// of "Equipment". Neither names nor directions are checked against a list, as "Colour,sideways"
// shows.
INSTANTIATE_TEST_SUITE_P(Cases, SortOrderText,
                         ::testing::Values(TextCase{"empty", {}, {}, {}},
                                           TextCase{"blanks_only", QStringLiteral("   "), {}, {}},
                                           TextCase{"one_pair",
                                                    QStringLiteral("Due Date,descending"),
                                                    {kDueDown},
                                                    QStringLiteral("Due Date,descending")},
                                           TextCase{"two_pairs",
                                                    QStringLiteral("Equipment,ascending,Due Date,descending"),
                                                    {kEquipmentUp, kDueDown},
                                                    QStringLiteral("Equipment,ascending,Due Date,descending")},
                                           TextCase{"trailing_comma",
                                                    QStringLiteral("Equipment,ascending,"),
                                                    {kEquipmentUp},
                                                    QStringLiteral("Equipment,ascending")},
                                           TextCase{"last_field_without_direction",
                                                    QStringLiteral("Equipment,ascending,Due Date"),
                                                    {kEquipmentUp, {QStringLiteral("Due Date"), {}}},
                                                    QStringLiteral("Equipment,ascending,Due Date,")},
                                           TextCase{"last_direction_trimmed",
                                                    QStringLiteral("Due Date,descending  "),
                                                    {kDueDown},
                                                    QStringLiteral("Due Date,descending")},
                                           TextCase{"empty_direction_between",
                                                    QStringLiteral("Equipment,,Due Date,descending"),
                                                    {{QStringLiteral("Equipment"), {}}, kDueDown},
                                                    QStringLiteral("Equipment,,Due Date,descending")},
                                           TextCase{"unknown_field_kept",
                                                    QStringLiteral("Colour,sideways"),
                                                    {{QStringLiteral("Colour"), QStringLiteral("sideways")}},
                                                    QStringLiteral("Colour,sideways")},
                                           TextCase{"field_alone",
                                                    QStringLiteral("Frequency"),
                                                    {{QStringLiteral("Frequency"), {}}},
                                                    QStringLiteral("Frequency,")}),
                         CaseName());

// ---- the dialog ----

class SortOrderDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets its own folder and so starts without a stored sort order; a test that
        // needs one calls store() before Fill.
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        // The service is shared by the whole process, so answers or records left by an earlier
        // test would otherwise be taken or counted here. TearDown clears it again for whatever
        // test runs next.
        prompts().clear();
        dialog = std::make_unique<frmSortOrder>();
    }
    void TearDown() override { prompts().clear(); }

    // The assertion can stand here because the function returns void. When it fails it leaves only
    // this helper: the failure is recorded, but the calling test runs on.
    static void store(const QString& text) { ASSERT_NE(WriteIni(kSection, kKey, text, gUserIni), 0); }
    static QString stored() { return ReadIni(kSection, kKey, gUserIni); }
    // Looks at the raw file because stored() compares equal to an empty string both for a missing
    // key and for a key with no text. A file that cannot be opened counts as having no key.
    static bool keyPresent() {
        QFile f(gUserIni);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains("PM=");
    }

    // Row 0 holds the headings, so data starts at row 1 and a grid with rows() equal to 1 gives an
    // empty list.
    static QStringList column(const DataGrid* grid, int col) {
        QStringList texts;
        for (int r = 1; r < grid->rows(); ++r)
            texts << grid->textMatrix(r, col);
        return texts;
    }
    QStringList available() const { return column(dialog->vsfSource(), 0); }
    // Puts each row in the form of the stored text, "Due Date,descending", so that a grid can be
    // compared with what was written to the ini.
    QStringList sortRows() const {
        QStringList rows;
        for (int r = 1; r < dialog->vsfTarget()->rows(); ++r)
            rows << dialog->vsfTarget()->textMatrix(r, 0) + QLatin1Char(',') + dialog->vsfTarget()->textMatrix(r, 1);
        return rows;
    }
    // The expected left grid: the offered fields in their own order, less the chosen ones.
    // Matching is exact and case-sensitive, and a name that is not in the list changes nothing.
    QStringList allBut(const QStringList& chosen) const {
        QStringList fields = frmSortOrder::PmFields();
        for (const QString& f : chosen)
            fields.removeAll(f);
        return fields;
    }

    // Declared before the dialog, so it is destroyed after it: the ini file's folder still exists
    // while the dialog is being torn down.
    QTemporaryDir folder;
    std::unique_ptr<frmSortOrder> dialog;
};

// No store() before Fill: the absent key is the case under test. keyPresent() has to be checked
// before the later store(), which would create the key by itself.
TEST_F(SortOrderDialog, AnAbsentKeyOffersEveryFieldAndOkWritesAnEmptyText) {
    dialog->Fill(1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Sort"));
    EXPECT_EQ(dialog->vsfSource()->textMatrix(0, 0), QStringLiteral("Field"));
    EXPECT_EQ(dialog->vsfTarget()->textMatrix(0, 0), QStringLiteral("Field"));
    EXPECT_EQ(dialog->vsfTarget()->textMatrix(0, 1), QStringLiteral("Sort Order"));
    EXPECT_EQ(dialog->vsfTarget()->rows(), 1) << "no sort rows";
    EXPECT_EQ(available(), frmSortOrder::PmFields());
    EXPECT_EQ(available().size(), 10);
    EXPECT_EQ(dialog->vsfSource()->row(), 1) << "the first available field is current";
    EXPECT_TRUE(keyPresent()) << "reading the absent key wrote it back empty";

    // Written behind the open dialog's back, after Fill has read its rows. If OK skipped writing
    // an empty list, this text would survive and the next check would fail.
    store(QStringLiteral("Equipment,ascending"));
    prompts().queueAnswer(MsgResult::No);
    dialog->OK();
    EXPECT_EQ(stored(), QString()) << "the empty choice replaces the one stored";
    EXPECT_FALSE(dialog->RefreshList());
}

TEST_F(SortOrderDialog, AStoredPairOpensAsItsRowAndIsNotOfferedTwice) {
    store(QStringLiteral("Due Date,descending"));
    dialog->Fill(1);
    // The second Fill further down has to replace these rows, not add to them, for its three-row
    // list to match.
    EXPECT_EQ(sortRows(), QStringList{QStringLiteral("Due Date,descending")});
    EXPECT_EQ(available(), allBut({QStringLiteral("Due Date")}));
    EXPECT_EQ(available().size(), 9);
    EXPECT_EQ(dialog->vsfTarget()->row(), 1);

    // A stored field the list does not offer is shown all the same, and an
    // offered field is taken out only when its text matches exactly.
    store(QStringLiteral("Colour,ascending,equipment,descending,Frequency"));
    dialog->Fill(1);
    EXPECT_EQ(sortRows(), (QStringList{QStringLiteral("Colour,ascending"), QStringLiteral("equipment,descending"),
                                       QStringLiteral("Frequency,")}));
    // "equipment" in lower case does not match the offered "Equipment", which therefore stays
    // available although a row of nearly the same name is in the sort. Only "Frequency" is taken
    // out, leaving nine.
    EXPECT_EQ(available(), allBut({QStringLiteral("Frequency")}));
    // OK writes what it read, the missing direction as an empty text.
    prompts().queueAnswer(MsgResult::Yes);
    dialog->OK();
    EXPECT_EQ(stored(), QStringLiteral("Colour,ascending,equipment,descending,Frequency,"));
}

// Runs as one sequence, each step starting from the rows and current row the last one left. The
// ten fields begin with "Cost Center" in row 1, "Due Date" in row 3 and "Equipment" in row 4, and
// end with "PM Priority" in row 10.
TEST_F(SortOrderDialog, FieldsMoveToTheEndOfTheOtherGridAndTheCurrentRowFollows) {
    dialog->Fill(1);
    DataGrid* source = dialog->vsfSource();
    DataGrid* target = dialog->vsfTarget();

    // ">" on "Due Date" (row 3): appended ascending and current; the field
    // after it takes its place.
    source->setRow(3);
    dialog->cmdAddItem()->click();
    EXPECT_EQ(sortRows(), QStringList{QStringLiteral("Due Date,ascending")});
    EXPECT_EQ(target->row(), 1);
    EXPECT_EQ(source->textMatrix(source->row(), 0), QStringLiteral("Equipment"));
    EXPECT_EQ(source->row(), 3);

    // The last available field: the one above becomes current.
    source->setRow(source->rows() - 1);
    // Nine fields are left, so the current row is 9, "PM Priority". Once it is gone, row 9 no
    // longer exists and the selection has to step back to row 8.
    dialog->cmdAddItem()->click();
    EXPECT_EQ(sortRows(), (QStringList{QStringLiteral("Due Date,ascending"), QStringLiteral("PM Priority,ascending")}));
    EXPECT_EQ(target->row(), 2);
    EXPECT_EQ(source->textMatrix(source->row(), 0), QStringLiteral("User Defined (2)"));

    // "<" sends "Due Date" back to the end of the list, not to its old place.
    target->setRow(1);
    // The left grid grows from eight fields to nine and the returned one becomes current in row 9.
    // On the right, "PM Priority" slides up from row 2 to row 1.
    dialog->cmdRemoveItem()->click();
    EXPECT_EQ(available().last(), QStringLiteral("Due Date"));
    EXPECT_EQ(source->row(), source->rows() - 1);
    EXPECT_EQ(sortRows(), QStringList{QStringLiteral("PM Priority,ascending")});
    EXPECT_EQ(target->row(), 1) << "the row that took its place";

    // Removing the last sort row leaves none current; the buttons then do
    // nothing.
    dialog->cmdRemoveItem()->click();
    EXPECT_EQ(target->rows(), 1);
    EXPECT_EQ(target->row(), 0);
    dialog->cmdRemoveItem()->click();
    dialog->cmdUp()->click();
    dialog->cmdDown()->click();
    // All ten fields are back exactly once: the clicks on the empty grid neither lost a field nor
    // added a blank one.
    EXPECT_EQ(available().size(), 10);

    // Double clicks act as the buttons.
    source->setRow(1);
    emit source->dblClick();
    EXPECT_EQ(sortRows(), QStringList{QStringLiteral("Cost Center,ascending")});
    // Needs no setRow first, because the row just added on the right is already the current one.
    emit target->dblClick();
    EXPECT_EQ(target->rows(), 1);
    EXPECT_EQ(available().last(), QStringLiteral("Cost Center"));

    // No current row: nothing moves.
    source->setRow(0);
    // Row 0 is the heading row and stands for no selection. Without a guard, the heading "Field"
    // itself could be moved across as if it were a field.
    dialog->cmdAddItem()->click();
    EXPECT_EQ(target->rows(), 1);
}

// The current row travels with the moved one, so repeated clicks carry the same field along. The
// end cases come first and must leave both the order and the current row untouched.
TEST_F(SortOrderDialog, UpAndDownExchangeRowsButNotPastTheEnds) {
    store(QStringLiteral("Equipment,ascending,Due Date,descending,Frequency,ascending"));
    dialog->Fill(1);
    DataGrid* target = dialog->vsfTarget();
    const QStringList opened = sortRows();

    target->setRow(1);
    dialog->cmdUp()->click();
    EXPECT_EQ(sortRows(), opened) << "Up on the first row";
    EXPECT_EQ(target->row(), 1);
    target->setRow(3);
    dialog->cmdDown()->click();
    EXPECT_EQ(sortRows(), opened) << "Down on the last row";
    EXPECT_EQ(target->row(), 3);

    dialog->cmdUp()->click();
    EXPECT_EQ(sortRows(), (QStringList{QStringLiteral("Equipment,ascending"), QStringLiteral("Frequency,ascending"),
                                       QStringLiteral("Due Date,descending")}));
    EXPECT_EQ(target->row(), 2);
    // From Equipment, Frequency, Due Date with row 2 current, Up gives Frequency, Equipment, Due
    // Date. The two Downs then take "Frequency" through row 2 to row 3, which restores the opening
    // order. Each direction moves with its field.
    dialog->cmdUp()->click();
    dialog->cmdDown()->click();
    dialog->cmdDown()->click();
    EXPECT_EQ(sortRows(), (QStringList{QStringLiteral("Equipment,ascending"), QStringLiteral("Due Date,descending"),
                                       QStringLiteral("Frequency,ascending")}));
    EXPECT_EQ(target->row(), 3);
}

TEST_F(SortOrderDialog, TheDirectionIsChosenFromItsListAndTheFieldCannotBeEdited) {
    store(QStringLiteral("Equipment,ascending,Due Date,descending"));
    dialog->Fill(1);
    dialog->show();
    DataGrid* target = dialog->vsfTarget();
    // The bar-separated list supplies the choices of the cell's combo box, which is why two items
    // are counted in it below.
    EXPECT_EQ(target->colComboList(frmSortOrder::kDirectionCol), QStringLiteral("ascending|descending"));

    target->select(1, frmSortOrder::kFieldCol);
    EXPECT_FALSE(target->editCell()) << "the field is moved, never typed";

    target->select(1, frmSortOrder::kDirectionCol);
    ASSERT_TRUE(target->editCell());
    // The editor is looked up as a child of the grid, so this has to follow a successful
    // editCell().
    auto* combo = target->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->count(), 2);
    // Changes only the combo box; nothing in the test ends the edit before OK. The expected
    // "Equipment,descending" therefore depends on OK committing the open editor before it collects
    // the rows.
    combo->setCurrentIndex(combo->findText(QStringLiteral("descending")));
    // OK with the list still open takes the direction shown.
    prompts().queueAnswer(MsgResult::Yes);
    dialog->OK();
    EXPECT_EQ(stored(), QStringLiteral("Equipment,descending,Due Date,descending"));
    EXPECT_TRUE(dialog->RefreshList());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(SortOrderDialog, TheQuestionDecidesTheRefreshAndItsCancelKeepsTheDialogOpen) {
    store(QStringLiteral("Due Date,descending"));
    dialog->Fill(1);
    dialog->show();
    // Adds "Cost Center" so that the dialog differs from the ini. Without a change, the checks
    // could not tell whether Cancel in the question had held back the write.
    dialog->vsfSource()->setRow(1);
    dialog->cmdAddItem()->click();

    prompts().queueAnswer(MsgResult::Cancel);
    dialog->cmdOK()->click();
    // Stops the test here if no question was asked, since first() on an empty list is not allowed.
    ASSERT_EQ(prompts().recorded().size(), 1);
    const PromptRecord& asked = prompts().recorded().first();
    EXPECT_EQ(asked.text, QStringLiteral("Refresh PM's list with new sort order?"));
    EXPECT_EQ(asked.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(asked.icon, MsgIcon::None);
    EXPECT_EQ(asked.title, kProgramTitle);
    EXPECT_TRUE(dialog->isVisible()) << "Cancel in the question leaves the dialog open";
    EXPECT_EQ(stored(), QStringLiteral("Due Date,descending"));
    EXPECT_FALSE(dialog->RefreshList());

    prompts().queueAnswer(MsgResult::Yes);
    // The row added before the cancelled question is still in the grid, so this second OK writes
    // both pairs without any further editing.
    dialog->cmdOK()->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(dialog->RefreshList());
    EXPECT_EQ(stored(), QStringLiteral("Due Date,descending,Cost Center,ascending"));

    // No saves as well, and asks for no refresh.
    dialog->Fill(1);
    dialog->show();
    prompts().queueAnswer(MsgResult::No);
    dialog->cmdOK()->click();
    // The flag was true after the previous OK, so No has to clear it, not merely leave it alone.
    EXPECT_FALSE(dialog->RefreshList());
    EXPECT_EQ(stored(), QStringLiteral("Due Date,descending,Cost Center,ascending"));
}

TEST_F(SortOrderDialog, DisplayIsModalAndCancelWritesNothing) {
    store(QStringLiteral("Equipment,ascending"));
    // A refresh asked before stays until the next OK or Cancel.
    dialog->Fill(1);
    prompts().queueAnswer(MsgResult::Yes);
    dialog->OK();
    // Makes sure the flag is set beforehand; otherwise the later check that Cancel clears it would
    // pass without proving anything.
    ASSERT_TRUE(dialog->RefreshList());

    bool modal = false;
    // Has to be registered before Display, which does not return until the dialog closes. The
    // callback does the user's part from inside that call: it adds a field, giving Cancel
    // something to discard, and then closes the dialog. Capturing modal by reference works because
    // Display returns before the variable goes out of scope.
    test::WhenModalOpens([&](QWidget* shown) {
        modal = shown == dialog.get();
        auto* box = static_cast<frmSortOrder*>(shown);
        box->vsfSource()->setRow(1);
        box->cmdAddItem()->click();
        box->cmdCancel()->click();
    });
    dialog->Display(1);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->RefreshList());
    // The field added in the callback is not in the text, so Cancel dropped the edit.
    EXPECT_EQ(stored(), QStringLiteral("Equipment,ascending"));
    EXPECT_EQ(dialog->kind(), 1);

    // The close box sets no refresh flag: the last answer stands.
    dialog->Fill(1);
    prompts().queueAnswer(MsgResult::Yes);
    dialog->OK();
    // Closes the window directly instead of through cmdCancel, whose click would reset the flag
    // this part expects to find still set.
    test::WhenModalOpens([](QWidget* shown) { shown->close(); });
    dialog->Display(1);
    EXPECT_TRUE(dialog->RefreshList());
}

TEST_F(SortOrderDialog, Screenshot) {
    store(QStringLiteral("Due Date,descending,Equipment,ascending"));
    dialog->Fill(1);
    dialog->show();
    // Lets the pending show and layout events run first, so the picture has the dialog's settled
    // layout.
    QApplication::processEvents();
    // Placed under the working directory and not in the fixture's temporary folder, which is
    // deleted with the test. The file name is fixed, so a later run from the same directory
    // replaces the picture.
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString path = QDir(shots).filePath(QStringLiteral("frmSortOrder.png"));
    // The only check in this test: it fails if the image cannot be written, for example because
    // the folder could not be created. What the picture shows is not compared with anything.
    ASSERT_TRUE(dialog->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

} // namespace
