// The PMs-due window against the real database, offscreen: the month and
// year lists, the search and what it sends, the count and the hours, the
// rows coloured by whether their PM has a work order, the marks, removal
// and its count, the sort through the sort chooser, the schedule rebuild;
// generation over three PMs of which one is done, with every field of the
// work orders it writes; a cancel between rows; an error in the middle of a
// run and a second Generate after it; another connection making a PM's
// work order while the run goes on; both previews printed to PDF and read
// back; and the screenshot of the window with its coloured rows.

#include "ModalScript.h"
#include "Prompts.h"
#include "SpoolProgram.h"
#include "SqlLog.h"
#include "StoredTemplates.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modForms.h"
#include "equipment/windows/frmPM.h"
#include "reports/windows/frmReportView.h"
#include "workorders/clsWorkRequest.h"
#include "workorders/windows/frmSortOrder.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <stdexcept>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

QString one(const QString& sql) { return db().query(sql).value(0); }
QStringList messages() { return test::MessageTexts(); }

// The PMs fall due in March of next year, the last year the list offers.
int year() { return QDate::currentDate().year() + 1; }
QString due(int day) { return QStringLiteral("03/%1/%2").arg(day, 2, 10, QLatin1Char('0')).arg(year()); }

// Three PMs in March: AHU-1 on the 3rd, IP-1 on the 11th, whose work order
// 900 is made already, and IP-2 on the 20th; 45, 30 and 30 minutes. IP-2
// has no minor location, assignee or user fields; AHU-1 no minor location.
// A PM in April and one of another site are never listed.
const char* const kFixture = R"sql(
TRUNCATE pmschedule, workrequest, pminstruction CASCADE;
DELETE FROM equipment;
DELETE FROM classcode;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'North hospital')
    ON CONFLICT DO NOTHING;
INSERT INTO minorloc (majorlocid, minorlocid, description) VALUES ('MAIN', 'EAST', 'East wing') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical'), ('HVAC', 'HVAC shop')
    ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES ('MAIN', 'E7', 'Okafor', 'Grace')
    ON CONFLICT DO NOTHING;
INSERT INTO worktype (worktypeid, description) VALUES ('PM', 'Preventive maintenance') ON CONFLICT DO NOTHING;
INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES
    ('MAIN', '4010', 'Emergency', 'Y'), ('MAIN', '7010', 'Plant operations', 'Y'), ('NORTH', '4010', 'ER North', 'Y')
    ON CONFLICT DO NOTHING;
INSERT INTO classcode (classcodeid, description, workgroupid, active, pmpriority) VALUES
    ('INFPUMP', 'Infusion pump', 'BIOMED', 'Y', 2), ('AHU', 'Air handler', 'HVAC', 'Y', 3);
INSERT INTO equipment (majorlocid, equipmentid, description, minorlocid, costcenterid, classcodeid, status,
                       physlocation, assignto, user1, user2) VALUES
    ('MAIN', 'AHU-1', 'Air handler 1', NULL, '7010', 'AHU', 'A', 'Roof', NULL, 'Belt B52', NULL),
    ('MAIN', 'IP-1', 'Infusion pump A', 'EAST', '4010', 'INFPUMP', 'A', 'ED bay 4', 'E7', 'Dual', 'v12'),
    ('MAIN', 'IP-2', 'Infusion pump B', 'EAST', '4010', 'INFPUMP', 'A', 'ED bay 6', 'E7', NULL, NULL),
    ('NORTH', 'IP-9', 'North pump', NULL, '4010', 'INFPUMP', 'A', 'ER', NULL, NULL, NULL);
INSERT INTO pminstruction (majorlocid, instructionno, instructiontype, instructions, classcodeid, frequency,
                           estimatedtime, active) VALUES
    ('MAIN', 'AHU-Q', 'R', 'Filters and belts.', 'AHU', 90, 45, 'Y'),
    ('MAIN', 'INF-Q', 'R', 'Quarterly alarm test.', 'INFPUMP', 90, 30, 'Y'),
    ('NORTH', 'INF-Q', 'R', 'Quarterly alarm test.', 'INFPUMP', 90, 30, 'Y');
INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate) VALUES
    ('MAIN', 'AHU-1', 'AHU-Q', make_date(%1, 3, 3)),
    ('MAIN', 'IP-1', 'INF-Q', make_date(%1, 3, 11)),
    ('MAIN', 'IP-2', 'INF-Q', make_date(%1, 3, 20)),
    ('MAIN', 'IP-2', 'INF-Q', make_date(%1, 4, 20)),
    ('NORTH', 'IP-9', 'INF-Q', make_date(%1, 3, 11));
