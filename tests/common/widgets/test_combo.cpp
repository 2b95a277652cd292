// The code combo and the procedures that fill, read and choose its rows,
// without a database: the lists come from fixtures.

#include "common/TextCollection.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/modCombo.h"
#include "TestSupport.h"

#include "UserInput.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace tandrel;
using tandrel::test::CaseName;

namespace {

// ---- input as the user gives it ----

using test::key;
using test::type;

// One notch of the wheel towards the user: an angle delta of 120 is one step, negative for down.
// The event is sent, not posted, so the target has dealt with it when this returns.
void wheelDown(QWidget* target) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// The tests reach the Qt box behind a CodeCombo through its focus target. The cast gives null if
// that target is not a QComboBox, and dropDownView() dereferences the result at once.
QComboBox* innerBox(const CodeCombo& combo) { return qobject_cast<QComboBox*>(combo.focusTarget()); }
QTableView* dropDownView(const CodeCombo& combo) { return qobject_cast<QTableView*>(innerBox(combo)->view()); }

// Rows go in without item data and none is chosen by it, so a test that needs a chosen row must
// set one afterwards.
void fill(CodeCombo& combo, const std::vector<QString>& rows) {
    for (const QString& row : rows)
        combo.addItem(row);
}

// Builds the kind of list that the fill and search procedures take: one string per entry, its
// fields separated by tabs whatever separator the combo uses.
TextCollection entries(const std::vector<QString>& items) {
    TextCollection list;
    for (const QString& item : items)
        list.Add(item);
    return list;
}

// Reads the rows back as whole texts, separators included, so a test can compare the full contents
// and order in one step.
QStringList rowsOf(const CodeCombo& combo) {
    QStringList rows;
    for (int i = 0; i < combo.listCount(); ++i)
        rows << combo.list(i);
    return rows;
}

// A shown window with the combo and a second widget to move the focus to.
struct ComboWindow {
    // Declared first because the two child widgets are created with its address as parent. The
    // window owns them and deletes them, so nothing here frees them.
    QDialog window;
    CodeCombo* combo = new CodeCombo(&window);
    QLineEdit* other = new QLineEdit(&window);
    // Counts the changed signals since the window was made. Tests compare it with an earlier
    // reading or set it back to 0, since choosing a row during set-up counts too.
    int changes = 0;
    // The row given with each picked signal, in order of arrival, so a test can check both how
    // often the user picked and what.
    QList<int> picks;

    // The order matters: the window has to be shown and active before the focus request can take
    // effect, and the event loop must run once so that it has done so. key() and type() are given
    // no target, so the combo needs the focus before a test sends input.
    ComboWindow() {
        combo->setGeometry(0, 0, 200, 24);
        other->setGeometry(0, 40, 200, 24);
        QObject::connect(combo, &CodeCombo::changed, combo, [this] { ++changes; });
        QObject::connect(combo, &CodeCombo::picked, combo, [this](int index) { picks << index; });
        window.show();
        QApplication::setActiveWindow(&window);
        combo->setFocus();
        QApplication::processEvents();
    }
};

// ---------------------------------------------------------------------------
// Row layouts: which part is the value, and which row a value chooses.

struct LayoutCase {
    std::string name;
    QString separator;
    // Counts the parts of a row from 0. With -1 the whole row is the value, as in the bare_codes
    // case.
    int valueColumn;
    std::vector<QString> rows;
    QStringList values; // value() with each row chosen
    QString lookFor;    // given to setValue
    int chosen;         // the row it chooses
};
// GoogleTest finds this overload by the argument's type and prints the case name in a failure
// message instead of the raw bytes of the struct.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: it only ties the test body to its parameter type. Each case builds its own
// combo, so no state passes from one to the next.
class ComboLayouts : public ::testing::TestWithParam<LayoutCase> {};

// First reads value() with each row chosen from code, then goes the other way and lets setValue()
// find the row. The last row is still chosen at that point, so an expected -1 also proves that a
// value without a match drops the earlier choice.
TEST_P(ComboLayouts, ValuePartAndSetValue) {
    const LayoutCase& c = GetParam();
    CodeCombo combo;
    combo.setColumnSeparator(c.separator);
    combo.setValueColumn(c.valueColumn);
    fill(combo, c.rows);
    for (int i = 0; i < combo.listCount(); ++i) {
        combo.setListIndex(i);
        // QStringList::value() returns an empty string past the end, so a case that lists too few
        // values expects empty ones for the remaining rows.
        EXPECT_EQ(combo.value(), c.values.value(i)) << "row " << i;
    }
    combo.setValue(c.lookFor);
    EXPECT_EQ(combo.listIndex(), c.chosen);
    if (c.chosen < 0) {
        EXPECT_EQ(combo.value(), QString()); // no row, no value
    }
}

// In the first case rows 0 and 2 both have the value 1200. Row 2 is chosen when setValue("1200")
// runs, yet the answer is 0: the first match wins. "12" does not match 1200, because the whole
// part must be equal. In row_without_the_part row 0 has an empty value, but setting an empty value
// still chooses no row.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ComboLayouts,
    ::testing::Values(
        LayoutCase{"description_then_code",
                   ";",
                   1,
                   {"Main Lobby;1200", "Boiler Room;1300", "Annex;1200"},
                   {"1200", "1300", "1200"},
                   "1200",
                   0},
        LayoutCase{"code_not_in_list", ";", 1, {"Main Lobby;1200", "Boiler Room;1300"}, {"1200", "1300"}, "12", -1},
        LayoutCase{"value_is_not_the_description", ";", 1, {"Main Lobby;1200"}, {"1200"}, "Main Lobby", -1},
        LayoutCase{"bare_codes", ";", -1, {"MAINT", "HVAC"}, {"MAINT", "HVAC"}, "HVAC", 1},
        LayoutCase{"letter_case_counts", ";", -1, {"MAINT", "HVAC"}, {"MAINT", "HVAC"}, "hvac", -1},
        LayoutCase{"id_tab_description", "\t", 0, {"3\tOffice", "4\tStorage"}, {"3", "4"}, "4", 1},
        LayoutCase{"row_without_the_part", ";", 1, {"Lobby", "Annex;7"}, {"", "7"}, "", -1},
        LayoutCase{"no_separator_whole_row_is_one_part", "", 0, {"A;B"}, {"A;B"}, "A;B", 0}),
    CaseName());

