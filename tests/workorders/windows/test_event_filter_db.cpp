// The Work Activity screen's filter dialog over the database's employees:
// what it shows for a stored section of either list, what OK writes back,
// that Cancel, Escape and the close box write nothing, the enabling of the
// conditions under "Use Filter" and "No Filter", and the filter as the list
// and its status bar read it. The dialog is saved as screenshots.

#include "ModalScript.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "workorders/windows/frmEventFilter.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;
using F = frmEventFilter;
using Section = QMap<QString, QString>;

// Failures show a section key by key (found by the look-up of QMap's own
// namespace, the global one).
void PrintTo(const Section& s, std::ostream* os) {
    // QMap iterates in key order, so two printed sections list their keys in the same order and
    // can be compared by eye.
    for (auto it = s.begin(); it != s.end(); ++it)
        *os << it.key().toStdString() << '=' << it.value().toStdString() << "; ";
}

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

constexpr int kActivity = kActivityListFilter;
constexpr int kCommit = kCommitListFilter;

// At MAIN two active employees in two work groups and an inactive one; an
// employee of another site that must not show.
const char* const kFixture =
    "TRUNCATE workgroup, employee RESTART IDENTITY CASCADE;"
    "INSERT INTO majorloc (majorlocid, description, active, allowpartorders) VALUES"
    " ('MAIN', 'Saint Brigid General', 'Y', 1), ('NORTH', 'Northfield Community', 'Y', 1)"
    " ON CONFLICT (majorlocid) DO NOTHING;"
    "INSERT INTO workgroup (workgroupid, description, active) VALUES"
    " ('MAINT', 'Maintenance', 'Y'), ('HVAC', 'Heating', 'Y');"
    "INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid, active) VALUES"
    " ('MAIN', '1042', 'Smith', 'Ann', 'MAINT', 'Y'), ('MAIN', '1043', 'Okafor', 'Bea', 'HVAC', 'Y'),"
    " ('MAIN', '1044', 'Ng', 'Carl', 'MAINT', 'N'), ('NORTH', '2001', 'North', 'Nora', 'MAINT', 'Y')";