INSERT INTO workrequest (workreqno, majorlocid, status, equipmentid, instructionno, pmduedate, pm, requestorname,
                         description, worktype, printed, hidden) VALUES
    ('900', 'MAIN', 'O', 'IP-1', 'INF-Q', make_date(%1, 3, 11), 1, 'System', 'Made last week', 'PM', 0, 0);
)sql";

class PMsDue : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture).arg(year()));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        gMajorLocID = QStringLiteral("MAIN");
        gFacade = std::make_unique<clsTandrel>();
        gMaxRowCount = 100;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        gReportsFolder = folder.filePath(QStringLiteral("Reports"));
        QDir().mkpath(gReportsFolder);
        prompts().clear();
        window = std::make_unique<frmPM>();
        window->Form_Load();
    }
    void TearDown() override {
        window.reset();
        OdbcConnectionInfo.AppGroupID = 0;
    }

    void chooseMonth(int index) {
        window->cmbMonth()->setListIndex(index);
        emit window->cmbMonth()->picked(index);
    }
    // March of next year, then Search.
    void searchMarch() {
        chooseMonth(3);
        window->cboYear()->setListIndex(2);
        window->cmdSearch()->click();
    }
    DataGrid& grid() const { return *window->vsfPMsDue(); }
    // Mark, equipment, due date, instruction, work order shown (or "-"),
    // and the row's colour: "white" or "done".
    QStringList listed() const {
        QStringList rows;
        for (int r = 1; r < grid().rows(); ++r) {
            const QString number = grid().textMatrix(r, 11);
            const int state = grid().rowState(r);
            rows << QStringList{grid().textMatrix(r, 0),
                                grid().textMatrix(r, 1),
                                grid().textMatrix(r, 4),
                                grid().textMatrix(r, 5),
                                number == QLatin1String("0") ? QStringLiteral("-") : number,
                                state == frmPM::kWithoutWorkOrder ? QStringLiteral("white")
                                : state == frmPM::kWithWorkOrder  ? QStringLiteral("done")
                                                                  : QString::number(state)}
                        .join(QLatin1Char('|'));
        }
        return rows;
    }
    void click(int row) {
        grid().setRow(row);
        emit grid().click();
    }
    // The PM work orders of the site (not deleted), one per PM in a correct
    // run, as "equipment|instruction|due date".
    static QStringList pmWorkOrders() {
        return db().query(QStringLiteral("SELECT concat_ws('|', equipmentid, instructionno, to_char(pmduedate, "
                                         "'MM/DD/YYYY')) FROM workrequest WHERE majorlocid = 'MAIN' AND pm = 1 "
                                         "AND status <> 'D' ORDER BY equipmentid, pmduedate"));
    }
    static void storeTemplates() {
        static bool stored = false;
        if (!std::exchange(stored, true))
            test::StoreReportTemplates({QStringLiteral("pmsdue.rpt"), QStringLiteral("PMWorkOrder2.rpt")});
    }
    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }

    QTemporaryDir folder;
    std::unique_ptr<frmPM> window;
};

TEST_F(PMsDue, OpensWithAllMonthsTheThreeYearsAndAnEmptyList) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PM Schedule"));
    EXPECT_EQ(window->cmbMonth()->listCount(), 13);
    EXPECT_EQ(window->cmbMonth()->list(0), QStringLiteral("<All Months>"));
    EXPECT_EQ(window->cmbMonth()->list(12), QStringLiteral("December"));
    EXPECT_EQ(window->cmbMonth()->listIndex(), 0);
    const int now = QDate::currentDate().year();
    EXPECT_EQ((QStringList{window->cboYear()->list(0), window->cboYear()->list(1), window->cboYear()->list(2)}),
              (QStringList{QString::number(now - 1), QString::number(now), QString::number(now + 1)}));
    EXPECT_EQ(window->cboYear()->listIndex(), -1);
    EXPECT_EQ(window->cmbSelWorkGroup()->listCount(), 0) << "filled when the user comes to choose";
    EXPECT_FALSE(window->cmdGenerate()->isEnabled());
    EXPECT_TRUE(window->cmdCancelPM()->isHidden());
    EXPECT_EQ(grid().rows(), 1);
    QStringList captions;
    for (int c = 0; c < grid().cols(); ++c)
        captions << grid().textMatrix(0, c);
    EXPECT_EQ(captions, (QStringList{"X", "Equipment", "Description", "Freq.", "Due Date", "Inst. No.", "Cost Center",
                                     "Est. Time", "User Defined (1)", "User Defined (2)", "PM Priority", "WorkOrder"}));
    EXPECT_TRUE(grid().colHidden(11));
    EXPECT_EQ(grid().selectionMode(), DataGrid::SelectionMode::ListBox);
    EXPECT_EQ(window->lblPMCount()->text(), QStringLiteral("PM Count:  0"));
    EXPECT_EQ(window->lblEstTime()->text(), QStringLiteral("Est. Time: 0 Hrs."));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