// ---------------------------------------------------------------------------
// What the closed box shows, and the drop-down's columns.

struct ShownCase {
    std::string name;
    // One width per part, separated by semicolons, in characters. A part of width 0 is left out of
    // the box, and an empty string hides none.
    QString widths;
    int hiddenFromBox; // a column taken out of the box's text, or -1
    QString row;
    QString shown;
};
void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }

class ComboShownText : public ::testing::TestWithParam<ShownCase> {};

// Compares the combo's own text() with what the inner Qt box displays, so the two cannot drift
// apart unnoticed.
TEST_P(ComboShownText, OnlyShownColumnsReachTheBox) {
    const ShownCase& c = GetParam();
    CodeCombo combo;
    combo.setColumnWidths(c.widths);
    // With -1 the call is skipped and the widths alone decide. Otherwise the part is kept out of
    // the box although its width is not 0.
    if (c.hiddenFromBox >= 0)
        combo.setColumnInText(c.hiddenFromBox, false);
    combo.addItem(c.row);
    combo.setListIndex(0);
    EXPECT_EQ(combo.text(), c.shown);
    EXPECT_EQ(innerBox(combo)->currentText(), c.shown);
}

// Parts that remain are joined with " - ": widths 10;50 turn MAINT;Maintenance into "MAINT -
// Maintenance", while 40;0 leaves only the first part and no dangling dash. Taking part 0 out of
// the text gives "Maintenance" with the same widths 10;50.
INSTANTIATE_TEST_SUITE_P(
    Shown, ComboShownText,
    ::testing::Values(ShownCase{"description_code_hidden", "40;0", -1, "Main Lobby;1200", "Main Lobby"},
                      ShownCase{"id_hidden", "0;50", -1, "3;Office", "Office"},
                      ShownCase{"both_parts", "10;50", -1, "MAINT;Maintenance", "MAINT - Maintenance"},
                      ShownCase{"no_widths", "", -1, "MAINT;Maintenance", "MAINT - Maintenance"},
                      ShownCase{"code_kept_out_of_the_box", "10;50", 0, "MAINT;Maintenance", "Maintenance"},
                      ShownCase{"one_part", "", -1, "MAINT", "MAINT"}),
    CaseName());

TEST(ComboDropDown, ColumnsTakeTheirWidthsAndZeroHides) {
    CodeCombo combo;
    combo.setColumnWidths(QStringLiteral("10;50;0"));
    fill(combo, {"MAINT;Maintenance;7", "HVAC;Heating;8"});
    QTableView* view = dropDownView(combo);
    // Stops the test here on null, since the lines below use the pointer.
    ASSERT_NE(view, nullptr);
    // Column 0 of the view is the box's own text, taking no room; the parts follow.
    EXPECT_EQ(view->columnWidth(0), 0);
    // Part n of a row is column n + 1 of the view. The widths 10;50;0 therefore leave view columns
    // 1 and 2 visible and hide column 3.
    EXPECT_FALSE(view->isColumnHidden(1));
    EXPECT_FALSE(view->isColumnHidden(2));
    EXPECT_TRUE(view->isColumnHidden(3));
    // Widths count characters.
    EXPECT_GE(view->columnWidth(1), 10 * view->fontMetrics().averageCharWidth());
    // The widths asked for are 5 to 1. Testing for more than 3 to 1 leaves room for a fixed margin
    // in each column: with 6 pixels a character and 8 of margin they are 308 and 68, and 3 times
    // 68 is 204.
    EXPECT_GT(view->columnWidth(2), 3 * view->columnWidth(1));
    EXPECT_EQ(view->model()->index(1, 2).data().toString(), QStringLiteral("Heating"));

    // Widths given again take effect on rows already there.
    combo.setColumnWidths(QStringLiteral("0;50"));
    // The new string has only two widths. The first part is now hidden, and the third, which has
    // no width any more, is visible again: a missing width does not hide a column, only a 0 does.
    EXPECT_TRUE(view->isColumnHidden(1));
    EXPECT_FALSE(view->isColumnHidden(3));
    EXPECT_EQ(combo.columnWidths(), QStringLiteral("0;50"));
}

// ---------------------------------------------------------------------------
// The list: rows, item data, the chosen row through inserts and removals.