// The same form the date field shows. An unticked date condition still displays the current day,
// so expected lines read "Comp. Date: [ ] " followed by this text.
QString today() { return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")); }

// The dialog as the user sees it: the chosen option, then each condition as
// "caption: [x] value" (the employee as its id), "All Users" while shown.
QStringList shownState(const F& d) {
    // The positions are fixed and the cases rely on them: 0 the option, 1 the employee, 2 the
    // date, 3 the work order, 4 All Users. replaced() changes one line by its index and
    // kCommitShown cuts the list after the fourth.
    QStringList shown{d.optUse()->isChecked() ? QStringLiteral("Use Filter") : QStringLiteral("No Filter")};
    const auto tick = [](const QCheckBox* box) {
        return box->text() + (box->isChecked() ? QStringLiteral(": [x]") : QStringLiteral(": [ ]"));
    };
    // Part 0 of the chosen row is the employee's id. With nothing chosen the value is empty, which
    // leaves the trailing space seen in "Employee: [ ] ".
    shown << tick(d.chkEmployeeActivity()) + QLatin1Char(' ') + d.cboEmployee()->part(d.cboEmployee()->listIndex(), 0)
          << tick(d.chkCompleteActivity()) + QLatin1Char(' ') + d.txtComplete()->text()
          << tick(d.chkWorkOrderActivity()) + QLatin1Char(' ') + d.txtWorkOrder()->text();
    // isHidden() is true only for a box that was itself hidden, whereas isVisible() would also be
    // false when merely the dialog around it is not on screen.
    if (!d.chkAllUsers()->isHidden())
        shown << tick(d.chkAllUsers());
    return shown;
}

// Which boxes and fields the user can reach, by name, sorted.
QStringList enabledControls(const F& d) {
    QStringList enabled;
    // The search goes through all levels of children, so controls inside the frames are found as
    // well.
    for (const QWidget* w : d.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        // The name prefixes leave out the option buttons, the command buttons and the unnamed
        // widgets that composite fields hold inside, which would otherwise clutter the list.
        const bool control = name.startsWith(QLatin1String("chk")) || name.startsWith(QLatin1String("txt")) ||
                             name.startsWith(QLatin1String("cbo"));
        if (control && w->isEnabled())
            enabled << name;
    }
    // Sorting makes the result independent of the order in which the dialog creates its children;
    // an expected list has to be sorted too.
    enabled.sort();
    return enabled;
}

std::string joined(const QStringList& list) { return list.join(QStringLiteral(" | ")).toStdString(); }

QByteArray fileBytes(const QString& path) {
    // A missing or unreadable file gives a text of its own, so it cannot be mistaken for an empty
    // file. sectionLines finds no header in that text and returns no lines.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// The section's lines as the file holds them, in the file's order, read from
// the text so that reading writes nothing back.
QStringList sectionLines(const QString& path, int kind) {
    QStringList lines;
    bool inside = false;
    // Splitting at the newline can leave a carriage return at the end of a line; trimmed() takes
    // it off, so both kinds of line ending give the same result.
    for (const QByteArray& raw : fileBytes(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Every header line decides anew whether the following lines count, so the next section's
        // header ends this one. The name must match in full and in letter case.
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QLatin1Char('[') + EventFilterSection(kind) + QLatin1Char(']');
        else if (inside && !line.isEmpty())
            lines << line;
    }
    return lines;
}

// The keys the section holds, with their values.
Section storedSection(int kind) {
    // Reads whatever file gUserIni names at the moment of the call. A key present with an empty
    // value and a key that is absent give different maps, and the comparisons in the tests depend
    // on that difference.
    Section s;
    for (const QString& line : sectionLines(gUserIni, kind)) {
        // The first equals sign divides the line: "WorkOrder=100 7" gives the key "WorkOrder" and
        // the value "100 7". Any later equals sign would stay in the value.
        const qsizetype at = line.indexOf(QLatin1Char('='));
        s[line.left(at)] = line.mid(at + 1);
    }
    return s;
}

// A section of a list: the keys OK writes for it, as given, the others empty.
Section section(int kind, std::initializer_list<std::pair<const QString, QString>> given) {
    // All keys start present and empty, because a stored section is compared as a whole and a key
    // left out here would count as a difference.
    Section s{{F::kUseFilter, ""}, {F::kEmployeeNo, ""}, {F::kCompleteDate, ""}, {F::kWorkOrder, ""}};
    if (kind == kActivity)
        s[F::kAllUsers] = QString();
    // A given key replaces its empty entry; one outside the defaults is added, so passing
    // kAllUsers for the commit list would create it there.
    for (const auto& [key, value] : given)
        s[key] = value;
    return s;
}
// The section is taken by value, so the shared constants stay as they are and calls can be nested
// to change several keys.
Section with(Section s, const QString& key, const QString& value) {
    s[key] = value;
    return s;
}
Section without(Section s, const QString& key) {
    // Takes the key away altogether, which is not the same as with(s, key, ""); that keeps the key
    // with an empty value. Removing an absent key changes nothing.
    s.remove(key);
    return s;
}

// What OK writes under "No Filter".
Section noFilterWritten(int kind) {
    // The flags are written as "0" while the conditions become empty strings. For the activity
    // list that is UseFilter and AllUsers at "0" and three empty keys; for the commit list only
    // UseFilter is "0" and there is no AllUsers key.
    return kind == kActivity ? section(kind, {{F::kAllUsers, "0"}, {F::kUseFilter, "0"}})
                             : section(kind, {{F::kUseFilter, "0"}});
}

// The baseline for most cases: every condition set and both flags on. A case usually changes one
// key of it, so a failure points at that key. Employee 1043 is active at MAIN in the fixture and
// therefore has a row in the combo.
const Section kFullActivity = section(kActivity, {{F::kUseFilter, "1"},
                                                  {F::kEmployeeNo, "1043"},
                                                  {F::kCompleteDate, "05/03/2024"},
                                                  {F::kWorkOrder, "100234"},
                                                  {F::kAllUsers, "1"}});
// Derived from the constant above, which must be defined first, since constants in one source file
// are initialised from top to bottom.
const Section kFullCommit = without(kFullActivity, F::kAllUsers);

// What shownState gives for kFullActivity. Its lines must stay in step with that function's order
// and with the stored values.
const QStringList kFullShown{"Use Filter", "Employee: [x] 1043", "Comp. Date: [x] 05/03/2024", "Work Order: [x] 100234",
                             "All Users: [x]"};
const QStringList kCommitShown = kFullShown.mid(0, 4);

QStringList replaced(QStringList list, int index, const QString& line) {
    // The index must already exist in the list: 4 is valid for kFullShown but not for
    // kCommitShown, which ends at 3.
    list[index] = line;
    return list;
}

// Shared by all suites below. gtest builds a new fixture object for each test, so each one starts
// with its own empty folder and no ini file, and a section exists only if the test stores it or
// the dialog creates it.
class EventFilter : public ::testing::Test {
protected:
    // Runs once for each suite that derives from this fixture, not before each test. That is
    // enough as long as the tests only read the tables; one that changes employees would have to
    // restore them.
    static void SetUpTestSuite() { db().exec(QString::fromUtf8(kFixture)); }

    void SetUp() override {
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        // Only the path is set; no file is made. The folder goes away with the fixture object, so
        // the global names a vanished file until the next SetUp replaces it.
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
    }
    void TearDown() override { gFacade.reset(); }

    static void store(int kind, const Section& s) {
        // Keys are written in the map's sorted order, not in the order the dialog uses. Cases that
        // check the order of the file's lines therefore store one key at most. WriteIni returns 0
        // on failure, and a failed ASSERT leaves only this function, not the calling test.
        for (auto it = s.begin(); it != s.end(); ++it)
            ASSERT_NE(WriteIni(EventFilterSection(kind), it.key(), it.value(), gUserIni), 0);
    }

    // Opens the dialog for a kind, lets act work it while it is open, and
    // returns what GetEventFilter returned. A dialog that act leaves open is
    // closed by its close box.
    static bool filter(F& d, int kind, const std::function<void(F&)>& act) {
        bool reached = false;
        // The callback has to be set up before GetEventFilter, because that call does not return
        // while the dialog is open. Capturing the locals by reference works since they outlive the
        // modal loop.
        WhenModalOpens([&](QWidget* modal) {
            // If some other window opens modally, act is not run on it. It is still closed below,
            // so the test reports a failure instead of hanging.
            reached = modal == &d;
            if (reached)
                act(d);
            // Most callers close the dialog themselves through OK or Cancel. Without this step,
            // one that does not would leave GetEventFilter waiting for good.
            if (modal->isVisible())
                modal->close();
        });
        const bool ok = d.GetEventFilter(kind);
        // Also fails when GetEventFilter returns without opening anything, so a kind that is
        // refused must be tested by calling GetEventFilter directly.
        EXPECT_TRUE(reached) << "the dialog never opened modally";
        return ok;
    }
    // Works on a new dialog each time. Tests about what carries over from one opening to the next
    // use the overload above with a dialog of their own.
    static bool filter(int kind, const std::function<void(F&)>& act) {
        F d;
        return filter(d, kind, act);
    }

    QTemporaryDir folder;
};

// ---------------------------------------------------------------------------
// Opening on what the section holds, and OK without a change.

struct RoundTripCase {
    std::string name;
    int kind;
    Section storedBefore;
    QStringList shown; // shownState when the dialog opens
    Section written;   // the section after OK without a change
};
// Failure messages then show the case's name instead of a dump of the whole struct. gtest finds
// the function because it stands in the same namespace as the type.
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class FilterRoundTrip : public EventFilter, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(FilterRoundTrip, TheSectionIsShownAndOkWritesItBack) {
    const RoundTripCase& c = GetParam();
    store(c.kind, c.storedBefore);
    const bool ok = filter(c.kind, [&](F& d) {
        // These checks run inside the modal loop, before OK is clicked, so they see the state the
        // dialog loaded from the section.
        EXPECT_EQ(d.windowTitle(), EventFilterSection(c.kind));
        EXPECT_EQ(shownState(d), c.shown) << joined(shownState(d));
        d.cmdOK()->click();
    });
    EXPECT_TRUE(ok);
    // The maps must be equal in full, so a key that OK adds, drops or leaves with an old value
    // makes the test fail.
    EXPECT_EQ(storedSection(c.kind), c.written);
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

// For example, 02/30/2024 is no calendar day: the box opens unticked beside today's date and OK
// writes CompleteDate empty. 5/3/2024 is a day, so it is shown ticked and goes back as 05/03/2024.
// AllUsers at "Y" shows unticked and returns as "0". A stray AllUsers in the commit section is
// neither shown nor touched and is still "1" after OK.
INSTANTIATE_TEST_SUITE_P(
    Sections, FilterRoundTrip,
    ::testing::Values(
        RoundTripCase{"activity_every_condition", kActivity, kFullActivity, kFullShown, kFullActivity},
        // Stored conditions under "No Filter" are shown ticked (kept for the
        // next "Use Filter") but OK writes none of them.
        RoundTripCase{"activity_no_filter_writes_no_condition", kActivity, with(kFullActivity, F::kUseFilter, "0"),
                      replaced(kFullShown, 0, "No Filter"), noFilterWritten(kActivity)},
        RoundTripCase{"use_filter_other_than_1_is_no_filter", kActivity, with(kFullActivity, F::kUseFilter, "yes"),
                      replaced(kFullShown, 0, "No Filter"), noFilterWritten(kActivity)},
        RoundTripCase{"all_users_other_than_1_is_unticked", kActivity, with(kFullActivity, F::kAllUsers, "Y"),
                      replaced(kFullShown, 4, "All Users: [ ]"), with(kFullActivity, F::kAllUsers, "0")},
        RoundTripCase{"date_that_is_no_date_is_unticked_and_saved_empty", kActivity,
                      with(kFullActivity, F::kCompleteDate, "02/30/2024"),
                      replaced(kFullShown, 2, "Comp. Date: [ ] " + today()), with(kFullActivity, F::kCompleteDate, "")},
        RoundTripCase{"date_in_another_form_is_written_mm_dd_yyyy", kActivity,
                      with(kFullActivity, F::kCompleteDate, "5/3/2024"), kFullShown, kFullActivity},
        // An inactive employee is not in the combo, yet stays chosen.
        RoundTripCase{"employee_no_longer_listed_is_kept", kActivity, with(kFullActivity, F::kEmployeeNo, "1044"),
                      replaced(kFullShown, 1, "Employee: [x] 1044"), with(kFullActivity, F::kEmployeeNo, "1044")},
        RoundTripCase{
            "activity_use_filter_without_conditions",
            kActivity,
            section(kActivity, {{F::kUseFilter, "1"}}),
            {"Use Filter", "Employee: [ ] ", "Comp. Date: [ ] " + today(), "Work Order: [ ] ", "All Users: [ ]"},
            with(noFilterWritten(kActivity), F::kUseFilter, "1")},
        // The commit list has no All Users: hidden, and never written.
        RoundTripCase{"commit_every_condition", kCommit, kFullCommit, kCommitShown, kFullCommit},
        RoundTripCase{"commit_no_filter", kCommit, with(kFullCommit, F::kUseFilter, "0"),
                      replaced(kCommitShown, 0, "No Filter"), noFilterWritten(kCommit)},
        RoundTripCase{"commit_leaves_a_stray_all_users_alone", kCommit, with(kFullCommit, F::kAllUsers, "1"),
                      kCommitShown, with(kFullCommit, F::kAllUsers, "1")}),
    CaseName());

// ---------------------------------------------------------------------------
// The first opening, on a file without the section.

struct FirstUseCase {
    std::string name;
    int kind;
    QStringList shown;
    QStringList linesAfter; // the section's lines after Cancel, in order
};
void PrintTo(const FirstUseCase& c, std::ostream* os) { *os << c.name; }

class FilterFirstUse : public EventFilter, public ::testing::WithParamInterface<FirstUseCase> {};

TEST_P(FilterFirstUse, ShowsNoFilterAndLeavesTheReadKeysPresentAndEmpty) {
    const FirstUseCase& c = GetParam();
    // Nothing is stored beforehand, so the dialog opens on a file that does not exist yet.
    const bool ok = filter(c.kind, [&](F& d) {
        EXPECT_EQ(shownState(d), c.shown) << joined(shownState(d));
        EXPECT_EQ(enabledControls(d), QStringList{}) << joined(enabledControls(d));
        EXPECT_EQ(d.windowTitle(), EventFilterSection(c.kind));
        EXPECT_FALSE(d.windowIcon().isNull());
        // Qt makes option buttons under one parent exclude each other by default, so the two
        // options belong in the same frame, apart from the conditions.
        EXPECT_EQ(d.optNoFilter()->parentWidget(), d.Frame2());
        EXPECT_EQ(d.optUse()->parentWidget(), d.Frame2());
        EXPECT_EQ(d.chkAllUsers()->parentWidget(), d.Frame1());
        d.cmdCancel()->click();
    });
    EXPECT_FALSE(ok);
    // Reading wrote each key it read back empty; Cancel added nothing.
    EXPECT_EQ(sectionLines(gUserIni, c.kind), c.linesAfter) << joined(sectionLines(gUserIni, c.kind));
}

// The order of the lines shows the order of reading: the dialog reads the conditions first and
// UseFilter last. ReadEventListFilter goes the other way round, with UseFilter first, as the
// FilterSummary cases expect.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FilterFirstUse,
    ::testing::Values(FirstUseCase{"activity_list",
                                   kActivity,
                                   {"No Filter", "Employee: [ ] ", "Comp. Date: [ ] " + today(), "Work Order: [ ] ",
                                    "All Users: [ ]"},
                                   {"EmployeeNo=", "CompleteDate=", "WorkOrder=", "AllUsers=", "UseFilter="}},
                      FirstUseCase{"commit_list",
                                   kCommit,
                                   {"No Filter", "Employee: [ ] ", "Comp. Date: [ ] " + today(), "Work Order: [ ] "},
                                   {"EmployeeNo=", "CompleteDate=", "WorkOrder=", "UseFilter="}}),
    CaseName());

// ---------------------------------------------------------------------------
// What the user chooses is what OK writes.

struct EditCase {
    std::string name;
    int kind;
    Section storedBefore;
    // Runs on the open dialog after it has loaded storedBefore; the test itself clicks OK
    // afterwards, so an edit must leave the dialog open.
    std::function<void(F&)> edit;
    Section written;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class FilterEdits : public EventFilter, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FilterEdits, OkWritesWhatTheUserChose) {
    const EditCase& c = GetParam();
    store(c.kind, c.storedBefore);
    const bool ok = filter(c.kind, [&](F& d) {
        c.edit(d);
        d.cmdOK()->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(storedSection(c.kind), c.written);
}

// The employee combo's row by what its closed box shows.
void pick(CodeCombo* combo, const QString& shown) {
    // Each row is really selected in order to read its text, and the matching one stays selected
    // on return. The text compared is that of the closed box, "1042 - Smith, Ann", not the stored
    // row "1042;Smith, Ann".
    for (int i = 0; i < combo->listCount(); ++i) {
        combo->setListIndex(i);
        if (combo->text() == shown)
            return;
    }
    // Without a match the last row tried would stay chosen and look like a valid choice. The
    // failure is not fatal, so the caller carries on and the dialog still gets closed.
    combo->setListIndex(-1);
    ADD_FAILURE() << "no row shows " << shown.toStdString();
}

// Expects a dialog whose conditions are all unticked, because click() toggles: on a section such
// as kFullActivity it would switch the conditions off.
void chooseEverything(F& d) {
    // Has to come first. Under "No Filter" the boxes are disabled, and click() does nothing on a
    // disabled button. For the same reason each box below is ticked before its field is filled.
    d.optUse()->click();
    d.chkEmployeeActivity()->click();
    pick(d.cboEmployee(), QStringLiteral("1042 - Smith, Ann"));
    d.chkCompleteActivity()->click();
    d.txtComplete()->setDate(QDate(2024, 5, 3));
    d.chkWorkOrderActivity()->click();
    // Typed through key events as a user would, with a space in the middle to show that the text
    // is saved unaltered.
    QTest::keyClicks(d.txtWorkOrder(), QStringLiteral("100 7"));
    // The commit list hides this box, so the same function serves both kinds.
    if (!d.chkAllUsers()->isHidden())
        d.chkAllUsers()->click();
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FilterEdits,
    ::testing::Values(
        // The employee's id goes out, not the name; the work order as typed.
        EditCase{"activity_every_condition_chosen", kActivity, section(kActivity, {}), chooseEverything,
                 section(kActivity, {{F::kUseFilter, "1"},
                                     {F::kEmployeeNo, "1042"},
                                     {F::kCompleteDate, "05/03/2024"},
                                     {F::kWorkOrder, "100 7"},
                                     {F::kAllUsers, "1"}})},
        EditCase{"commit_every_condition_chosen", kCommit, section(kCommit, {}), chooseEverything,
                 section(kCommit, {{F::kUseFilter, "1"},
                                   {F::kEmployeeNo, "1042"},
                                   {F::kCompleteDate, "05/03/2024"},
                                   {F::kWorkOrder, "100 7"}})},
        EditCase{"activity_choosing_no_filter_empties_the_conditions", kActivity, kFullActivity,
                 [](F& d) { d.optNoFilter()->click(); }, noFilterWritten(kActivity)},
        EditCase{"commit_choosing_no_filter_empties_the_conditions", kCommit, kFullCommit,
                 [](F& d) { d.optNoFilter()->click(); }, noFilterWritten(kCommit)},
        EditCase{"unticking_drops_the_condition", kActivity, kFullActivity,
                 [](F& d) {
                     // All four boxes start ticked, so these three clicks untick them. The work
                     // order is left alone and 100234 must still be written, while the two
                     // conditions become empty and the flag "0".
                     d.chkEmployeeActivity()->click();
                     d.chkCompleteActivity()->click();
                     d.chkAllUsers()->click();
                 },
                 with(with(with(kFullActivity, F::kEmployeeNo, ""), F::kCompleteDate, ""), F::kAllUsers, "0")},
        EditCase{"a_ticked_condition_left_empty_is_none", kActivity, section(kActivity, {{F::kUseFilter, "1"}}),
                 [](F& d) {
                     // Both boxes start unticked, so the clicks tick them, and no value is
                     // entered. OK then writes the two keys empty but keeps UseFilter at "1".
                     d.chkEmployeeActivity()->click();
                     d.chkWorkOrderActivity()->click();
                 },
                 section(kActivity, {{F::kUseFilter, "1"}, {F::kAllUsers, "0"}})},
        // Back and forth between the options keeps the ticks.
        EditCase{"no_filter_and_back_keeps_the_conditions", kActivity, kFullActivity,
                 [](F& d) {
                     // Nothing is saved between the two clicks, so the ticks and values can only
                     // come from the controls themselves.
                     d.optNoFilter()->click();
                     d.optUse()->click();
                 },
                 kFullActivity}),
    CaseName());

// ---------------------------------------------------------------------------
// Cancel, Escape and the close box write nothing.

struct CancelCase {
    std::string name;
    int kind;
    std::function<void(F&)> close;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class FilterCancel : public EventFilter, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(FilterCancel, NothingIsWrittenAndTheResultIsFalse) {
    const CancelCase& c = GetParam();
    // UseFilter is "0" on purpose: the first OK then empties the conditions in the file, the
    // second opening shows every box unticked, and the clicks in chooseEverything really tick
    // them.
    store(c.kind, with(c.kind == kActivity ? kFullActivity : kFullCommit, F::kUseFilter, "0"));
    F d;
    // An OK before: its result must not carry over to a later cancel.
    ASSERT_TRUE(filter(d, c.kind, [](F& open) { open.cmdOK()->click(); }));
    // Taken after the first OK, so the comparison covers what that OK wrote and also any key that
    // reading adds to the file. Comparing bytes would even reveal a rewrite that only changed the
    // order.
    const QByteArray before = fileBytes(gUserIni);
    const bool ok = filter(d, c.kind, [&](F& open) {
        chooseEverything(open);
        c.close(open);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(fileBytes(gUserIni), before);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, FilterCancel,
    ::testing::Values(CancelCase{"cancel_button", kActivity, [](F& d) { d.cmdCancel()->click(); }},
                      CancelCase{"escape_key", kActivity, [](F& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                      CancelCase{"close_box", kActivity, [](F& d) { d.close(); }},
                      CancelCase{"commit_cancel_button", kCommit, [](F& d) { d.cmdCancel()->click(); }},
                      CancelCase{"commit_close_box", kCommit, [](F& d) { d.close(); }}),
    CaseName());

// ---------------------------------------------------------------------------
// Enabling: the option decides which boxes are open, each tick its field.

TEST_F(EventFilter, TheOptionOpensTheBoxesAndEachTickItsField) {
    store(kActivity, section(kActivity, {{F::kUseFilter, "1"}, {F::kEmployeeNo, "1043"}}));
    // These boxes are open whenever "Use Filter" is chosen, whatever their ticks; only the fields
    // depend on a tick.
    const QStringList boxes{"chkAllUsers", "chkCompleteActivity", "chkEmployeeActivity", "chkWorkOrderActivity"};
    // Sorted again after joining, since enabledControls returns its names sorted and the lists are
    // compared in order.
    const auto plus = [&](const QStringList& fields) {
        QStringList open = boxes + fields;
        open.sort();
        return open;
    };
    filter(kActivity, [&](F& d) {
        EXPECT_EQ(enabledControls(d), plus({"cboEmployee"})) << joined(enabledControls(d));

        // Ticking moves the user to the field; unticking closes it.
        d.chkWorkOrderActivity()->click();
        EXPECT_TRUE(d.txtWorkOrder()->isEnabled());
        // The dialog's own focusWidget() names the child that would have the focus in this window,
        // so the check does not depend on the desktop making the window active.
        EXPECT_EQ(d.focusWidget(), d.txtWorkOrder());
        d.chkCompleteActivity()->click();
        EXPECT_TRUE(d.txtComplete()->isEnabled());
        // A date field may pass the focus to an editor inside it, so a widget within the field
        // counts as well as the field itself.
        EXPECT_TRUE(d.txtComplete()->isAncestorOf(d.focusWidget()) || d.focusWidget() == d.txtComplete());
        EXPECT_EQ(enabledControls(d), plus({"cboEmployee", "txtComplete", "txtWorkOrder"}))
            << joined(enabledControls(d));
        // The employee was ticked by the stored section and the work order by the click above.
        // Unticking both leaves the date as the one open field.
        d.chkEmployeeActivity()->click();
        d.chkWorkOrderActivity()->click();
        EXPECT_EQ(enabledControls(d), plus({"txtComplete"})) << joined(enabledControls(d));

        // "No Filter" closes every box and field, ticks kept.
        d.optNoFilter()->click();
        EXPECT_EQ(enabledControls(d), QStringList{}) << joined(enabledControls(d));
        EXPECT_TRUE(d.chkCompleteActivity()->isChecked());

        // And "Use Filter" opens them again as they were.
        d.optUse()->click();
        EXPECT_EQ(enabledControls(d), plus({"txtComplete"})) << joined(enabledControls(d));
        d.cmdCancel()->click();
    });
}

// ---------------------------------------------------------------------------
// One dialog, reused: each opening sets every control again.

TEST_F(EventFilter, AReusedDialogShowsNothingOfTheEarlierCall) {
    // Only the activity section is stored. The commit opening below finds none, so any tick or
    // value it showed would have to come from the opening before.
    store(kActivity, kFullActivity);
    F d;
    filter(d, kActivity, [](F& open) {
        EXPECT_EQ(open.cboEmployee()->text(), QStringLiteral("1043 - Okafor, Bea"));
        // The active employees of every work group, of this site only.
        QStringList rows;
        for (int i = 0; i < open.cboEmployee()->listCount(); ++i)
            rows << open.cboEmployee()->list(i);
        // The rows are sorted because this test is about which employees are listed, not about
        // their order in the combo.
        rows.sort();
        EXPECT_EQ(rows, (QStringList{"1042;Smith, Ann", "1043;Okafor, Bea"}));
        open.txtWorkOrder()->setText(QStringLiteral("typed, not saved"));
        open.cmdCancel()->click();
    });
    filter(d, kCommit, [](F& open) {
        EXPECT_EQ(open.windowTitle(), QStringLiteral("Commit List Filter"));
        EXPECT_EQ(shownState(open),
                  (QStringList{"No Filter", "Employee: [ ] ", "Comp. Date: [ ] " + today(), "Work Order: [ ] "}))
            << joined(shownState(open));
        EXPECT_TRUE(open.chkAllUsers()->isHidden());
        open.cmdCancel()->click();
    });
    // The third opening must show the stored work order 100234 again, not the text typed before
    // the first Cancel.
    filter(d, kActivity, [](F& open) {
        EXPECT_EQ(shownState(open), kFullShown) << joined(shownState(open));
        // Still two rows after three openings: the combo is filled anew each time, not added to.
        EXPECT_EQ(open.cboEmployee()->listCount(), 2);
        open.cmdCancel()->click();
    });
    // 3 is neither of the two list kinds. No callback is set up for this call, so it must return
    // false without opening the dialog; an open one would block here.
    EXPECT_FALSE(d.GetEventFilter(3));
}

// ---------------------------------------------------------------------------
// A file that refuses the write is told, not passed off as a saved filter.

TEST_F(EventFilter, AFilterThatCannotBeSavedIsToldAndTheDialogStaysOpen) {
    // A folder that cannot be made: its parent is a file.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaces the path from SetUp. "blocker" is a plain file, so no folder of that name can be
    // created and the write must fail.
    gUserIni = folder.filePath(QStringLiteral("blocker/Tandrel32.ini"));
    bool stillOpen = false;
    const bool ok = filter(kActivity, [&](F& d) {
        d.optUse()->click();
        d.cmdOK()->click();
        // Has to be read before Cancel, which closes the dialog in any case and makes the result
        // false.
        stillOpen = d.isVisible();
        d.cmdCancel()->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(ok);
    // Exactly one message means that loading from the unusable path and cancelling afterwards
    // report nothing; only the failed OK does.
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text,
              QStringLiteral("The filter could not be saved in %1.").arg(QDir::toNativeSeparators(gUserIni)));
}

// ---------------------------------------------------------------------------
// The filter as the list reads it and its status bar shows it.

struct SummaryCase {
    std::string name;
    int kind;
    std::optional<Section> storedBefore; // none: no section in the file
    QString caption;
    QString readBack; // ReadEventListFilter: "wo|emp|date|allUsers"
    // Left empty, this means the lines are not checked, not that the section is expected to be
    // empty.
    QStringList linesAfter;
};
void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class FilterSummary : public EventFilter, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(FilterSummary, TheListAndItsStatusBarGetTheFilter) {
    const SummaryCase& c = GetParam();
    // No value leaves the file without the section, which differs from storing a section whose
    // keys are empty.
    if (c.storedBefore)
        store(c.kind, *c.storedBefore);
    const EventListFilter got = ReadEventListFilter(c.kind);
    EXPECT_EQ(
        QStringList({got.workOrder, got.employeeNo, got.completeDate, got.allUsers ? "1" : "0"}).join(QLatin1Char('|')),
        c.readBack);
    EXPECT_EQ(EventFilterCaption(c.kind), c.caption);
    if (!c.linesAfter.isEmpty()) {
        // Compared after both the filter and the caption have been read, so it shows what the two
        // readings together leave in the file.
        EXPECT_EQ(sectionLines(gUserIni, c.kind), c.linesAfter) << joined(sectionLines(gUserIni, c.kind));
    }
}

// The work order and employee are present but empty, so the caption must join only the parts that
// have a value: "Date: 05/03/2024" with no semicolon before or after.
const Section kDateOnly = section(kActivity, {{F::kUseFilter, "1"}, {F::kCompleteDate, "05/03/2024"}});

// Traced for everything_and_all_users: the values read back as 100234, 1042, 05/03/2024 and 1, and
// the caption joins the labelled parts with "; " in that same order. With UseFilter at "0" or "Y"
// the same stored values give "|||0" and "Filter: None". Kind 3 belongs to neither list and gives
// that result as well.
INSTANTIATE_TEST_SUITE_P(
    Sections, FilterSummary,
    ::testing::Values(
        SummaryCase{"use_filter_0_ignores_the_stored_values", kActivity, with(kFullActivity, F::kUseFilter, "0"),
                    "Filter: None", "|||0"},
        SummaryCase{"use_filter_other_than_1_ignores_them", kActivity, with(kFullActivity, F::kUseFilter, "Y"),
                    "Filter: None", "|||0"},
        SummaryCase{"only_a_date_has_no_trailing_separator", kActivity, kDateOnly, "Date: 05/03/2024",
                    "||05/03/2024|0"},
        SummaryCase{"everything_and_all_users", kActivity, with(kFullActivity, F::kEmployeeNo, "1042"),
                    "WO: 100234; Emp: 1042; Date: 05/03/2024; All Users", "100234|1042|05/03/2024|1"},
        SummaryCase{"everything_but_all_users", kActivity, with(kFullActivity, F::kAllUsers, "0"),
                    "WO: 100234; Emp: 1043; Date: 05/03/2024", "100234|1043|05/03/2024|0"},
        SummaryCase{"all_users_alone", kActivity, section(kActivity, {{F::kUseFilter, "1"}, {F::kAllUsers, "1"}}),
                    "All Users", "|||1"},
        SummaryCase{"all_users_other_than_1_is_off", kActivity, with(kFullActivity, F::kAllUsers, "Y"),
                    "WO: 100234; Emp: 1043; Date: 05/03/2024", "100234|1043|05/03/2024|0"},
        SummaryCase{"commit_list_ignores_all_users", kCommit, with(kFullCommit, F::kAllUsers, "1"),
                    "WO: 100234; Emp: 1043; Date: 05/03/2024", "100234|1043|05/03/2024|0"},
        SummaryCase{"commit_list_date_only", kCommit, without(kDateOnly, F::kAllUsers), "Date: 05/03/2024",
                    "||05/03/2024|0"},
        // Without the filter on only UseFilter is read, and left behind empty.
        SummaryCase{
            "no_section_reads_use_filter_alone", kActivity, std::nullopt, "Filter: None", "|||0", {"UseFilter="}},
        SummaryCase{"use_filter_on_reads_the_rest_and_leaves_them",
                    kActivity,
                    Section{{F::kUseFilter, "1"}},
                    "Filter: None",
                    "|||0",
                    {"UseFilter=1", "EmployeeNo=", "CompleteDate=", "WorkOrder=", "AllUsers="}},
        SummaryCase{"commit_list_never_reads_all_users",
                    kCommit,
                    Section{{F::kUseFilter, "1"}},
                    "Filter: None",
                    "|||0",
                    {"UseFilter=1", "EmployeeNo=", "CompleteDate=", "WorkOrder="}},
        SummaryCase{"another_kind_has_no_filter", 3, std::nullopt, "Filter: None", "|||0"}),
    CaseName());

// ---------------------------------------------------------------------------

TEST_F(EventFilter, TheDialogIsSavedAsAScreenshot) {
    store(kActivity, kFullActivity);
    // 1044 is the inactive employee, so the commit picture shows a stored employee who has no row
    // of his own in the combo.
    store(kCommit, with(kFullCommit, F::kEmployeeNo, "1044"));
    const QDir shots(QDir::current().filePath(QStringLiteral("screenshots")));
    QDir().mkpath(shots.path());
    const QString activityShot = shots.filePath(QStringLiteral("frmEventFilter-activity.png"));
    const QString noFilterShot = shots.filePath(QStringLiteral("frmEventFilter-nofilter.png"));
    const QString commitShot = shots.filePath(QStringLiteral("frmEventFilter-commit.png"));
    // Pictures from an earlier run are removed first; otherwise the check at the end would pass
    // even if nothing had been saved this time.
    for (const QString& shot : {activityShot, noFilterShot, commitShot})
        QFile::remove(shot);
    F d;
    filter(d, kActivity, [&](F& open) {
        EXPECT_TRUE(open.grab().save(activityShot));
        // Switches the same opening to "No Filter", so the second picture shows the conditions
        // still ticked but disabled.
        open.optNoFilter()->click();
        EXPECT_TRUE(open.grab().save(noFilterShot));
        open.cmdCancel()->click();
    });
    filter(d, kCommit, [&](F& open) {
        EXPECT_TRUE(open.grab().save(commitShot));
        open.cmdCancel()->click();
    });
    for (const QString& shot : {activityShot, noFilterShot, commitShot})
        EXPECT_TRUE(QFileInfo::exists(shot)) << shot.toStdString();
}

} // namespace