TEST_F(PMsDue, AMonthEnablesGenerateAndEmptiesTheList) {
    searchMarch();
    ASSERT_EQ(grid().rows(), 4);
    EXPECT_TRUE(window->cmdGenerate()->isEnabled());
    chooseMonth(4);
    EXPECT_EQ(grid().rows(), 1);
    EXPECT_EQ(window->lblPMCount()->text(), QStringLiteral("PM Count:  0"));
    EXPECT_EQ(window->lblEstTime()->text(), QStringLiteral("Est. Time: 0 Hrs."));
    chooseMonth(0);
    EXPECT_FALSE(window->cmdGenerate()->isEnabled());
    // Any other change of the box follows the same rule.
    window->cmbMonth()->setListIndex(7);
    EXPECT_TRUE(window->cmdGenerate()->isEnabled());
    window->cmbMonth()->setListIndex(-1);
    EXPECT_FALSE(window->cmdGenerate()->isEnabled());
}

TEST_F(PMsDue, TheSearchSendsTheChoicesAndListsCountsAndColoursThePMs) {
    chooseMonth(3);
    QStringList sent = test::LoggedTexts([&] { window->cmdSearch()->click(); });
    EXPECT_EQ(sent.filter(QStringLiteral("retPMsDue")),
              QStringList{QStringLiteral("exec retPMsDue @majorlocid = 'MAIN', @workgroupid = Null, @monthindex = "
                                         "'3', @showall = 0, @sortorder = 'Equipment,ascending', @year = Null")});

    window->cboYear()->setListIndex(2);
    window->cmdSearch()->click();
    EXPECT_EQ(listed(), (QStringList{" |AHU-1|" + due(3) + "|AHU-Q|-|white", " |IP-1|" + due(11) + "|INF-Q|900|done",
                                     " |IP-2|" + due(20) + "|INF-Q|-|white"}));
    QStringList row;
    for (int c = 1; c < grid().cols(); ++c)
        row << grid().textMatrix(1, c);
    EXPECT_EQ(row,
              (QStringList{"AHU-1", "Air handler 1", "90", due(3), "AHU-Q", "7010", "45", "Belt B52", "", "3", "0"}));
    EXPECT_EQ(window->pmCount(), 3);
    EXPECT_EQ(window->lblPMCount()->text(), QStringLiteral("PM Count:  3"));
    EXPECT_EQ(window->lblEstTime()->text(), QStringLiteral("Est. Time: 1.75 Hrs."));
    // The colours from the Equipment column on; the mark column keeps its own.
    EXPECT_EQ(grid().cellBackColor(1, 1), RgbColor(255, 255, 255));
    EXPECT_EQ(grid().cellBackColor(2, 1), kSysInactiveCaption);
    EXPECT_EQ(grid().cellBackColor(2, 10), kSysInactiveCaption);
    EXPECT_NE(grid().cellBackColor(2, 0), kSysInactiveCaption);

    // One work group; its list is filled as the user opens it.
    emit window->cmbSelWorkGroup()->dropDownOpening();
    ASSERT_GE(window->cmbSelWorkGroup()->listCount(), 2);
    for (int i = 0; i < window->cmbSelWorkGroup()->listCount(); ++i)
        if (window->cmbSelWorkGroup()->list(i).startsWith(QLatin1String("HVAC")))
            window->cmbSelWorkGroup()->setListIndex(i);
    window->chkShowAll()->setChecked(true);
    sent = test::LoggedTexts([&] { window->cmdSearch()->click(); });
    EXPECT_EQ(sent.filter(QStringLiteral("retPMsDue")),
              QStringList{QStringLiteral("exec retPMsDue @majorlocid = 'MAIN', @workgroupid = 'HVAC', @monthindex = "
                                         "'3', @showall = 1, @sortorder = 'Equipment,ascending', @year = '%1'")
                              .arg(year())});
    EXPECT_EQ(listed(), (QStringList{" |AHU-1|" + due(3) + "|AHU-Q|-|white"}));
    EXPECT_EQ(window->lblEstTime()->text(), QStringLiteral("Est. Time: 0.75 Hrs."));

    // Clear empties the choices; nothing is searched.
    sent = test::LoggedTexts([&] {
        window->cmdSelWorkGroupClear()->click();
        window->cboClearYear()->click();
    });
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(window->cmbSelWorkGroup()->listIndex(), -1);
    EXPECT_EQ(window->cboYear()->listIndex(), -1);
    EXPECT_EQ(grid().rows(), 2);

    // Nothing found: count 0 and 0.00 hours.
    chooseMonth(8);
    window->cboYear()->setListIndex(0);
    window->cmdSearch()->click();
    EXPECT_EQ(grid().rows(), 1);
    EXPECT_EQ(window->lblPMCount()->text(), QStringLiteral("PM Count:  0"));
    EXPECT_EQ(window->lblEstTime()->text(), QStringLiteral("Est. Time: 0.00 Hrs."));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

TEST_F(PMsDue, AClickMarksOneRowAndRemovalLowersTheCount) {
    searchMarch();
    click(1);
    EXPECT_EQ(grid().textMatrix(1, 0), QStringLiteral("X"));
    click(3);
    EXPECT_EQ(grid().textMatrix(1, 0), QStringLiteral(" "));
    EXPECT_EQ(grid().textMatrix(3, 0), QStringLiteral("X"));
    click(3);
    EXPECT_EQ(grid().textMatrix(3, 0), QStringLiteral("X")) << "clicking the marked row again keeps it marked";
    EXPECT_EQ(window->rememberedRow(), 3);

    // No row selected.
    for (int r = 1; r < grid().rows(); ++r)
        grid().setIsSelected(r, false);
    window->cmdDelete()->click();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Select at least one row to delete."));
    EXPECT_EQ(prompts().recorded().first().title, kProgramFileTitle);

    // Two selected, No: nothing; Yes: both go, the hours stay.
    grid().setIsSelected(1, true);
    grid().setIsSelected(3, true);
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    window->cmdDelete()->click();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Delete selected PM's from the list?"));
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Confirm Delete"));
    EXPECT_EQ(prompts().recorded().first().buttons, MsgButtons::YesNo);
    EXPECT_EQ(grid().rows(), 4);
    prompts().queueAnswer(MsgResult::Yes);
    window->cmdDelete()->click();
    EXPECT_EQ(listed(), (QStringList{" |IP-1|" + due(11) + "|INF-Q|900|done"}));
    EXPECT_EQ(window->pmCount(), 1);
    EXPECT_EQ(window->lblPMCount()->text(), QStringLiteral("PM Count:  1"));
    EXPECT_EQ(window->lblEstTime()->text(), QStringLiteral("Est. Time: 1.75 Hrs."));
    EXPECT_EQ(window->rememberedRow(), grid().row());
    EXPECT_EQ(one("SELECT count(*) FROM pmschedule WHERE majorlocid = 'MAIN'"), QStringLiteral("4"))
        << "nothing is removed from the database";

    // A removed PM is left out of the generation.
    window->cmdGenerate()->click();
    EXPECT_EQ(pmWorkOrders(), QStringList{"IP-1|INF-Q|" + due(11)});
}

// The fields of the work orders a generation writes, one row per PM made.
TEST_F(PMsDue, GenerationMakesAWorkOrderForEveryListedPMWithoutOne) {
    searchMarch();
    click(2); // a mark plays no part
    const QStringList sent = test::LoggedTexts([&] { window->cmdGenerate()->click(); });
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(sent.filter(QStringLiteral("addWorkRequest")).size(), 2);
    EXPECT_TRUE(sent.filter(QStringLiteral("generateall"), Qt::CaseInsensitive).isEmpty());

    const QStringList written = db().query(QStringLiteral(
        "SELECT concat_ws('|', equipmentid, coalesce(workgroupid, '-'), status, coalesce(minorlocid, '-'), "
        "costcenterid, location, requestorname, coalesce(assignto, '-'), instructionno, to_char(pmduedate, "
        "'MM/DD/YYYY'), pm, worktype, printed) FROM workrequest WHERE majorlocid = 'MAIN' AND workreqno <> '900' "
        "ORDER BY equipmentid"));
    EXPECT_EQ(written, (QStringList{
                           "AHU-1|HVAC|O|-|7010|Roof|System|-|AHU-Q|" + due(3) + "|1|PM|0",
                           "IP-2|BIOMED|O|EAST|4010|ED bay 6|System|E7|INF-Q|" + due(20) + "|1|PM|0",
                       }));
    EXPECT_EQ(db().query(QStringLiteral("SELECT description FROM workrequest WHERE majorlocid = 'MAIN' AND "
                                        "workreqno <> '900' ORDER BY equipmentid")),
              (QStringList{"PM Work Order:  EIN = AHU-1: Desc = Air handler 1: Inst No. = AHU-Q: Due Date = " + due(3) +
                               ": Freq = 90: Cost Center = 7010 - Plant operations",
                           "PM Work Order:  EIN = IP-2: Desc = Infusion pump B: Inst No. = INF-Q: Due Date = " +
                               due(20) + ": Freq = 90: Cost Center = 4010 - Emergency"}));

    // Searched again: every PM shows its work order, no marks.
    const QString ahu = one("SELECT workreqno FROM workrequest WHERE equipmentid = 'AHU-1'");
    const QString ip2 = one("SELECT workreqno FROM workrequest WHERE equipmentid = 'IP-2'");
    EXPECT_EQ(listed(),
              (QStringList{" |AHU-1|" + due(3) + "|AHU-Q|" + ahu + "|done", " |IP-1|" + due(11) + "|INF-Q|900|done",
                           " |IP-2|" + due(20) + "|INF-Q|" + ip2 + "|done"}));
    EXPECT_TRUE(window->cmdCancelPM()->isHidden());
    EXPECT_FALSE(window->generating());

    // Everything done: a second Generate adds nothing and searches again.
    const QStringList again = test::LoggedTexts([&] { window->cmdGenerate()->click(); });
    EXPECT_TRUE(again.filter(QStringLiteral("addWorkRequest")).isEmpty());
    EXPECT_EQ(again.filter(QStringLiteral("retPMsDue")).size(), 1);
    EXPECT_EQ(pmWorkOrders().size(), 3);
}

TEST_F(PMsDue, ACancelFinishesTheRowInProgressAndSearchesAgain) {
    searchMarch();
    int added = 0;
    const auto add = window->addWorkOrder;
    window->addWorkOrder = [&](clsWorkRequest& record) {
        ++added;
        EXPECT_FALSE(window->cmdCancelPM()->isHidden()) << "shown while the run goes on";
        EXPECT_FALSE(window->cmdSearch()->isEnabled()) << "no search while the run goes on";
        // The user clicks Cancel while the first work order is being made.
        window->cmdCancelPM()->click();
        return add(record);
    };
    window->cmdGenerate()->click();
    EXPECT_EQ(added, 1);
    EXPECT_EQ(pmWorkOrders(), QStringList{"AHU-1|AHU-Q|" + due(3)} << "IP-1|INF-Q|" + due(11));
    EXPECT_TRUE(window->cmdCancelPM()->isHidden());
    EXPECT_TRUE(window->cmdSearch()->isEnabled());
    const QString ahu = one("SELECT workreqno FROM workrequest WHERE equipmentid = 'AHU-1'");
    EXPECT_EQ(listed(), (QStringList{" |AHU-1|" + due(3) + "|AHU-Q|" + ahu + "|done",
                                     " |IP-1|" + due(11) + "|INF-Q|900|done", " |IP-2|" + due(20) + "|INF-Q|-|white"}));
}

// Closing the window while a run goes on stops the run after the row in
// progress; the window then closes instead of searching again.
TEST_F(PMsDue, ClosingDuringARunStopsItFirst) {
    searchMarch();
    EXPECT_TRUE(window->Form_QueryUnload()) << "closes at once when no run goes on";
    int added = 0;
    const auto add = window->addWorkOrder;
    window->addWorkOrder = [&](clsWorkRequest& record) {
        ++added;
        EXPECT_FALSE(window->Form_QueryUnload()) << "kept open until the row is done";
        return add(record);
    };
    window->show();
    const QStringList sent = test::LoggedTexts([&] { window->cmdGenerate()->click(); });
    EXPECT_EQ(added, 1);
    EXPECT_TRUE(sent.filter(QStringLiteral("retPMsDue")).isEmpty());
    EXPECT_EQ(pmWorkOrders().size(), 2);
    // The window goes as a closed window goes.
    QPointer<frmPM> guard(window.get());
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (guard.isNull())
        (void)window.release();
    EXPECT_TRUE(guard.isNull()) << "closed after the run";
}

// An error after the first PM's work order is stored, before the row could
// show it: the message, then the list searched again, so that the second
// Generate makes only the PM still without one.
TEST_F(PMsDue, AnErrorEndsTheRunAndASecondGenerateMakesNoDuplicate) {
    searchMarch();
    const auto add = window->addWorkOrder;
    window->addWorkOrder = [&](clsWorkRequest& record) {
        add(record);
        throw std::runtime_error("The network connection was lost.");
        return true;
    };
    window->cmdGenerate()->click();
    ASSERT_EQ(prompts().recorded().size(), 1) << test::ShownMessages();
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("The network connection was lost."));
    EXPECT_EQ(prompts().recorded().first().icon, MsgIcon::None);
    EXPECT_EQ(prompts().recorded().first().title, kProgramTitle);
    EXPECT_TRUE(window->cmdCancelPM()->isHidden());
    const QString ahu = one("SELECT workreqno FROM workrequest WHERE equipmentid = 'AHU-1'");
    EXPECT_EQ(listed().first(), " |AHU-1|" + due(3) + "|AHU-Q|" + ahu + "|done") << "searched again";

    window->addWorkOrder = add;
    prompts().clear();
    const QStringList sent = test::LoggedTexts([&] { window->cmdGenerate()->click(); });
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(sent.filter(QStringLiteral("addWorkRequest")).size(), 1);
    EXPECT_EQ(pmWorkOrders(), (QStringList{"AHU-1|AHU-Q|" + due(3), "IP-1|INF-Q|" + due(11), "IP-2|INF-Q|" + due(20)}));
}