TEST(ComboList, RowsKeepTheirDataAndTheChoice) {
    CodeCombo combo;
    // newIndex() is the row that the latest addItem() or insertItem() made, and -1 while there is
    // none.
    EXPECT_EQ(combo.newIndex(), -1);
    combo.addItem(QStringLiteral("Administrators"), 1);
    combo.addItem(QStringLiteral("Technicians"), 4);
    EXPECT_EQ(combo.newIndex(), 1);
    EXPECT_EQ(combo.listIndex(), -1) << "adding rows chooses none";
    combo.setListIndex(1);

    // The choice belongs to the row and not to its number. Inserting at 0 moves Technicians from
    // row 1 to row 2, and listIndex() follows it, as does the item data.
    combo.insertItem(0, QStringLiteral("Clerks"), 9);
    EXPECT_EQ(combo.newIndex(), 0);
    EXPECT_EQ(combo.listIndex(), 2);
    EXPECT_EQ(combo.list(2), QStringLiteral("Technicians"));
    EXPECT_EQ(combo.itemData(2), 4);
    EXPECT_EQ(combo.itemData(0), 9);
    // Row 1 is Administrators by now. The 11 stored here is read again further down as the data of
    // row 0, after the row above has been removed.
    combo.setItemData(1, 11);
    EXPECT_EQ(combo.itemData(1), 11);

    // Removing a row above the chosen one moves the choice from 2 to 1 and leaves the shown text
    // alone.
    combo.removeItem(0);
    EXPECT_EQ(combo.listIndex(), 1);
    EXPECT_EQ(combo.text(), QStringLiteral("Technicians"));
    // This time the chosen row itself goes. Administrators is still there, but the choice does not
    // slide to a neighbour: the box becomes empty.
    combo.removeItem(1);
    EXPECT_EQ(combo.listIndex(), -1) << "the chosen row went";
    EXPECT_EQ(combo.text(), QString());

    combo.setListIndex(0);
    // Replacing the text of the chosen row updates the box at once, and the row keeps both its
    // choice and its item data.
    combo.setList(0, QStringLiteral("Admins"));
    EXPECT_EQ(combo.text(), QStringLiteral("Admins"));
    EXPECT_EQ(combo.itemData(0), 11);

    // One row is left, so 5 is out of range. Reading such a row gives an empty text and 0, so item
    // data of 0 alone does not tell whether the row exists.
    combo.setListIndex(5);
    EXPECT_EQ(combo.listIndex(), -1) << "an index outside the list chooses none";
    EXPECT_EQ(combo.list(5), QString());
    EXPECT_EQ(combo.itemData(5), 0);

    // Chooses a row first, so that clear() has a choice and a value to drop as well as rows.
    combo.setListIndex(0);
    combo.clear();
    EXPECT_EQ(combo.listCount(), 0);
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(combo.newIndex(), -1);
    EXPECT_EQ(combo.value(), QString());
}

// Rows keep their full text and are split again when the separator changes. Part 1 of
// "Storage\t4;y" is "y" when split at the semicolon and "4;y" when split at the tab, and the row
// stays chosen.
TEST(ComboList, AnotherSeparatorSplitsTheRowsAgain) {
    CodeCombo combo;
    combo.setValueColumn(1);
    fill(combo, {"Office\t3;x", "Storage\t4;y"});
    combo.setListIndex(1);
    EXPECT_EQ(combo.value(), QStringLiteral("y"));
    combo.setColumnSeparator(QStringLiteral("\t"));
    EXPECT_EQ(combo.listIndex(), 1);
    EXPECT_EQ(combo.value(), QStringLiteral("4;y"));
}

// ---------------------------------------------------------------------------
// Events.

TEST(ComboEvents, ChangeComesFromCodeAndUserPickOnlyFromTheUser) {
    ComboWindow w;
    fill(*w.combo, {"A", "B", "C"});
    EXPECT_EQ(w.changes, 0) << "adding rows changes nothing shown";

    // One action and the number of changed signals it must cause. The steps share one combo and
    // run in order, so each starts from the row the step before it left.
    struct Step {
        const char* what;
        std::function<void()> act;
        int changes;
    };
    // The chosen row goes 1, 1, 2, none, none, 0. Only a step that alters it signals a change,
    // hence 1, 0, 1, 1, 0, 1. Adding or moving a step alters what the later ones should expect.
    const std::vector<Step> steps = {
        {"choose a row", [&] { w.combo->setListIndex(1); }, 1},
        {"choose it again", [&] { w.combo->setListIndex(1); }, 0},
        {"value of another row", [&] { w.combo->setValue(QStringLiteral("C")); }, 1},
        {"value of none", [&] { w.combo->setValue(QStringLiteral("Z")); }, 1},
        {"value of none again", [&] { w.combo->setValue(QStringLiteral("Z")); }, 0},
        {"key down from none", [&] { key(Qt::Key_Down); }, 1},
    };
    for (const Step& step : steps) {
        const int before = w.changes;
        step.act();
        EXPECT_EQ(w.changes - before, step.changes) << step.what;
    }
    // Key down with no row chosen goes to row 0. The five steps before it changed the combo from
    // code and so add nothing to the picks.
    EXPECT_EQ(w.picks, QList<int>{0}) << "only the key was the user's";
    EXPECT_EQ(w.combo->listIndex(), 0);

    const int before = w.changes;
    // Row 0 is chosen here, so clearing empties a box that showed "A" and counts as one change.
    // The second clear() finds nothing to empty.
    w.combo->clear();
    EXPECT_EQ(w.changes - before, 1);
    w.combo->clear();
    EXPECT_EQ(w.changes - before, 1) << "an empty combo cleared again changes nothing";
}

