// The "Assign Employee" dialog over the database: the list holds the active
// employees of the one work group at the current site, the caption names the
// work group, OK without a row asks for one, OK with a row hands out the
// employee's id and name, Un-Assign asks first, Cancel, Escape and the close
// box hand out nothing, and an employee who cannot be read (gone since the
// list was filled, or a failed load) keeps the dialog open. The dialog is
// saved as a screenshot.

#include "ModalScript.h"
#include "Prompts.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/widgets/DataGrid.h"
#include "workorders/windows/frmEmployeeAssign.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;
using D = frmEmployeeAssign;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// At MAIN: two active employees of MAINT (one with an apostrophe in the
// name), an inactive one, and one of HVAC; at NORTH an active MAINT employee
// that MAIN's list must not show.
const char* const kFixture = R"sql(
TRUNCATE employee, workgroup RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description, active) VALUES
    ('MAINT', 'Maintenance', 'Y'), ('HVAC', 'Heating', 'Y'), ('PAINT', 'Painters', 'Y');
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid, active) VALUES
    ('MAIN', '1042', 'Smith', 'Ann', 'MAINT', 'Y'),
    ('MAIN', '1045', 'O''Brien', 'Dan', 'MAINT', 'Y'),
    ('MAIN', '1044', 'Ng', 'Carl', 'MAINT', 'N'),
    ('MAIN', '1043', 'Okafor', 'Bea', 'HVAC', 'Y'),
    ('NORTH', '2001', 'North', 'Nora', 'MAINT', 'Y');
)sql";

// Every row of the grid, the header row first, its cells joined by "|".
QStringList gridRows(const DataGrid& grid) {
    QStringList rows;
    for (int r = 0; r < grid.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid.cols(); ++c)
            cells << grid.textMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// The data row of an employee id, or -1.
int rowOf(const DataGrid& grid, const QString& id) {
    for (int r = 1; r < grid.rows(); ++r)
        if (grid.textMatrix(r, 0) == id)
            return r;
    return -1;
}

// A key pressed while the list has the focus.
void press(D& d, Qt::Key key) {
    d.vsfEmployee()->setFocus();
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(d.isAncestorOf(focus));
    QTest::keyClick(focus, key);
}

class EmployeeAssign : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        prompts().clear();
    }
    void TearDown() override { gFacade.reset(); }

    // Shows the dialog for a work group and lets act work it while it is
    // open; a dialog that act leaves open is closed by its close box.
    // Returns whether the dialog was still open when act had finished.
    static bool display(D& d, const QString& workGroup, const std::function<void(D&)>& act) {
        bool reached = false;
        bool open = false;
        WhenModalOpens([&](QWidget* modal) {
            reached = modal == &d;
            if (reached)
                act(d);
            open = modal->isVisible();
            if (open)
                modal->close();
        });
        d.Display(workGroup);
        EXPECT_TRUE(reached) << "the dialog never opened modally";
        EXPECT_FALSE(d.isVisible()) << "Display returned with the dialog open";
        return open;
    }

    // Chooses the row of an employee as a click would.
    static void choose(D& d, const QString& id) {
        const int row = rowOf(*d.vsfEmployee(), id);
        ASSERT_GT(row, 0) << id.toStdString() << " is not in the list";
        d.vsfEmployee()->setRow(row);
    }
};

// ---------------------------------------------------------------------------
// The list and the caption.