// Another user makes IP-2's work order while this run is busy with AHU-1:
// the database refuses the second one, the run goes on, and the list then
// shows the other user's number.
TEST_F(PMsDue, ASecondConnectionGeneratingTheSameMonthMakesNoDuplicate) {
    searchMarch();
    const auto add = window->addWorkOrder;
    bool other = false;
    window->addWorkOrder = [&](clsWorkRequest& record) {
        if (!std::exchange(other, true))
            db().exec(QStringLiteral("SET SESSION AUTHORIZATION \"%1\"; SELECT * FROM addworkrequest(majorlocid => "
                                     "'MAIN', status => 'O', equipmentid => 'IP-2', instructionno => 'INF-Q', "
                                     "pmduedate => make_date(%2, 3, 20), pm => 1, worktype => 'PM', requestorname "
                                     "=> 'System', printed => 0, systemgenerated => 1, bypassqrtsettings => 1)")
                          .arg(db().login())
                          .arg(year()));
        return add(record);
    };
    window->cmdGenerate()->click();
    ASSERT_EQ(messages().size(), 1) << "the database's refusal of IP-2";
    EXPECT_EQ(pmWorkOrders(), (QStringList{"AHU-1|AHU-Q|" + due(3), "IP-1|INF-Q|" + due(11), "IP-2|INF-Q|" + due(20)}));
    EXPECT_EQ(one("SELECT count(*) FROM workrequest WHERE equipmentid = 'IP-2'"), QStringLiteral("1"));
    const QString ip2 = one("SELECT workreqno FROM workrequest WHERE equipmentid = 'IP-2'");
    EXPECT_EQ(listed().last(), " |IP-2|" + due(20) + "|INF-Q|" + ip2 + "|done");
}