TEST(ComboEvents, AClickInTheListPicksItsRow) {
    ComboWindow w;
    w.combo->setColumnWidths(QStringLiteral("10;30"));
    fill(*w.combo, {"A;Alpha", "B;Beta", "C;Gamma"});
    w.combo->openDropDown();
    QApplication::processEvents();
    ASSERT_TRUE(w.combo->isDroppedDown());
    // The list ignores a release that comes within a double-click time of
    // its opening.
    QElapsedTimer opened;
    opened.start();
    // Waits 50 ms longer than the double-click time and keeps handling events meanwhile, so the
    // open list stays alive and the release below is accepted.
    while (opened.elapsed() < QApplication::doubleClickInterval() + 50)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    QTableView* view = dropDownView(*w.combo);
    // Row 2, view column 2, which is the description "Gamma": a click on any visible part stands
    // for its row. visualRect() is in viewport coordinates, so both mouse events must go to the
    // viewport and not to the view.
    const QPoint at = view->visualRect(view->model()->index(2, 2)).center();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &press);
    // The last button argument is the state after the event, so the release carries no button
    // while the press carries the left one.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), view->viewport()->mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(view->viewport(), &release);
    QApplication::processEvents();
    EXPECT_EQ(w.combo->listIndex(), 2);
    // One click gives exactly one pick and one change, and it closes the list.
    EXPECT_EQ(w.picks, QList<int>{2});
    EXPECT_EQ(w.changes, 1);
    EXPECT_FALSE(w.combo->isDroppedDown());
}

TEST(ComboEvents, TheListCanBeRefilledAsItOpensAndClosedFromCode) {
    ComboWindow w;
    fill(*w.combo, {"old"});
    int opening = 0;
    // The signal comes before the list is shown, so a window can load rows at the last moment. The
    // handler empties and refills the combo while it is opening, and this must neither stop the
    // opening nor signal it a second time.
    QObject::connect(w.combo, &CodeCombo::dropDownOpening, w.combo, [&] {
        ++opening;
        w.combo->clear();
        fill(*w.combo, {"new 1", "new 2"});
    });
    w.combo->openDropDown();
    QApplication::processEvents();
    EXPECT_EQ(opening, 1);
    EXPECT_TRUE(w.combo->isDroppedDown());
    // Two rows, not the single "old" one, so the open list shows what the handler put in.
    EXPECT_EQ(dropDownView(*w.combo)->model()->rowCount(), 2);
    w.combo->closeDropDown();
    QApplication::processEvents();
    EXPECT_FALSE(w.combo->isDroppedDown());
}

TEST(ComboEvents, EnterIsTheCombosAndLeavingIsReported) {
    ComboWindow w;
    fill(*w.combo, {"A", "B"});
    auto* ok = new QPushButton(QStringLiteral("OK"), &w.window);
    ok->move(0, 80);
    // A dialog passes Enter on to its default button unless the focused widget takes the key.
    // Without a default button the check on pressed would prove nothing.
    ok->setDefault(true);
    // The window is already visible, and a child added to a visible window stays hidden until it
    // is shown.
    ok->show();
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, ok, [&] { ++pressed; });
    int enters = 0;
    int left = 0;
    QObject::connect(w.combo, &CodeCombo::enterPressed, w.combo, [&] { ++enters; });
    QObject::connect(w.combo, &CodeCombo::focusLost, w.combo, [&] { ++left; });
    w.combo->setFocus();
    QApplication::processEvents();

    key(Qt::Key_Return);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(pressed, 0) << "Enter in the combo must not press the default button";

    // Opening the list takes the focus away from the box for a while. focusLost must not report
    // this, or a window that checks its input on leaving would do so each time the list opens.
    w.combo->openDropDown();
    QApplication::processEvents();
    w.combo->closeDropDown();
    QApplication::processEvents();
    EXPECT_EQ(left, 0) << "its own list is not leaving";

    w.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(left, 1);
}

// ---------------------------------------------------------------------------
// Editable code combos: the user types a code, the window chooses by it.

TEST(ComboEditable, TypingNeverCompletesAndLeavesTheChoiceToTheWindow) {
    ComboWindow w;
    w.combo->setEditable(true);
    fill(*w.combo, {"MAINT", "MAIL", "HVAC"});

    // "MA" begins both MAINT and MAIL, so a completing box would have filled in the rest of a code
    // here.
    type(QStringLiteral("MA"));
    EXPECT_EQ(w.combo->text(), QStringLiteral("MA")) << "no completion to a code";
    EXPECT_EQ(w.combo->listIndex(), -1);
    EXPECT_EQ(w.changes, 2) << "each key changes the text";

    // The window's rule: the value becomes the typed text.
    w.combo->setValue(w.combo->text());
    EXPECT_EQ(w.combo->listIndex(), -1);
    EXPECT_EQ(w.combo->text(), QStringLiteral("MA")) << "typed text kept while no code matches";
    // Works only because the failed setValue() above left the caret behind "MA": the text becomes
    // "MAIL", which matches row 1.
    type(QStringLiteral("IL"));
    w.combo->setValue(w.combo->text());
    w.combo->setCaretToEnd();
    EXPECT_EQ(w.combo->listIndex(), 1);
    EXPECT_EQ(w.combo->value(), QStringLiteral("MAIL"));
    EXPECT_EQ(innerBox(*w.combo)->lineEdit()->cursorPosition(), 4);

    // Typing inside the chosen code leaves no row chosen and the caret where it was.
    innerBox(*w.combo)->lineEdit()->setCursorPosition(2);
    // The caret stands between "MA" and "IL", so Z gives "MAZIL" and moves the caret from 2 to 3.
    // The text no longer equals a code, and the choice of row 1 is dropped.
    type(QStringLiteral("Z"));
    EXPECT_EQ(w.combo->text(), QStringLiteral("MAZIL"));
    EXPECT_EQ(w.combo->listIndex(), -1);
    EXPECT_EQ(innerBox(*w.combo)->lineEdit()->cursorPosition(), 3);
}