struct ListCase {
    std::string name;
    QString workGroup;
    QStringList rows; // header first
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class AssignList : public EmployeeAssign, public ::testing::WithParamInterface<ListCase> {};

TEST_P(AssignList, HoldsTheActiveEmployeesOfTheWorkGroupAtThisSite) {
    const ListCase& c = GetParam();
    D d;
    display(d, c.workGroup, [&](D& shown) {
        EXPECT_EQ(gridRows(*shown.vsfEmployee()), c.rows);
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Assign Employee [") + c.workGroup + QLatin1Char(']'));
        EXPECT_EQ(shown.vsfEmployee()->selectedRows(), 0) << "no employee is chosen for the user";
    });
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

const QString kHeader = QStringLiteral("Employee No.|Last Name|First Name");

INSTANTIATE_TEST_SUITE_P(WorkGroups, AssignList,
                         ::testing::Values(
                             // By last name; the inactive employee and the other site's are left out.
                             ListCase{"maint", "MAINT", {kHeader, "1045|O'Brien|Dan", "1042|Smith|Ann"}},
                             ListCase{"hvac_in_other_letter_case", "hvac", {kHeader, "1043|Okafor|Bea"}},
                             ListCase{"nobody", "PAINT", {kHeader}}),
                         CaseName());

TEST_F(EmployeeAssign, TheCaptionNamesTheWorkGroupOfTheLatestDisplayOnly) {
    D d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Assign Employee"));
    EXPECT_FALSE(d.windowIcon().isNull());
    EXPECT_EQ(d.cmdOK()->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(d.cmdCancel()->text(), QStringLiteral("&Cancel"));
    EXPECT_EQ(d.cmdUnAssign()->text(), QStringLiteral("&Un-Assign"));
    display(d, QStringLiteral("MAINT"), [](D& shown) { shown.cmdCancel()->click(); });
    QString second;
    display(d, QStringLiteral("HVAC"), [&](D& shown) {
        second = shown.windowTitle();
        EXPECT_EQ(gridRows(*shown.vsfEmployee()), (QStringList{kHeader, "1043|Okafor|Bea"}));
    });
    EXPECT_EQ(second, QStringLiteral("Assign Employee [HVAC]"));
}

// ---------------------------------------------------------------------------
// Choosing an employee.

struct ChooseCase {
    std::string name;
    std::function<void(D&)> confirm;
};
void PrintTo(const ChooseCase& c, std::ostream* os) { *os << c.name; }

class AssignChoose : public EmployeeAssign, public ::testing::WithParamInterface<ChooseCase> {};

TEST_P(AssignChoose, WithoutARowAsksForOneAndStaysOpen) {
    D d;
    const bool open = display(d, QStringLiteral("MAINT"), [&](D& shown) { GetParam().confirm(shown); });
    EXPECT_TRUE(open);
    ASSERT_EQ(prompts().recorded().size(), 1);
    const PromptRecord& box = prompts().recorded().at(0);
    EXPECT_EQ(box.text, QStringLiteral("Select an Employee"));
    EXPECT_EQ(box.title, QStringLiteral("Tandrel32"));
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.icon, MsgIcon::Information);
    EXPECT_TRUE(d.EmployeeID().isEmpty());
}

TEST_P(AssignChoose, WithARowHandsOutTheEmployeeAndCloses) {
    D d;
    bool open = true;
    display(d, QStringLiteral("MAINT"), [&](D& shown) {
        choose(shown, QStringLiteral("1045"));
        GetParam().confirm(shown);
        open = shown.isVisible();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.EmployeeID(), QStringLiteral("1045"));
    EXPECT_EQ(d.EmployeeName(), QStringLiteral("O'Brien Dan"));
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(Confirmations, AssignChoose,
                         ::testing::Values(ChooseCase{"ok_button", [](D& d) { d.cmdOK()->click(); }},
                                           ChooseCase{"double_click", [](D& d) { emit d.vsfEmployee()->dblClick(); }}),
                         CaseName());

// An employee the site no longer has, or whose load fails, is not chosen:
// neither an id nor a name leaves the dialog, whatever was chosen before.
// One the site no longer has is said so, and the list is read again.
struct UnreadableCase {
    std::string name;
    const char* breakSql;   // run after the list was filled
    const char* restoreSql; // run afterwards
    const char* notice;     // the one message shown; nullptr: the database's
    bool listedAfter;       // 1042 in the list after the OK
};
void PrintTo(const UnreadableCase& c, std::ostream* os) { *os << c.name; }

class AssignUnreadable : public EmployeeAssign, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(AssignUnreadable, KeepsTheDialogOpen) {
    const UnreadableCase& c = GetParam();
    D d;
    // A first choice that went through, on the same dialog.
    display(d, QStringLiteral("MAINT"), [](D& shown) {
        choose(shown, QStringLiteral("1045"));
        shown.cmdOK()->click();
    });
    ASSERT_EQ(d.EmployeeName(), QStringLiteral("O'Brien Dan"));

    bool open = false;
    bool listed = false;
    QString idWhileOpen, nameWhileOpen;
    display(d, QStringLiteral("MAINT"), [&](D& shown) {
        db().exec(QString::fromUtf8(c.breakSql));
        choose(shown, QStringLiteral("1042"));
        shown.cmdOK()->click();
        open = shown.isVisible();
        idWhileOpen = shown.EmployeeID();
        nameWhileOpen = shown.EmployeeName();
        listed = rowOf(*shown.vsfEmployee(), QStringLiteral("1042")) > 0;
        db().exec(QString::fromUtf8(c.restoreSql));
        // The user picks someone else.
        choose(shown, QStringLiteral("1045"));
        shown.cmdOK()->click();
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(idWhileOpen.isEmpty());
    EXPECT_TRUE(nameWhileOpen.isEmpty());
    ASSERT_EQ(test::MessageTexts().size(), 1) << test::ShownMessages();
    if (c.notice) {
        EXPECT_EQ(test::MessageTexts().first(), QLatin1String(c.notice));
    }
    EXPECT_EQ(listed, c.listedAfter);
    EXPECT_EQ(d.EmployeeID(), QStringLiteral("1045"));
    EXPECT_EQ(d.EmployeeName(), QStringLiteral("O'Brien Dan"));
}

INSTANTIATE_TEST_SUITE_P(
    Employees, AssignUnreadable,
    ::testing::Values(
        UnreadableCase{"gone_since_the_list_was_filled",
                       "DELETE FROM employee WHERE majorlocid = 'MAIN' AND employeeid = '1042'", "SELECT 1",
                       "Employee 1042 is no longer on file at this location.", false},
        UnreadableCase{"moved_to_another_site",
                       "UPDATE employee SET majorlocid = 'NORTH' WHERE majorlocid = 'MAIN' AND employeeid = '1042'",
                       "SELECT 1", "Employee 1042 is no longer on file at this location.", false},
        UnreadableCase{"load_fails", "ALTER FUNCTION retemployee(citext, citext) RENAME TO retemployee_kept",
                       "ALTER FUNCTION retemployee_kept(citext, citext) RENAME TO retemployee", nullptr, true}),
    CaseName());

// ---------------------------------------------------------------------------
// Un-Assign.

struct UnassignCase {
    std::string name;
    std::optional<MsgResult> answer; // none: the box's default button
    bool closes;
};
void PrintTo(const UnassignCase& c, std::ostream* os) { *os << c.name; }

class AssignUnassign : public EmployeeAssign, public ::testing::WithParamInterface<UnassignCase> {};

TEST_P(AssignUnassign, AsksFirst) {
    const UnassignCase& c = GetParam();
    if (c.answer)
        prompts().queueAnswer(*c.answer);
    D d;
    bool open = true;
    QString idAfterAnswer;
    display(d, QStringLiteral("MAINT"), [&](D& shown) {
        choose(shown, QStringLiteral("1042"));
        shown.cmdUnAssign()->click();
        open = shown.isVisible();
        idAfterAnswer = shown.EmployeeID();
    });
    ASSERT_EQ(prompts().recorded().size(), 1);
    const PromptRecord& box = prompts().recorded().at(0);
    EXPECT_EQ(box.text,
              QStringLiteral("The work order specifed will be flagged as unassigned.  Do you wish to continue?"));
    EXPECT_EQ(box.title, QStringLiteral("Un-Assign Work Order"));
    EXPECT_EQ(box.buttons, MsgButtons::YesNo);
    EXPECT_EQ(box.icon, MsgIcon::Question);
    EXPECT_EQ(open, !c.closes);
    if (c.closes) {
        EXPECT_EQ(d.EmployeeID(), QStringLiteral("UNASSIGN"));
        EXPECT_TRUE(d.EmployeeName().isEmpty());
    } else {
        EXPECT_TRUE(idAfterAnswer.isEmpty()) << "No leaves nothing chosen";
        EXPECT_TRUE(d.EmployeeID().isEmpty()) << "closed by its close box afterwards";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, AssignUnassign,
                         ::testing::Values(UnassignCase{"yes", MsgResult::Yes, true},
                                           UnassignCase{"no", MsgResult::No, false},
                                           UnassignCase{"default_is_no", std::nullopt, false}),
                         CaseName());

// ---------------------------------------------------------------------------
// Leaving without a choice, after an earlier Display of the same dialog
// chose someone.

struct LeaveCase {
    std::string name;
    std::function<void(D&)> leave;
};
void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

class AssignLeave : public EmployeeAssign, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(AssignLeave, HandsOutNothing) {
    D d;
    display(d, QStringLiteral("MAINT"), [](D& shown) {
        choose(shown, QStringLiteral("1042"));
        shown.cmdOK()->click();
    });
    ASSERT_EQ(d.EmployeeID(), QStringLiteral("1042"));
    bool open = true;
    display(d, QStringLiteral("MAINT"), [&](D& shown) {
        choose(shown, QStringLiteral("1045"));
        GetParam().leave(shown);
        open = shown.isVisible();
    });
    EXPECT_FALSE(open);
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(d.EmployeeID().isEmpty());
    EXPECT_TRUE(d.EmployeeName().isEmpty());
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(Ways, AssignLeave,
                         ::testing::Values(LeaveCase{"cancel_button", [](D& d) { d.cmdCancel()->click(); }},
                                           LeaveCase{"close_box", [](D& d) { d.close(); }},
                                           LeaveCase{"escape_key", [](D& d) { press(d, Qt::Key_Escape); }}),
                         CaseName());

// ---------------------------------------------------------------------------

TEST_F(EmployeeAssign, TheDialogIsSavedAsAScreenshot) {
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    const QString shot = QDir::current().filePath(QStringLiteral("screenshots/frmEmployeeAssign.png"));
    D d;
    display(d, QStringLiteral("MAINT"), [&](D& shown) {
        choose(shown, QStringLiteral("1042"));
        EXPECT_TRUE(shown.grab().save(shot));
        shown.cmdCancel()->click();
    });
    EXPECT_TRUE(QFileInfo::exists(shot));
}

} // namespace