TEST_F(PMsDue, TheSortChooserStoresTheOrderAndTheListIsSearchedAgain) {
    searchMarch();
    ini(QStringLiteral("Sort Order"), QStringLiteral("PM"), QStringLiteral("Due Date,descending"));
    prompts().queueAnswer(MsgResult::Yes);
    WhenModalOpens([](QWidget* modal) {
        auto* chooser = qobject_cast<frmSortOrder*>(modal);
        ASSERT_TRUE(chooser);
        chooser->OK();
    });
    const QStringList sent = test::LoggedTexts([&] { window->cmdSortOrder()->click(); });
    ASSERT_FALSE(prompts().recorded().isEmpty());
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Refresh PM's list with new sort order?"));
    EXPECT_EQ(sent.filter(QStringLiteral("retPMsDue")).size(), 1);
    EXPECT_TRUE(sent.filter(QStringLiteral("retPMsDue"))
                    .value(0)
                    .contains(QLatin1String("@sortorder = 'Due Date,descending'")));
    QStringList equipment;
    for (int r = 1; r < grid().rows(); ++r)
        equipment << grid().textMatrix(r, 1);
    EXPECT_EQ(equipment, (QStringList{"IP-2", "IP-1", "AHU-1"}));

    // No refresh asked: nothing is searched.
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    WhenModalOpens([](QWidget* modal) { qobject_cast<frmSortOrder*>(modal)->OK(); });
    const QStringList none = test::LoggedTexts([&] { window->cmdSortOrder()->click(); });
    EXPECT_TRUE(none.filter(QStringLiteral("retPMsDue")).isEmpty());
}