TEST(ComboEditable, NeitherEnterNorLeavingChoosesARowBehindTheWindowsBack) {
    ComboWindow w;
    w.combo->setEditable(true);
    fill(*w.combo, {"MAINT", "HVAC"});
    // Differs from row 1 only in letter case, the likeliest text for a box to match by itself. By
    // default an editable QComboBox also adds typed text as a new row on Enter, which the check of
    // the rows below rules out.
    type(QStringLiteral("hvac"));
    key(Qt::Key_Return);
    EXPECT_EQ(w.combo->listIndex(), -1);
    type(QStringLiteral("X"));
    // Now the text equals row 1 exactly, and still no row is chosen, neither by setText() nor when
    // the focus leaves. Only setValue() or setListIndex() choose from code.
    w.combo->setText(QStringLiteral("HVAC"));
    EXPECT_EQ(w.combo->listIndex(), -1) << "setting the text chooses nothing";
    w.other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w.combo->listIndex(), -1);
    EXPECT_EQ(w.combo->text(), QStringLiteral("HVAC"));
    EXPECT_EQ(rowsOf(*w.combo), QStringList({"MAINT", "HVAC"})) << "nothing typed is added";

    // listIndex() is already -1, but the call is not skipped for that reason: it still clears the
    // free text "HVAC".
    w.combo->setListIndex(-1);
    EXPECT_EQ(w.combo->text(), QString()) << "choosing no row from code empties the box";
}

// ---------------------------------------------------------------------------
// Locked: the user cannot change the row, code can, and the combo stays enabled.

TEST(ComboLocked, TheUserCannotChangeTheRow) {
    ComboWindow w;
    fill(*w.combo, {"Active", "Inactive", "Retired"});
    // Starts on the first row so that the input below would show: Down, End, the letter R and the
    // wheel would each move an unlocked combo off it.
    w.combo->setListIndex(0);
    w.combo->setLocked(true);
    int opening = 0;
    QObject::connect(w.combo, &CodeCombo::dropDownOpening, w.combo, [&] { ++opening; });
    // Choosing row 0 has already signalled a change, so the count starts again here.
    w.changes = 0;

    key(Qt::Key_Down);
    key(Qt::Key_End);
    type(QStringLiteral("R"));
    key(Qt::Key_F4);
    wheelDown(innerBox(*w.combo));
    // The lock also holds against opening the list from code. dropDownOpening is not sent either,
    // so a window does not load rows for a list that will not appear.
    w.combo->openDropDown();
    QApplication::processEvents();
    EXPECT_EQ(w.combo->listIndex(), 0);
    EXPECT_EQ(w.changes, 0);
    EXPECT_EQ(opening, 0);
    EXPECT_FALSE(w.combo->isDroppedDown());
    EXPECT_TRUE(w.combo->isEnabled());

    w.combo->setListIndex(2);
    EXPECT_EQ(w.combo->listIndex(), 2) << "code still chooses";

    w.combo->setLocked(false);
    // From row 2 up to row 1: the keys work again as soon as the lock is off.
    key(Qt::Key_Up);
    EXPECT_EQ(w.combo->listIndex(), 1);
}

TEST(ComboLocked, ALockedEditableComboTakesNoTyping) {
    ComboWindow w;
    w.combo->setEditable(true);
    fill(*w.combo, {"MAINT"});
    w.combo->setListIndex(0);
    w.combo->setLocked(true);
    // One key that would add text and one that would delete it. Either would change the text and
    // so drop the chosen row.
    type(QStringLiteral("X"));
    key(Qt::Key_Backspace);
    EXPECT_EQ(w.combo->text(), QStringLiteral("MAINT"));
    EXPECT_EQ(w.combo->listIndex(), 0);
}

// ---------------------------------------------------------------------------
// Reading and choosing by code.

struct CodeReadCase {
    std::string name;
    QString separator;
    QString row;
    bool chosen;
    QString code;
};
void PrintTo(const CodeReadCase& c, std::ostream* os) { *os << c.name; }

class ComboCodeRead : public ::testing::TestWithParam<CodeReadCase> {};

// The code is taken from the chosen row, whatever value column is set. Both procedures must give
// the same answer for each case.
TEST_P(ComboCodeRead, TextBeforeTheFirstSeparator) {
    const CodeReadCase& c = GetParam();
    CodeCombo combo;
    combo.setColumnSeparator(c.separator);
    combo.addItem(c.row);
    if (c.chosen)
        combo.setListIndex(0);
    EXPECT_EQ(GetComboCode(combo), c.code);
    EXPECT_EQ(GetEmployeeComboCode(combo), c.code);
}

// A row without a separator has no code, so "MAINT" alone gives an empty string and not MAINT.
// Only the first separator counts: "1042;Smith; Ann" gives 1042. An empty result can thus mean no
// chosen row, no separator or an empty code.
INSTANTIATE_TEST_SUITE_P(Codes, ComboCodeRead,
                         ::testing::Values(CodeReadCase{"code_and_description", ";", "MAINT;Maintenance", true,
                                                        "MAINT"},
                                           CodeReadCase{"nothing_chosen", ";", "MAINT;Maintenance", false, ""},
                                           CodeReadCase{"no_separator_in_the_row", ";", "MAINT", true, ""},
                                           CodeReadCase{"first_separator_only", ";", "1042;Smith; Ann", true, "1042"},
                                           CodeReadCase{"tab_separator", "\t", "B1\tMain building", true, "B1"},
                                           CodeReadCase{"empty_code", ";", ";Unnamed", true, ""}),
                         CaseName());

struct CodeSelectCase {
    std::string name;
    // The procedures share one signature, so a single table can run them over the same rows and
    // show where they differ.
    void (*select)(CodeCombo&, const QString&);
    QString code;
    int chosen;
};
void PrintTo(const CodeSelectCase& c, std::ostream* os) { *os << c.name; }