TEST_F(PMsDue, UpdateSchedAsksAndRebuildsTheSchedule) {
    prompts().queueAnswer(MsgResult::Cancel);
    QStringList sent = test::LoggedTexts([&] { window->cmdUpdatePastDue()->click(); });
    EXPECT_TRUE(sent.filter(QStringLiteral("sp_buildallpmsched")).isEmpty());
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().buttons, MsgButtons::OkCancel);
    EXPECT_EQ(prompts().recorded().first().title, kProgramFileTitle);
    prompts().clear();
    prompts().queueAnswer(MsgResult::Ok);
    sent = test::LoggedTexts([&] { window->cmdUpdatePastDue()->click(); });
    EXPECT_EQ(sent.filter(QStringLiteral("sp_buildallpmsched")),
              QStringList{QStringLiteral("exec sp_buildallpmsched @majorlocid = 'MAIN'")});
    EXPECT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(grid().rows(), 1) << "the list is not searched again";
}

TEST_F(PMsDue, ThePreviewsAskForTheirReportsAndFormula) {
    QStringList shown;
    window->showReport = [&](const QString& file, const QString& title, const QString& formula, bool) {
        shown << file + " | " + title + " | " + formula;
    };
    storeTemplates();
    window->cmdView()->click();
    EXPECT_TRUE(shown.isEmpty()) << "an empty list views nothing";
    searchMarch();
    window->cmdPrint()->click();
    grid().setRow(2);
    window->cmdView()->click();
    // A row without a work order views the number 0.
    grid().setRow(1);
    emit grid().dblClick();
    EXPECT_EQ(shown, (QStringList{"pmsdue.rpt | Equipment PM's Due | ",
                                  "PMWorkOrder2.rpt | PM Work Order Report | {workrequest.workreqno} = '900' and "
                                  "{workrequest.majorlocid} = 'MAIN'",
                                  "PMWorkOrder2.rpt | PM Work Order Report | {workrequest.workreqno} = '0' and "
                                  "{workrequest.majorlocid} = 'MAIN'"}));
    EXPECT_EQ(grid().textMatrix(1, 0), QStringLiteral("X")) << "a double click marks the row too";
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// Both previews through the report viewer, printed to PDF and read back.
TEST_F(PMsDue, BothPreviewsPrint) {
    storeTemplates();
    // Past due: AHU-1 since last month (no work order), IP-1's PM of today
    // with an open one; one done and closed and one of next year are not.
    db().exec(QStringLiteral(
        "INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate) VALUES "
        "('MAIN', 'AHU-1', 'AHU-Q', date_trunc('month', current_date)::date - 20), "
        "('MAIN', 'IP-1', 'INF-Q', current_date), ('MAIN', 'IP-2', 'INF-Q', current_date - 3); "
        "INSERT INTO workrequest (workreqno, majorlocid, status, equipmentid, instructionno, pmduedate, pm, "
        "requestorname, description, worktype, printed, hidden) VALUES "
        "('901', 'MAIN', 'O', 'IP-1', 'INF-Q', current_date, 1, 'System', 'Open PM', 'PM', 0, 0), "
        "('902', 'MAIN', 'C', 'IP-2', 'INF-Q', current_date - 3, 1, 'System', 'Closed PM', 'PM', 0, 0)"));
    db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['frmReportView'], ARRAY['Preview'])"));
    QMdiArea area;
    SetMdiHost({&area, QIcon(), [] { return 0; }, [] {}});
    struct NoHost {
        ~NoHost() {
            for (ChildForm* w : LoadedChildForms())
                CloseChildForm(w);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            SetMdiHost({});
        }
    } noHost;
    area.resize(1100, 800);
    area.show();
    RegisterReportWindows();

    auto print = [&](const QString& name) {
        auto* viewer = qobject_cast<frmReportView*>(ChildFormInstance(QStringLiteral("frmReportView")));
        EXPECT_NE(viewer, nullptr);
        if (!viewer || !viewer->shownReport())
            return QString();
        const QString pdf = folder.filePath(name);
        viewer->printerSetup = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        viewer->PrintClicked();
        // Kept beside the screenshots, to be looked at.
        QDir().mkpath(QStringLiteral("screenshots"));
        QFile::remove(QStringLiteral("screenshots/") + name);
        QFile::copy(pdf, QStringLiteral("screenshots/") + name);
        return test::PdfText(pdf);
    };

    window->cmdPrint()->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    const QString pastDue = print(QStringLiteral("pmsdue.pdf"));
    EXPECT_TRUE(pastDue.contains(QLatin1String("Equipment PM's Due"))) << pastDue.toStdString();
    EXPECT_TRUE(pastDue.contains(QLatin1String("HVAC shop")));
    EXPECT_TRUE(pastDue.contains(QLatin1String("Air handler 1")));
    EXPECT_TRUE(pastDue.contains(QLatin1String("901")));
    EXPECT_FALSE(pastDue.contains(QLatin1String("902"))) << "closed";
    EXPECT_FALSE(pastDue.contains(QLatin1String("North pump"))) << "another site's";
    EXPECT_FALSE(pastDue.contains(QLatin1String(due(20).toLatin1()))) << "not due yet";
    EXPECT_TRUE(pastDue.contains(QLatin1String("PMs past due:")));

    searchMarch();
    grid().setRow(2);
    window->cmdView()->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    const QString form = print(QStringLiteral("pm-form.pdf"));
    EXPECT_TRUE(form.contains(QLatin1String("PM WORK ORDER"))) << form.toStdString();
    EXPECT_TRUE(form.contains(QLatin1String("900")));
    EXPECT_TRUE(form.contains(QLatin1String("Infusion pump A")));
    EXPECT_TRUE(form.contains(QLatin1String("Quarterly alarm test.")));
}