class ComboCodeSelect : public ::testing::TestWithParam<CodeSelectCase> {};

TEST_P(ComboCodeSelect, LetterCaseAsTheListWants) {
    const CodeSelectCase& c = GetParam();
    CodeCombo combo;
    fill(combo, {"Lobby", "OPS;Operations", "MAINT;Maintenance", "1042;Smith, Ann"});
    combo.setListIndex(0); // a choice that must go when nothing matches
    c.select(combo, c.code);
    EXPECT_EQ(combo.listIndex(), c.chosen);
}

// Work group, building, floor and cost centre codes match in any letter case; department and
// employee codes must match exactly, so "ops" finds no department. "Lobby" equals row 0 as a
// whole, but that row has no separator and therefore no code. "MAIN" fails because the whole code
// is compared.
INSTANTIATE_TEST_SUITE_P(
    Codes, ComboCodeSelect,
    ::testing::Values(CodeSelectCase{"work_group_any_case", SelectComboByCode, "maint", 2},
                      CodeSelectCase{"building_any_case", SelectBuildingComboByCode, "Ops", 1},
                      CodeSelectCase{"floor_any_case", SelectFloorComboByCode, "MAINT", 2},
                      CodeSelectCase{"cost_centre_any_case", SelectCostCenterComboByCode, "mAiNt", 2},
                      CodeSelectCase{"department_exact", SelectDepartmentComboByCode, "OPS", 1},
                      CodeSelectCase{"department_other_case", SelectDepartmentComboByCode, "ops", -1},
                      CodeSelectCase{"employee_exact", SelectEmployeeComboByCode, "1042", 3},
                      CodeSelectCase{"employee_other_case", SelectEmployeeComboByCode, "maint", -1},
                      CodeSelectCase{"rows_without_separator_skipped", SelectComboByCode, "Lobby", -1},
                      CodeSelectCase{"description_is_not_a_code", SelectComboByCode, "Operations", -1},
                      CodeSelectCase{"part_of_a_code", SelectComboByCode, "MAIN", -1}),
    CaseName());

// ---------------------------------------------------------------------------
// The fill frame: row texts and the chosen code kept.

struct FillCase {
    std::string name;
    QString separator;
    std::vector<QString> before; // rows before the refill
    int chosenBefore;
    std::vector<QString> list; // what the list getter returns
    // Tells how the fields after the code become the description part of the row.
    CodeComboDescription description;
    QStringList rows; // rows after the refill
    int chosen;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class ComboFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ComboFill, RowsAndTheKeptChoice) {
    const FillCase& c = GetParam();
    CodeCombo combo;
    combo.setColumnSeparator(c.separator);
    fill(combo, c.before);
    combo.setListIndex(c.chosenBefore);
    int reads = 0;
    // The list is passed as a function and not as a finished list, so the test can see the state
    // of the combo when it is read. The combo is empty by then, so the chosen code has to be
    // remembered before the rows are cleared.
    FillCodeCombo(
        combo,
        [&] {
            ++reads;
            EXPECT_EQ(combo.listCount(), 0) << "the combo is emptied before the list is read";
            return entries(c.list);
        },
        c.description);
    // One read for each fill: a getter that goes to a database must not run twice.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(rowsOf(combo), c.rows);
    EXPECT_EQ(combo.listIndex(), c.chosen);
}

const std::vector<QString> kWorkGroups = {"ELEC\tElectrical", "HVAC\tHeating", "MAINT\tMaintenance"};

// In the first case MAINT is chosen at row 1, ELEC comes in ahead of it, and the choice moves to
// row 2. The kept code is compared exactly, so "maint" does not take over from MAINT. The tabs of
// an entry become the combo's separator. An empty first name still leaves the comma: "1043;Okafor,
// ". SecondField ignores the later fields, so the building of floor F1 is left out.
INSTANTIATE_TEST_SUITE_P(
    Fills, ComboFill,
    ::testing::Values(
        FillCase{"chosen_code_kept_at_its_new_row",
                 ";",
                 {"HVAC;Heating", "MAINT;Maintenance"},
                 1,
                 kWorkGroups,
                 CodeComboDescription::Rest,
                 {"ELEC;Electrical", "HVAC;Heating", "MAINT;Maintenance"},
                 2},
        FillCase{"chosen_code_gone",
                 ";",
                 {"MAINT;Maintenance"},
                 0,
                 {"ELEC\tElectrical", "HVAC\tHeating"},
                 CodeComboDescription::Rest,
                 {"ELEC;Electrical", "HVAC;Heating"},
                 -1},
        FillCase{"nothing_chosen_stays_so",
                 ";",
                 {"MAINT;Maintenance"},
                 -1,
                 kWorkGroups,
                 CodeComboDescription::Rest,
                 {"ELEC;Electrical", "HVAC;Heating", "MAINT;Maintenance"},
                 -1},
        FillCase{"kept_code_compared_in_its_case",
                 ";",
                 {"MAINT;Maintenance"},
                 0,
                 {"maint\tMaintenance"},
                 CodeComboDescription::Rest,
                 {"maint;Maintenance"},
                 -1},
        FillCase{"first_fill", ";", {}, -1, {"ELEC\tElectrical"}, CodeComboDescription::Rest, {"ELEC;Electrical"}, -1},
        FillCase{"the_combos_separator",
                 "\t",
                 {"MAINT\tMaintenance"},
                 0,
                 kWorkGroups,
                 CodeComboDescription::Rest,
                 {"ELEC\tElectrical", "HVAC\tHeating", "MAINT\tMaintenance"},
                 2},
        FillCase{"employee_last_comma_first",
                 ";",
                 {},
                 -1,
                 {"1042\tSmith\tAnn", "1043\tOkafor\t"},
                 CodeComboDescription::LastFirstName,
                 {"1042;Smith, Ann", "1043;Okafor, "},
                 -1},
        FillCase{"employee_kept",
                 ";",
                 {"1043;Okafor, Bea", "1042;Smith, Ann"},
                 1,
                 {"1042\tSmith\tAnn"},
                 CodeComboDescription::LastFirstName,
                 {"1042;Smith, Ann"},
                 0},
        FillCase{"floor_shows_its_own_description",
                 ";",
                 {},
                 -1,
                 {"F1\tFirst floor\tMain building\tB1"},
                 CodeComboDescription::SecondField,
                 {"F1;First floor"},
                 -1},
        FillCase{"empty_list", ";", {"MAINT;Maintenance"}, 0, {}, CodeComboDescription::Rest, {}, -1}),
    CaseName());

TEST(ComboFill, TheBoxShowsTheDescriptionAndTheCodeStaysFirst) {
    CodeCombo combo;
    combo.setColumnWidths(QStringLiteral("10;40"));
    // Both columns have a width, so a combo filled by hand would show "HVAC - Heating". Filling it
    // this way takes the code out of the box's text, while the code remains the first part of the
    // row for GetComboCode().
    FillCodeCombo(combo, [] { return entries(kWorkGroups); });
    SelectComboByCode(combo, QStringLiteral("hvac"));
    EXPECT_EQ(combo.text(), QStringLiteral("Heating"));
    EXPECT_EQ(GetComboCode(combo), QStringLiteral("HVAC"));
    // The drop-down still lists both columns.
    EXPECT_FALSE(dropDownView(combo)->isColumnHidden(1));
}

// ---------------------------------------------------------------------------
// Plain combos with a code field beside them.

struct TypedCase {
    std::string name;
    std::vector<QString> list;
    std::vector<QString> rows; // the one-column combo
    // The field of the entry that the combo's rows show: 0 for the code, 1 for the description.
    // The typed text is compared with the code in either case.
    std::int16_t column;
    QString typed;
    int chosen;
    QString typedAfter;
};
void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class ComboTypedCode : public ::testing::TestWithParam<TypedCase> {};

// The search has two steps: the typed text finds an entry by its code, then the chosen column of
// that entry finds the row. Either step can fail, and then the row chosen beforehand must be
// dropped.
TEST_P(ComboTypedCode, ChoosesTheRowOfTheEntryFound) {
    const TypedCase& c = GetParam();
    CodeCombo combo;
    fill(combo, c.rows);
    if (combo.listCount() > 0)
        combo.setListIndex(0);
    // The procedure writes the capitalised text back into its argument, so each case works on a
    // copy.
    QString typed = c.typed;
    SelectComboByTypedCode(combo, entries(c.list), c.column, typed);
    EXPECT_EQ(combo.listIndex(), c.chosen);
    EXPECT_EQ(typed, c.typedAfter);
}

const std::vector<QString> kRooms = {"A123\tBoiler Room", "B7\tRoom 12", "C9\tLobby"};

// "12" is contained in A123, and row 2 shows that code; "Room 12" plays no part, since
// descriptions are not searched. If another entry's code is exactly "12", it wins even when it
// comes later. "A12" finds A123, but a row "A1234" is not equal to it, so none is chosen. Rows
// match in any letter case, as "c9" and "BOILER ROOM" show. Blank text is left as it was, and an
// entry without a tab is skipped.
INSTANTIATE_TEST_SUITE_P(
    Typed, ComboTypedCode,
    ::testing::Values(TypedCase{"code_containing_the_text", kRooms, {"C9", "B7", "A123"}, 0, "12", 2, "12"},
                      TypedCase{"equal_code_wins_over_an_earlier_containing_one",
                                {"A123\tBoiler Room", "12\tTwelve"},
                                {"A123", "12"},
                                0,
                                "12",
                                1,
                                "12"},
                      TypedCase{"typed_in_capitals", kRooms, {"Lobby", "c9"}, 0, "c9", 1, "C9"},
                      TypedCase{"description_column", kRooms, {"Lobby", "Boiler Room"}, 1, "a1", 1, "A1"},
                      TypedCase{"text_only_in_descriptions", kRooms, {"Lobby", "Boiler Room"}, 1, "LOBBY", -1, "LOBBY"},
                      TypedCase{"no_equal_row", kRooms, {"A1234"}, 0, "A12", -1, "A12"},
                      TypedCase{"blank_text", kRooms, {"A123"}, 0, "  ", -1, "  "},
                      TypedCase{"entry_without_tab", {"A123"}, {"A123"}, 0, "A1", -1, "A1"},
                      TypedCase{"column_neither_0_nor_1", kRooms, {"A123"}, 2, "A1", -1, "A1"},
                      TypedCase{"parts_trimmed", {" A123 \t Boiler Room "}, {"BOILER ROOM"}, 1, "a12", 0, "A12"}),
    CaseName());

struct SelectionCase {
    std::string name;
    QString value;
    std::int16_t searchColumn;
    std::int16_t resultColumn;
    QString result;
    QString valueAfter;
};
void PrintTo(const SelectionCase& c, std::ostream* os) { *os << c.name; }