// A group without the commands' rights: each guarded command says so and
// sends nothing. The search after a generation asks for the Search button's
// own right, whatever has the focus.
TEST_F(PMsDue, TheGuardedCommandsAskForTheirButtonsRights) {
    searchMarch();
    db().exec(QStringLiteral(
        "INSERT INTO appgroup (groupname) VALUES ('PM clerks') ON CONFLICT DO NOTHING; "
        "DELETE FROM apppermission WHERE appgroupid = (SELECT appgroupid FROM appgroup WHERE groupname = 'PM clerks'); "
        "INSERT INTO apppermission (appgroupid, appobjectid, allow) SELECT g.appgroupid, o.appobjectid, "
        "o.objectname = 'frmPM.cmdGenerate' FROM appgroup g, appobject o WHERE g.groupname = 'PM clerks' AND "
        "o.objectname LIKE 'frmPM.%'"));
    OdbcConnectionInfo.AppGroupID = one("SELECT appgroupid FROM appgroup WHERE groupname = 'PM clerks'").toInt();
    const QString refused = QStringLiteral("The current user is not allowed access to this feature.");
    for (QPushButton* b : {window->cmdSearch(), window->cmdPrint(), window->cmdView(), window->cmdUpdatePastDue()}) {
        prompts().clear();
        const QStringList sent = test::LoggedTexts([&] { b->click(); });
        EXPECT_EQ(messages(), QStringList{refused}) << b->objectName().toStdString();
        EXPECT_TRUE(sent.filter(QRegularExpression(QStringLiteral("^exec (?!retapppermission)"))).isEmpty())
            << b->objectName().toStdString();
    }
    EXPECT_EQ(grid().rows(), 4) << "the refused search leaves the list";

    prompts().clear();
    window->cmdGenerate()->setFocus();
    const QStringList sent = test::LoggedTexts([&] { window->cmdGenerate()->click(); });
    EXPECT_EQ(sent.filter(QStringLiteral("addWorkRequest")).size(), 2);
    EXPECT_TRUE(sent.filter(QStringLiteral("retPMsDue")).isEmpty());
    // Generate, which has the focus, is allowed: the refusal is Search's.
    EXPECT_EQ(messages(), QStringList{refused}) << "the search after it is refused";
}

TEST_F(PMsDue, TheWorkGroupChoiceIsHiddenWhenTheSettingSaysSo) {
    db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES ('Option', "
                             "'Hide Work Group', '1') ON CONFLICT (settingtype, settingdesc) DO UPDATE SET "
                             "settingvalue = '1'"));
    frmPM hidden;
    hidden.Form_Load();
    db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'Option' AND settingdesc = 'Hide Work Group'"));
    EXPECT_TRUE(hidden.cmbSelWorkGroup()->isHidden());
    EXPECT_TRUE(hidden.cmdSelWorkGroupClear()->isHidden());
    EXPECT_TRUE(hidden.findChild<QLabel*>(QStringLiteral("lblSelWorkGroup"))->isHidden());
    EXPECT_FALSE(window->cmbSelWorkGroup()->isHidden());
}

TEST_F(PMsDue, Screenshot) {
    searchMarch();
    click(3);
    grid().setIsSelected(3, false);
    window->resize(1100, 480);
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/frmPM.png"))));
}

} // namespace