class ComboCodeFromSelection : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ComboCodeFromSelection, OtherColumnOfTheEqualEntry) {
    const SelectionCase& c = GetParam();
    QString value = c.value;
    // The order of the entries is part of the test. "Boiler Room East" stands before "Boiler Room"
    // and B10 before B1, so a comparison by beginning or by contained text would return B2 or
    // "Basement" instead of the right field.
    EXPECT_EQ(
        CodeFromComboSelection(entries({"B10\tBasement", "B2\tBoiler Room East", "B1\tBoiler Room", "L1\t Lobby "}),
                               value, c.searchColumn, c.resultColumn),
        c.result);
    EXPECT_EQ(value, c.valueAfter);
}

// Unlike the search by typed code, this one wants equal text in the same letter case. The value is
// trimmed in the caller's variable, so three blanks come back as an empty string. The result is
// trimmed too: " Lobby " gives "Lobby". A column other than 0 or 1 gives an empty result.
INSTANTIATE_TEST_SUITE_P(
    Selection, ComboCodeFromSelection,
    ::testing::Values(SelectionCase{"description_to_code", "Boiler Room", 1, 0, "B1", "Boiler Room"},
                      SelectionCase{"value_trimmed_in_place", "  Boiler Room ", 1, 0, "B1", "Boiler Room"},
                      SelectionCase{"other_letter_case", "boiler room", 1, 0, "", "boiler room"},
                      SelectionCase{"contained_but_not_equal", "Room", 1, 0, "", "Room"},
                      SelectionCase{"code_to_description", "B1", 0, 1, "Boiler Room", "B1"},
                      SelectionCase{"field_trimmed", "L1", 0, 1, "Lobby", "L1"},
                      SelectionCase{"same_column", "B1", 0, 0, "B1", "B1"},
                      SelectionCase{"column_out_of_range", "B1", 2, 0, "", "B1"},
                      SelectionCase{"blank_value", "   ", 1, 0, "", ""}),
    CaseName());

// ---------------------------------------------------------------------------
// The open list lies inside the work area of the combo's screen, wherever
// the window stands, however long the list and however wide its columns.

struct DropDownCase {
    std::string name;
    QPoint windowAt;
    int rows;
    QString widths;
    bool narrowed; // the columns asked for are wider than the screen
};
void PrintTo(const DropDownCase& c, std::ostream* os) { *os << c.name; }

class ComboDropDown : public ::testing::TestWithParam<DropDownCase> {};

// Opens the list from a small window placed at or beyond an edge, then compares the list's real
// frame with the usable area of the screen.
TEST_P(ComboDropDown, TheListStaysInsideTheWorkArea) {
    const DropDownCase& c = GetParam();
    QDialog window;
    auto* combo = new CodeCombo(&window);
    combo->setGeometry(0, 0, 120, 24);
    combo->setColumnWidths(c.widths);
    for (int i = 0; i < c.rows; ++i)
        combo->addItem(QStringLiteral("C%1;Description of row %1 with a few more words").arg(i));
    // The last row is chosen so that a list of 200 must scroll to show it, which the check on the
    // current index relies on.
    combo->setListIndex(c.rows - 1);
    window.resize(140, 30);
    window.move(c.windowAt);
    window.show();
    QApplication::processEvents();

    combo->openDropDown();
    ASSERT_TRUE(combo->isDroppedDown());
    QTableView* view = dropDownView(*combo);
    // view->window() is the top-level popup around the table. Its frame is in global coordinates,
    // like the screen's area, so the two can be compared directly.
    const QRect list = view->window()->frameGeometry();
    const QRect area = combo->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(list)) << "list " << list.x() << "," << list.y() << " " << list.width() << "x"
                                     << list.height() << " on a work area of " << area.width() << "x" << area.height();
    // The columns fit the list: nothing to scroll sideways to.
    EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
    // The pixels that the second width asks for. At 6 pixels a character, 40 characters make 248
    // and 150 make 908. A column below this figure was squeezed to fit the screen.
    const int asked = c.widths.section(QLatin1Char(';'), 1).toInt() * view->fontMetrics().averageCharWidth() + 8;
    EXPECT_EQ(view->columnWidth(2) < asked, c.narrowed) << "description column " << view->columnWidth(2);
    // The chosen row shows in the moved or narrowed list.
    EXPECT_TRUE(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
    // A picture is kept only of the squeezed lists, in a folder under the current directory.
    // mkpath() also succeeds when the folder is already there.
    if (c.narrowed) {
        ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
        view->window()->grab().save(
            QDir::current().filePath(QStringLiteral("screenshots/combo-%1.png").arg(QString::fromStdString(c.name))));
    }
    combo->closeDropDown();
}

// The two narrowed cases need a screen on which 150 characters do not fit, and the edge positions
// press on an edge only if the screen is small enough. On a much larger test screen the expected
// narrowing would not happen.
INSTANTIATE_TEST_SUITE_P(
    Placements, ComboDropDown,
    ::testing::Values(DropDownCase{"top_left_short", QPoint(0, 0), 3, "10;40", false},
                      DropDownCase{"top_left_long", QPoint(0, 0), 200, "10;40", false},
                      DropDownCase{"right_edge", QPoint(700, 0), 3, "10;40", false},
                      DropDownCase{"partly_off_the_left", QPoint(-100, 300), 3, "10;40", false},
                      DropDownCase{"bottom_short", QPoint(650, 780), 3, "10;40", false},
                      DropDownCase{"bottom_long", QPoint(0, 700), 200, "10;40", false},
                      DropDownCase{"columns_wider_than_the_screen", QPoint(0, 0), 3, "10;150", true},
                      DropDownCase{"wide_columns_at_the_bottom_right", QPoint(650, 780), 200, "10;150", true}),
    CaseName());

} // namespace
