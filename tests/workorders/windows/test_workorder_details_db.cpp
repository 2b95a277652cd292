// The Open Work Orders screen's Details tab against the test database: the
// date-time rule, the code pairs, showing, saving (a stale save refused with
// the edits kept), adding, copying, deleting with and without open work
// activity, the steps through the list, finding, the enabling tables, the
// function keys per tab, work orders by class code and the notes, their
// dates shown, sorted and exported as date-times. Two tests save a
// screenshot of a work order on the Details tab.

#include "Prompts.h"
#include "SheetReader.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPrivileged.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/DateEdit.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modGridExport.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/TabStrip.h"
#include "common/widgets/TimePicker.h"
#include "workorders/clsWorkRequest.h"
#include "workorders/windows/frmOpenWorkOrdersList.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <iostream>
#include <memory>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

const QString kScreen = QStringLiteral("Open Work Orders Screen");

// At MAIN: 300 open with an open work activity record and two notes, 301
// printed and hidden, 302 plain, 303 with a request time to the second. The
// codes of the lookups, and class code INFPUMP with two active pumps here
// and one at NORTH.
const char* const kFixture = R"sql(
TRUNCATE note, partsused, event, workhistory, workrequest, workrequestcounter RESTART IDENTITY CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES
    ('MAIN', 'Saint Brigid General Hospital'), ('NORTH', 'Northfield Community Hospital') ON CONFLICT DO NOTHING;
INSERT INTO minorloc (majorlocid, minorlocid, description) VALUES ('MAIN', 'ICU', 'Intensive care unit'),
    ('MAIN', 'ER', 'Emergency room') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('HVAC', 'Heating and cooling'),
    ('BIOMED', 'Biomedical technicians') ON CONFLICT DO NOTHING;
INSERT INTO costcenter (majorlocid, costcenterid, description) VALUES
    ('MAIN', 'CC1', 'Intensive care'), ('MAIN', 'CC2', 'Emergency') ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES
    ('MAIN', '1001', 'O''Brien', 'Patrick'), ('NORTH', '2001', 'Fraser', 'Ian') ON CONFLICT DO NOTHING;
INSERT INTO priority (priorityid, description) VALUES ('URG', 'Urgent') ON CONFLICT DO NOTHING;
INSERT INTO worktype (worktypeid, description) VALUES ('CM', 'Corrective') ON CONFLICT DO NOTHING;
INSERT INTO classcode (classcodeid, description, workgroupid) VALUES ('INFPUMP', 'Infusion pump', 'BIOMED')
    ON CONFLICT DO NOTHING;
INSERT INTO equipment (majorlocid, equipmentid, classcodeid, status) VALUES
    ('MAIN', 'IP-1', 'INFPUMP', 'A'), ('MAIN', 'IP-2', 'INFPUMP', 'A'), ('NORTH', 'IP-9', 'INFPUMP', 'A')
    ON CONFLICT (majorlocid, equipmentid) DO UPDATE SET status = excluded.status;
DELETE FROM qrtsetting;
INSERT INTO workrequestcounter (majorlocid, lastnumber) VALUES ('MAIN', 400);
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, workgroupid, assignto, costcenterid, minorlocid,
                         hidden, printed, requestorname, reqphone, description, priority, worktype, esthours,
                         estlaborcost) VALUES
    ('MAIN', '300', '2024-03-14 09:00', 'O', 'HVAC', '1001', 'CC1', 'ICU', 0, 0, 'Ellen Shaw', 'x4412',
     'Room too hot', 'URG', 'CM', 1.5, 120.25),
    ('MAIN', '301', '2024-03-14 09:10', 'O', 'BIOMED', '1001', 'CC2', NULL, 1, 1, 'Rita Osei', NULL,
     'Pump alarm', NULL, NULL, 0, 0),
    ('MAIN', '302', '2024-03-14 09:20', 'O', 'HVAC', NULL, 'CC1', NULL, 0, 0, 'Joan McCarthy', NULL,
     'Ceiling tiles', NULL, NULL, 0, 0),
    ('MAIN', '303', '2024-03-15 14:30:45', 'O', 'HVAC', NULL, NULL, NULL, 0, 0, 'Paul Grant', NULL,
     'Door closer', NULL, NULL, 0, 0);
INSERT INTO event (majorlocid, workreqno, status, lastupdateuser) VALUES ('MAIN', '300', 'I', 'alice');
INSERT INTO note (majorlocid, workreqno, description, createdate, createdby) VALUES
    ('MAIN', '300', 'Called the requestor', '2024-03-14 10:00', 'clerk1'),
    ('MAIN', '300', 'Parts on order', '2024-03-15 11:30', 'clerk2');
)sql";

QString one(const QString& sql) { return db().query(sql).value(0); }

QStringList messages() { return test::MessageTexts(); }

template <class T> T* child(QWidget& screen, const char* name) {
    T* w = screen.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
QLineEdit* text(QWidget& s, const char* name) { return child<QLineEdit>(s, name); }
CodeCombo* combo(QWidget& s, const char* name) { return child<CodeCombo>(s, name); }

const QString kAdminPassword = QStringLiteral("S3c'admin");

// The screen with its filter dialog answered Cancel, so that a key that
// opens it does not wait for a user.
class Screen : public frmOpenWorkOrdersList {
protected:
    bool RunFilterDialog() override { return false; }
    bool RunSortChooser(int) override { return false; }
    bool RunColumnChooser(int) override { return false; }
};

// How many times a step read a work order from the database.
int readsOf(const std::function<void()>& step) {
    return int(test::LoggedTexts(step).filter(QStringLiteral("exec retWorkRequest ")).size());
}

class WorkOrderDetailsDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool made = false;
        if (!std::exchange(made, true))
            db().createLogin(QStringLiteral("tradmin"), kAdminPassword, true);
    }

    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        // The program's login works at MAIN.
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        // Deleting runs as the security administrator.
        SetSecurityAdmin((db().name() + QStringLiteral("_tradmin")).toLower());
        gSecurityAdminPassword = kAdminPassword;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
        ini(kScreen, QStringLiteral("Columns"), QStringLiteral("<workreqno, <description, <status"));
        ini(kScreen, QStringLiteral("Column Names"), QStringLiteral("<Work Order|<Description|<Status"));
        ini(kScreen, QStringLiteral("Sort Order"), QStringLiteral("workreqno"));
        ini(QStringLiteral("Open Work Orders Filter"), QStringLiteral("UseFilter"), QStringLiteral("1"));
        ini(QStringLiteral("Open Work Orders Filter"), QStringLiteral("ShowHidden"), QStringLiteral("1"));
    }
    void TearDown() override { gFacade.reset(); }

    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }

    // The screen as the shell opens it; the tests tick its enabling timer.
    std::unique_ptr<frmOpenWorkOrdersList> open() {
        std::unique_ptr<frmOpenWorkOrdersList> s = std::make_unique<Screen>();
        s->resize(1000, 640);
        s->show();
        s->Form_Load();
        s->tmrCheck()->stop();
        s->stateTimer()->stop();
        s->stateTimer()->tick();
        prompts().clear();
        return s;
    }
    static int rowOf(const frmOpenWorkOrdersList& s, const QString& number) {
        return s.flxList()->findRow(number, 1, 1, false, true);
    }
    // Selects a list row and brings the Details tab forward, as a click on
    // the row and on the tab do.
    static void show(frmOpenWorkOrdersList& s, const QString& number) {
        s.tabMain()->setTab(kListTab);
        s.flxList()->setRow(rowOf(s, number));
        ASSERT_TRUE(s.tabMain()->setTab(kDetailsTab)) << number.toStdString();
        s.stateTimer()->tick();
        ASSERT_EQ(s.currentKey(), number);
    }
    static QString buttonsOn(frmOpenWorkOrdersList& s) {
        QStringList on;
        for (const char* key : {"new", "save", "delete", "refresh", "previous", "next", "cancel"})
            if (s.toolbar(kDetailsTab)->isButtonEnabled(QLatin1String(key)))
                on << QLatin1String(key);
        return on.join(QLatin1Char(' '));
    }

    QTemporaryDir folder;
};

// ---- the date-time rule ----

struct DateTimeCase {
    std::string name;
    const char* stored;
    const char* shownDate; // as the date box shows it; "" empty
    const char* shownTime; // as the picker shows it
    // What the user then does: a new time ("" none), and whether the date
    // box is emptied.
    const char* typedTime;
    bool emptyDate;
    const char* readBack;
};

class DateTimeRule : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(DateTimeRule, ShowsAndReadsBack) {
    const DateTimeCase& c = GetParam();
    DateEdit date(DateEdit::Format::Year4);
    TimePicker time;
    DateTimePair pair(&date, &time);
    pair.show(QLatin1String(c.stored));
    EXPECT_EQ(date.text(), QLatin1String(c.shownDate));
    EXPECT_EQ(time.text(), QLatin1String(c.shownTime));
    if (c.typedTime[0])
        time.setTime(QTime::fromString(QLatin1String(c.typedTime), QStringLiteral("HH:mm")));
    if (c.emptyDate)
        date.clear();
    EXPECT_EQ(pair.read(), QLatin1String(c.readBack));
}

INSTANTIATE_TEST_SUITE_P(Table, DateTimeRule,
                         ::testing::Values(DateTimeCase{"afternoon_shows_pm", "03/15/2005 14:30", "03/15/2005",
                                                        "02:30 PM", "", false, "03/15/2005 14:30"},
                                           // Untouched, the stored text goes back as it came, seconds and all.
                                           DateTimeCase{"untouched_keeps_the_seconds", "03/15/2005 02:30:45 PM",
                                                        "03/15/2005", "02:30 PM", "", false, "03/15/2005 02:30:45 PM"},
                                           DateTimeCase{"an_edited_time_is_read", "03/15/2005 02:30:45 PM",
                                                        "03/15/2005", "02:30 PM", "16:05", false, "03/15/2005 16:05"},
                                           DateTimeCase{"midnight_typed_keeps_the_date_only", "03/15/2005 14:30",
                                                        "03/15/2005", "02:30 PM", "00:00", false, "03/15/2005"},
                                           DateTimeCase{"a_date_without_time_shows_midnight", "03/15/2005",
                                                        "03/15/2005", "12:00 AM", "", false, "03/15/2005"},
                                           DateTimeCase{"an_empty_date_box_reads_empty", "03/15/2005 14:30",
                                                        "03/15/2005", "02:30 PM", "09:00", true, ""},
                                           DateTimeCase{"no_date_stored", "", "", "12:00 AM", "", false, ""},
                                           DateTimeCase{"not_a_date", "soon", "", "12:00 AM", "10:00", false, ""}),
                         CaseName());

// ---- the code pairs ----

TEST_F(WorkOrderDetailsDb, CodePairsFollowEachOtherAndMarkTheRecordChangedOnce) {
    auto s = open();
    show(*s, QStringLiteral("302"));
    EXPECT_FALSE(s->changed()) << "showing a work order marks nothing";
    EXPECT_EQ(combo(*s, "cboWorkGroupDesc")->value(), QStringLiteral("HVAC")) << "the shown code chose its row";
    EXPECT_EQ(text(*s, "txtWorkOrderNo2")->text(), QStringLiteral("302")) << "the history box follows the number";

    text(*s, "txtWorkGroupID")->setText(QStringLiteral("BIOMED"));
    EXPECT_EQ(combo(*s, "cboWorkGroupDesc")->value(), QStringLiteral("BIOMED"));
    EXPECT_TRUE(s->changed());

    text(*s, "txtWorkGroupID")->setText(QStringLiteral("NOPE"));
    EXPECT_EQ(combo(*s, "cboWorkGroupDesc")->listIndex(), -1) << "a code no row has chooses none";
    EXPECT_EQ(text(*s, "txtWorkGroupID")->text(), QStringLiteral("NOPE")) << "and the code stays";

    CodeCombo* cc = combo(*s, "cboCostCenterDesc");
    cc->setListIndex(cc->findValue(QStringLiteral("CC2")));
    EXPECT_EQ(text(*s, "txtCostCenterID")->text(), QStringLiteral("CC2"));
    cc->setListIndex(-1);
    EXPECT_EQ(text(*s, "txtCostCenterID")->text(), QString()) << "no description, no code";

    text(*s, "txtMinorLocID")->setText(QStringLiteral("icu"));
    EXPECT_EQ(text(*s, "txtMinorLocID")->text(), QStringLiteral("ICU"));
    EXPECT_EQ(combo(*s, "cboMinorLocDesc")->value(), QStringLiteral("ICU"));

    text(*s, "txtClassCodeID")->setText(QStringLiteral("INFPUMP"));
    EXPECT_EQ(combo(*s, "cboClassCodeDesc")->value(), QStringLiteral("INFPUMP"));
}

// ---- the enabling tables ----

TEST_F(WorkOrderDetailsDb, TheTimerSetsFieldsAndButtonsByModeAndChangedFlag) {
    auto s = open();
    auto fields = [&] {
        return QStringLiteral("%1 %2 %3 %4")
            .arg(text(*s, "txtWorkGroupID")->isEnabled() ? "codes" : "codes off")
            .arg(text(*s, "txtName")->isReadOnly() ? "locked" : "open")
            .arg(child<QCheckBox>(*s, "chkClassCode")->isHidden() ? "nobox" : "box")
            .arg(child<QFrame>(*s, "fraClassCode")->isHidden() ? "noframe" : "frame");
    };
    EXPECT_EQ(buttonsOn(*s), QStringLiteral("new"));
    EXPECT_EQ(fields(), QStringLiteral("codes off locked nobox noframe"));

    show(*s, QStringLiteral("302"));
    EXPECT_EQ(buttonsOn(*s), QStringLiteral("new delete refresh previous next"));
    EXPECT_EQ(fields(), QStringLiteral("codes open nobox noframe"));
    text(*s, "txtName")->setText(QStringLiteral("Someone else"));
    s->stateTimer()->tick();
    EXPECT_EQ(buttonsOn(*s), QStringLiteral("save refresh previous next cancel"));

    // A save brings the buttons back to the mode's set.
    s->Action(QStringLiteral("save_workorder"));
    s->stateTimer()->tick();
    EXPECT_EQ(buttonsOn(*s), QStringLiteral("new delete refresh previous next"));

    // New right after dropping changes: the mode enables save and cancel,
    // then the flag going clear disables them again, until the first edit.
    text(*s, "txtName")->setText(QStringLiteral("Typed and dropped"));
    s->stateTimer()->tick();
    prompts().queueAnswer(MsgResult::Yes); // continue without saving
    prompts().queueAnswer(MsgResult::No);  // no copy
    s->Action(QStringLiteral("new_workorder"));
    s->stateTimer()->tick();
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_EQ(buttonsOn(*s), QString());
    text(*s, "txtName")->setText(QStringLiteral("Someone"));
    s->stateTimer()->tick();
    EXPECT_EQ(buttonsOn(*s), QStringLiteral("save cancel"));

    // From a clean state, a new work order has them at once; it shows the
    // class code box, and ticking the box shows its frame.
    s->Action(QStringLiteral("cancel"));
    s->stateTimer()->tick();
    s->Action(QStringLiteral("new_workorder"));
    s->stateTimer()->tick();
    EXPECT_EQ(buttonsOn(*s), QStringLiteral("save cancel"));
    EXPECT_EQ(fields(), QStringLiteral("codes open box noframe"));
    child<QCheckBox>(*s, "chkClassCode")->click();
    EXPECT_EQ(fields(), QStringLiteral("codes open box frame"));
    // Leaving mode new hides both; the next new work order starts unticked.
    s->Action(QStringLiteral("cancel"));
    s->stateTimer()->tick();
    EXPECT_EQ(fields(), QStringLiteral("codes off locked nobox noframe"));
    s->Action(QStringLiteral("new_workorder"));
    s->stateTimer()->tick();
    EXPECT_FALSE(child<QCheckBox>(*s, "chkClassCode")->isChecked());
}

// ---- the tab rules ----

TEST_F(WorkOrderDetailsDb, TabsReadTheSelectedWorkOrderAndKeepUnsavedWork) {
    auto s = open();
    show(*s, QStringLiteral("302"));
    // Back to the list and to the Details tab again: read again; Edit on
    // the same row: not.
    s->tabMain()->setTab(kListTab);
    EXPECT_EQ(readsOf([&] { s->tabMain()->setTab(kDetailsTab); }), 1);
    s->tabMain()->setTab(kListTab);
    EXPECT_EQ(readsOf([&] { s->Action(QStringLiteral("edit_workorder")); }), 0);
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(readsOf([&] { s->Action(QStringLiteral("refresh_workorder")); }), 1);

    // Unsaved edits, or a new work order, keep the Details tab in front.
    text(*s, "txtName")->setText(QStringLiteral("Changed"));
    prompts().clear();
    EXPECT_FALSE(s->tabMain()->setTab(kListTab));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Please save or discard changes before continuing.")));
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Save Changes"));
    s->Action(QStringLiteral("cancel"));
    s->Action(QStringLiteral("new_workorder"));
    EXPECT_FALSE(s->tabMain()->setTab(kReportsTab));

    // Several rows selected: the tab says so and stays.
    s->Action(QStringLiteral("cancel"));
    s->flxList()->setRow(rowOf(*s, QStringLiteral("300")));
    s->flxList()->setIsSelected(rowOf(*s, QStringLiteral("301")), true);
    prompts().clear();
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Select one Work Order at a time.")));
}

TEST_F(WorkOrderDetailsDb, ASaveOnTheSecondTabStaysThere) {
    auto s = open();
    show(*s, QStringLiteral("302"));
    s->tabDetails()->setTab(1);
    text(*s, "txtPONumber")->setText(QStringLiteral("PO-77"));
    s->Action(QStringLiteral("save_workorder"));
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(s->tabDetails()->tab(), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT ponumber FROM workrequest WHERE workreqno = '302'")), QStringLiteral("PO-77"));
}

TEST_F(WorkOrderDetailsDb, AnEditMadeWhileTheSaveLetsEventsRunIsNotTakenForSaved) {
    auto s = open();
    show(*s, QStringLiteral("302"));
    text(*s, "txtExtension")->setText(QStringLiteral("x1"));
    // Comes up in the first events the save lets run, after the fields
    // were read.
    QTimer::singleShot(0, s.get(), [&] { text(*s, "txtLocation")->setText(QStringLiteral("Typed meanwhile")); });
    s->Action(QStringLiteral("save_workorder"));
    EXPECT_EQ(one(QStringLiteral("SELECT coalesce(location, '') || '|' || reqphone FROM workrequest "
                                 "WHERE workreqno = '302'")),
              QStringLiteral("|x1"));
    EXPECT_EQ(text(*s, "txtLocation")->text(), QStringLiteral("Typed meanwhile"));
    EXPECT_TRUE(s->changed()) << "the edit is still to be saved, and leaving asks about it";
}

// ---- show, save, stale save ----

TEST_F(WorkOrderDetailsDb, ASavedChangeIsStoredAndAStaleSaveKeepsTheEdits) {
    auto s = open();
    show(*s, QStringLiteral("300"));
    EXPECT_EQ(s->tabMain()->caption(kDetailsTab), QStringLiteral("Details [300]"));
    EXPECT_EQ(text(*s, "txtName")->text(), QStringLiteral("Ellen Shaw"));
    EXPECT_EQ(child<NumberEdit>(*s, "txtEstlaborCost")->text(), QStringLiteral("$120.25"));
    EXPECT_EQ(child<TimePicker>(*s, "txtReqTime")->text(), QStringLiteral("09:00 AM"));

    text(*s, "txtExtension")->setText(QStringLiteral("x5000"));
    child<QPlainTextEdit>(*s, "txtProblem")->setPlainText(QStringLiteral("Room too hot, O'Neill ward"));
    s->Action(QStringLiteral("save_workorder"));
    EXPECT_FALSE(s->changed()) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT reqphone || '|' || description || '|' || reqdatetime FROM workrequest "
                                 "WHERE workreqno = '300'")),
              QStringLiteral("x5000|Room too hot, O'Neill ward|2024-03-14 09:00:00"));
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);

    // Someone else changes it; the next save is refused and nothing typed
    // is lost.
    db().exec(QStringLiteral("UPDATE workrequest SET lastupdatedate = lastupdatedate + interval '1 second' "
                             "WHERE workreqno = '300'"));
    text(*s, "txtExtension")->setText(QStringLiteral("x6000"));
    prompts().clear();
    s->Action(QStringLiteral("save_workorder"));
    EXPECT_TRUE(s->changed());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QLatin1String("changed"))) << messages().first().toStdString();
    EXPECT_EQ(text(*s, "txtExtension")->text(), QStringLiteral("x6000"));
    EXPECT_EQ(one(QStringLiteral("SELECT reqphone FROM workrequest WHERE workreqno = '300'")), QStringLiteral("x5000"));
}

// A date box of a saved work order typed over, and the field left, as the
// clerk does it.
struct MistypedCase {
    std::string name;
    const char* box;
    const char* keys;
    const char* message;
};
void PrintTo(const MistypedCase& c, std::ostream* os) { *os << c.name; }

class MistypedDate : public WorkOrderDetailsDb, public ::testing::WithParamInterface<MistypedCase> {};

TEST_P(MistypedDate, IsRefusedWithTheTypedTextKeptAndNothingSent) {
    const MistypedCase& c = GetParam();
    auto s = open();
    show(*s, QStringLiteral("300"));
    auto* box = child<DateEdit>(*s, c.box);
    if (!box->isVisible())
        s->tabDetails()->setTab(1);
    box->setFocus();
    box->editor()->setCursorPosition(0);
    QTest::keyClicks(box->editor(), QLatin1String(c.keys));
    QTest::keyClick(box->editor(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), box->editor()) << "the field was left";
    const QString typed = box->editor()->displayText();
    EXPECT_TRUE(s->changed());
    prompts().clear();

    const QStringList sent = test::LoggedTexts([&] { s->Action(QStringLiteral("save_workorder")); });
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages(), QStringList{QLatin1String(c.message)});
    EXPECT_EQ(box->editor()->displayText(), typed) << "the box is never blanked";
    EXPECT_EQ(QApplication::focusWidget(), box->editor()) << "the focus is back for the correction";
    EXPECT_TRUE(s->changed()) << "nothing was saved";
    EXPECT_EQ(one(QStringLiteral("SELECT reqdatetime || '|' || coalesce(completedate::text, '-') || '|' || "
                                 "coalesce(estcompletedate::text, '-') FROM workrequest WHERE workreqno = '300'")),
              QStringLiteral("2024-03-14 09:00:00|-|-"));

    // Typed again as a date, the save goes out.
    prompts().clear();
    box->editor()->setCursorPosition(0);
    QTest::keyClicks(box->editor(), QStringLiteral("03202024"));
    s->Action(QStringLiteral("save_workorder"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_TRUE(one(QStringLiteral("SELECT concat_ws('|', reqdatetime, completedate, estcompletedate) FROM "
                                   "workrequest WHERE workreqno = '300'"))
                    .contains(QLatin1String("2024-03-20")));
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MistypedDate,
    ::testing::Values(
        MistypedCase{"request_date_no_such_day", "txtRequestDate", "02312020", "02/31/2020 is not a valid date."},
        MistypedCase{"request_date_no_such_month", "txtRequestDate", "13452020", "13/45/2020 is not a valid date."},
        MistypedCase{"complete_date_half_typed", "txtCompleteDate", "0315", "03/15/ is not a valid date."},
        MistypedCase{"complete_date", "txtCompleteDate", "13452020", "13/45/2020 is not a valid date."},
        MistypedCase{"estimated_complete_date", "txtEstCompleteDate", "02312020", "02/31/2020 is not a valid date."}),
    CaseName());

// A cost typed negative is refused where it is typed and at the save; it is
// neither sent nor turned positive.
TEST_F(WorkOrderDetailsDb, ANegativeCostIsRefusedNotTurnedPositive) {
    auto s = open();
    show(*s, QStringLiteral("300"));
    s->tabDetails()->setTab(1);
    auto* cost = child<NumberEdit>(*s, "txtEstlaborCost");
    cost->setFocus();
    cost->selectAll();
    QTest::keyClicks(cost, QStringLiteral("-25"));
    prompts().clear();
    QTest::keyClick(cost, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(messages(), QStringList{"Est. Labor Cost cannot be negative: ($25.00) is not taken."});
    EXPECT_EQ(QApplication::focusWidget(), cost) << "the focus is back for the correction";
    EXPECT_DOUBLE_EQ(cost->value(), -25);

    prompts().clear();
    const QStringList sent = test::LoggedTexts([&] { s->Action(QStringLiteral("save_workorder")); });
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages(), QStringList{"Est. Labor Cost cannot be negative: ($25.00) is not taken."});
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(one(QStringLiteral("SELECT estlaborcost FROM workrequest WHERE workreqno = '300'")),
              QStringLiteral("120.2500"));

    cost->selectAll();
    QTest::keyClicks(cost, QStringLiteral("25"));
    prompts().clear();
    s->Action(QStringLiteral("save_workorder"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT estlaborcost FROM workrequest WHERE workreqno = '300'")),
              QStringLiteral("25.0000"));
}

// The database keeps the request date of a saved work order when none is
// sent: the save is refused rather than reported with an empty box.
TEST_F(WorkOrderDetailsDb, AnEmptiedRequestDateOfASavedWorkOrderIsRefused) {
    auto s = open();
    show(*s, QStringLiteral("300"));
    auto* box = child<DateEdit>(*s, "txtRequestDate");
    box->setFocus();
    box->editor()->selectAll();
    QTest::keyClick(box->editor(), Qt::Key_Backspace);
    ASSERT_FALSE(box->hasDate());
    ASSERT_FALSE(box->isMistyped());
    prompts().clear();
    const QStringList sent = test::LoggedTexts([&] { s->Action(QStringLiteral("save_workorder")); });
    EXPECT_TRUE(sent.isEmpty()) << sent.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().startsWith(QLatin1String("Request Date:"))) << test::ShownMessages();
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(one(QStringLiteral("SELECT reqdatetime FROM workrequest WHERE workreqno = '300'")),
              QStringLiteral("2024-03-14 09:00:00"));
}

TEST_F(WorkOrderDetailsDb, AnUntouchedRequestTimeKeepsItsSeconds) {
    auto s = open();
    show(*s, QStringLiteral("303"));
    text(*s, "txtExtension")->setText(QStringLiteral("x1"));
    s->Action(QStringLiteral("save_workorder"));
    EXPECT_EQ(one(QStringLiteral("SELECT reqdatetime FROM workrequest WHERE workreqno = '303'")),
              QStringLiteral("2024-03-15 14:30:45"));
}

// ---- new, copy ----

TEST_F(WorkOrderDetailsDb, ANewWorkOrderIsAddedWithoutStatusAndListedFirst) {
    auto s = open();
    s->Action(QStringLiteral("new_workorder"));
    EXPECT_TRUE(messages().isEmpty()) << "New on the list tab never asks about a copy";
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    text(*s, "txtName")->setText(QStringLiteral("Nurse Aoife"));
    text(*s, "txtCostCenterID")->setText(QStringLiteral("CC2"));
    child<QPlainTextEdit>(*s, "txtProblem")->setPlainText(QStringLiteral("Monitor cable"));
    child<DateEdit>(*s, "txtRequestDate")->setText(QStringLiteral("03/20/2024"));
    child<TimePicker>(*s, "txtReqTime")->setTime(QTime(8, 15));
    const QStringList texts = test::LoggedTexts([&] { s->Action(QStringLiteral("save_workorder")); });
    ASSERT_EQ(s->currentKey(), QStringLiteral("401")) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_FALSE(s->changed());
    const QString add = texts.filter(QStringLiteral("addWorkRequest")).value(0);
    EXPECT_TRUE(add.contains(QLatin1String("@status =Null"))) << add.toStdString();
    EXPECT_TRUE(add.contains(QLatin1String("@reqdatetime='03/20/2024 08:15'"))) << add.toStdString();
    EXPECT_FALSE(add.contains(QLatin1String("@completedate"))) << "an add never sends a completion date";
    EXPECT_EQ(s->flxList()->textMatrix(1, 1), QStringLiteral("401")) << "listed at the top";
    EXPECT_EQ(s->flxList()->textMatrix(1, 2), QString()) << "with no status until the next fill";
    EXPECT_EQ(one(QStringLiteral("SELECT status || printed || hidden || costcenterid FROM workrequest "
                                 "WHERE workreqno = '401'")),
              QStringLiteral("O00CC2"));
}

TEST_F(WorkOrderDetailsDb, ACopyOfAPrintedHiddenWorkOrderStartsItsOwnLife) {
    auto s = open();
    show(*s, QStringLiteral("301"));
    prompts().queueAnswer(MsgResult::Yes);
    const QStringList texts = test::LoggedTexts([&] { s->Action(QStringLiteral("new_workorder")); });
    ASSERT_EQ(messages().value(0), QStringLiteral("Do you want to copy the current work order and create a new one?"));
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Copy Work Order"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("401"));
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(text(*s, "txtWorkOrderNo")->text(), QStringLiteral("401"));
    const QString today = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));
    const QString add = texts.filter(QStringLiteral("addWorkRequest")).value(0);
    EXPECT_TRUE(add.contains(QStringLiteral("@reqdatetime='%1'").arg(today))) << add.toStdString();
    EXPECT_EQ(one(QStringLiteral("SELECT status || printed || hidden || workgroupid || assignto || requestorname "
                                 "FROM workrequest WHERE workreqno = '401'")),
              QStringLiteral("O00BIOMED1001Rita Osei"))
        << "the print server prints it, it is not hidden, and it keeps the rest";
    EXPECT_EQ(rowOf(*s, QStringLiteral("401")), -1) << "the list shows the copy after the next fill";

    // A save refused as stale, the edits dropped, then a copy: the copy is
    // of the work order as it was loaded.
    show(*s, QStringLiteral("302"));
    db().exec(QStringLiteral("UPDATE workrequest SET lastupdatedate = lastupdatedate + interval '1 second' "
                             "WHERE workreqno = '302'"));
    child<QPlainTextEdit>(*s, "txtProblem")->setPlainText(QStringLiteral("Dropped edit"));
    s->Action(QStringLiteral("save_workorder"));
    ASSERT_TRUE(s->changed());
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes); // continue without saving
    prompts().queueAnswer(MsgResult::Yes); // copy
    s->Action(QStringLiteral("new_workorder"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("402"));
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM workrequest WHERE workreqno = '402'")),
              QStringLiteral("Ceiling tiles"));

    // No: a blank new work order.
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("new_workorder"));
    EXPECT_EQ(s->mode(), kModeNew);
    EXPECT_EQ(text(*s, "txtName")->text(), QString());
}

// ---- delete ----

struct DeleteCase {
    std::string name;
    const char* number;
    bool fromDetails;
    bool bypass;
    QList<MsgResult> answers;
    QStringList questions; // the first words of each question asked
    bool deleted;
};

class WorkOrderDeletes : public WorkOrderDetailsDb, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(WorkOrderDeletes, AskAndMarkTheRowOfThatNumber) {
    const DeleteCase& c = GetParam();
    if (c.bypass)
        ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    auto s = open();
    if (c.fromDetails) {
        show(*s, QLatin1String(c.number));
        // Another row selected meanwhile: the mark still goes to the
        // deleted work order's own row.
        s->flxList()->setRow(rowOf(*s, QStringLiteral("303")));
    } else {
        s->flxList()->setRow(rowOf(*s, QLatin1String(c.number)));
    }
    for (MsgResult a : c.answers)
        prompts().queueAnswer(a);
    s->Action(QStringLiteral("delete_workorder"));
    QStringList asked;
    for (const QString& question : messages())
        asked << question.section(QLatin1Char(' '), 0, 2);
    EXPECT_EQ(asked, c.questions);
    const int row = rowOf(*s, QLatin1String(c.number));
    const QString status =
        one(QStringLiteral("SELECT status FROM workrequest WHERE workreqno = '%1'").arg(QLatin1String(c.number)));
    const QString activity =
        one(QStringLiteral("SELECT count(*) FROM event WHERE workreqno = '%1'").arg(QLatin1String(c.number)));
    if (c.deleted) {
        EXPECT_EQ(status, QStringLiteral("D"));
        EXPECT_EQ(activity, QStringLiteral("0"));
        EXPECT_EQ(s->flxList()->textMatrix(row, 2), QStringLiteral("D"));
        EXPECT_EQ(s->flxList()->cellBackColor(row, 1), 0xFFu);
        EXPECT_NE(s->flxList()->textMatrix(rowOf(*s, QStringLiteral("303")), 2), QStringLiteral("D"));
        EXPECT_EQ(s->mode(), kModeNone);
        EXPECT_EQ(s->currentKey(), QString());
        EXPECT_EQ(text(*s, "txtName")->text(), QString());
    } else {
        EXPECT_EQ(status, QStringLiteral("O"));
        EXPECT_NE(s->flxList()->textMatrix(row, 2), QStringLiteral("D"));
    }
}

const QList<MsgResult> kYesYes{MsgResult::Yes, MsgResult::Yes};
const QString kDeleteQ = QStringLiteral("Do you wish");
const QString kActivityQ = QStringLiteral("There are open");

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkOrderDeletes,
    ::testing::Values(
        DeleteCase{"from_the_list", "302", false, false, kYesYes, {kDeleteQ}, true},
        DeleteCase{"open_activity_asks_twice", "300", false, false, kYesYes, {kDeleteQ, kActivityQ}, true},
        DeleteCase{"no_to_the_activity_question_keeps_it",
                   "300",
                   false,
                   false,
                   {MsgResult::Yes, MsgResult::No},
                   {kDeleteQ, kActivityQ},
                   false},
        DeleteCase{"bypass_still_asks_about_activity", "300", false, true, {MsgResult::Yes}, {kActivityQ}, true},
        DeleteCase{"no_to_the_first_question", "302", false, false, {MsgResult::No}, {kDeleteQ}, false},
        DeleteCase{"from_the_details_tab", "300", true, false, kYesYes, {kDeleteQ, kActivityQ}, true}),
    CaseName());

// ---- steps, find ----

TEST_F(WorkOrderDetailsDb, StepsStopAtTheEndsAndFindIgnoresLetterCase) {
    auto s = open();
    show(*s, QStringLiteral("303"));
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("You are currently at the last record.")));
    EXPECT_EQ(s->currentKey(), QStringLiteral("303"));
    prompts().clear();
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("302"));
    EXPECT_EQ(text(*s, "txtName")->text(), QStringLiteral("Joan McCarthy"));
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);

    show(*s, QStringLiteral("300"));
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(messages(), QStringList(QStringLiteral("You are currently at the first record.")));

    // Several rows selected: the step goes from the current row.
    s->flxList()->setIsSelected(rowOf(*s, QStringLiteral("303")), true);
    s->Action(QStringLiteral("move_next"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("301"));
    s->Action(QStringLiteral("move_previous"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("300"));

    // Numbers with letters are found however they are typed.
    db().exec(QStringLiteral("UPDATE workrequest SET workreqno = 'P302' WHERE workreqno = '302'"));
    s->Action(QStringLiteral("cancel"));
    s->Action(QStringLiteral("refresh_openworkorders_list"));
    prompts().clear();
    prompts().queueInput(QStringLiteral("p302"));
    s->Action(QStringLiteral("find_workorder"));
    EXPECT_EQ(s->flxList()->row(), rowOf(*s, QStringLiteral("P302")));
    EXPECT_TRUE(s->toolbar(kListTab)->isButtonEnabled(QStringLiteral("edit"))) << "the found row is selected";
    prompts().queueInput(QStringLiteral("999"));
    s->Action(QStringLiteral("find_workorder"));
    EXPECT_EQ(messages().last(), QStringLiteral("Work Order not found."));
}

// ---- function keys ----

struct KeyCase {
    std::string name;
    int key;
    int tab;
    const char* command; // nullptr: nothing runs
};

class WorkOrderKeys : public WorkOrderDetailsDb, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(WorkOrderKeys, RunTheirCommandOnTheirTab) {
    const KeyCase& c = GetParam();
    auto s = open();
    show(*s, QStringLiteral("302"));
    s->tabMain()->setTab(c.tab);
    QStringList started;
    QObject::connect(s.get(), &ListScreenFrame::commandStarting, [&](const QString& k) { started << k; });
    // The dialogs the commands open are answered No / Cancel.
    prompts().clear();
    s->keyPreview()->handleKey(c.key);
    EXPECT_EQ(started.value(0), c.command ? QLatin1String(c.command) : QString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, WorkOrderKeys,
    ::testing::Values(KeyCase{"F5_list_always", Qt::Key_F5, kListTab, "apply_filter"},
                      KeyCase{"F10_list_always", Qt::Key_F10, kListTab, "openworkorders_sort"},
                      KeyCase{"F11_list_always", Qt::Key_F11, kListTab, "openworkorders_columns"},
                      KeyCase{"F3_list_edit", Qt::Key_F3, kListTab, "edit_workorder"},
                      KeyCase{"F6_list_always", Qt::Key_F6, kListTab, "refresh_openworkorders_list"},
                      KeyCase{"F7_list_find", Qt::Key_F7, kListTab, "find_workorder"},
                      KeyCase{"F8_list_print", Qt::Key_F8, kListTab, "print_workorders"},
                      KeyCase{"F8_details_prints_the_lists_rows", Qt::Key_F8, kDetailsTab, "print_workorders"},
                      KeyCase{"F9_list_report", Qt::Key_F9, kListTab, "open_workorders_report"},
                      KeyCase{"F12_list_nothing", Qt::Key_F12, kListTab, nullptr},
                      KeyCase{"F5_details_nothing", Qt::Key_F5, kDetailsTab, nullptr},
                      KeyCase{"F6_details_refresh", Qt::Key_F6, kDetailsTab, "refresh_workorder"},
                      KeyCase{"F7_details_nothing", Qt::Key_F7, kDetailsTab, nullptr},
                      KeyCase{"F9_details_nothing", Qt::Key_F9, kDetailsTab, nullptr},
                      KeyCase{"F11_details_next", Qt::Key_F11, kDetailsTab, "move_next"},
                      KeyCase{"F12_details_cancel_only_when_enabled", Qt::Key_F12, kDetailsTab, nullptr},
                      KeyCase{"F11_reports_steps_the_details", Qt::Key_F11, kReportsTab, "move_next"},
                      KeyCase{"F12_reports_nothing", Qt::Key_F12, kReportsTab, nullptr}),
    CaseName());

TEST_F(WorkOrderDetailsDb, AKeyWhileAMessageOfAKeyIsOpenRunsNothing) {
    auto s = open();
    QStringList started;
    QObject::connect(s.get(), &ListScreenFrame::commandStarting, [&](const QString& k) { started << k; });
    // While Find's question stands, the user presses F6.
    auto stop = prompts().observe([&](bool prompting) {
        if (prompting)
            s->keyPreview()->handleKey(Qt::Key_F6);
    });
    s->keyPreview()->handleKey(Qt::Key_F7);
    stop();
    EXPECT_EQ(started, QStringList(QStringLiteral("find_workorder")));
}

// ---- work orders by class code ----

TEST_F(WorkOrderDetailsDb, ClassCodeCreationChecksItsFieldsAndSendsTheLocationChoice) {
    auto s = open();
    auto startNew = [&] {
        s->Action(QStringLiteral("cancel"));
        s->Action(QStringLiteral("new_workorder"));
        s->stateTimer()->tick();
        auto* box = child<QCheckBox>(*s, "chkClassCode");
        if (!box->isChecked())
            box->click();
        text(*s, "txtName")->setText(QStringLiteral("PM desk"));
    };
    startNew();
    text(*s, "txtEquipment")->setText(QStringLiteral("IP-1"));
    text(*s, "txtClassCodeID")->setText(QStringLiteral("INFPUMP"));
    EXPECT_TRUE(test::LoggedTexts([&] { s->Action(QStringLiteral("save_workorder")); }).isEmpty()) << "nothing is sent";
    EXPECT_EQ(messages(),
              QStringList(QStringLiteral("The equipment field must be empty when creating work orders by Class Code")));
    EXPECT_EQ(s->mode(), kModeNew);

    text(*s, "txtEquipment")->clear();
    text(*s, "txtClassCodeID")->setText(QStringLiteral("   "));
    prompts().clear();
    EXPECT_TRUE(test::LoggedTexts([&] { s->Action(QStringLiteral("save_workorder")); }).isEmpty());
    EXPECT_EQ(messages(), QStringList(QStringLiteral("The Class Code cannot be blank.")));

    struct Choice {
        const char* option;
        const char* flag;
        const char* count; // work orders of the class code afterwards, here and everywhere
    };
    for (const Choice& c :
         {Choice{"optCurrentLocation", "@usemajorlocid=1", "2"}, Choice{"optAllLocations", "@usemajorlocid=0", "5"}}) {
        startNew();
        child<QRadioButton>(*s, c.option)->setChecked(true);
        text(*s, "txtClassCodeID")->setText(QStringLiteral("INFPUMP"));
        prompts().clear();
        const QStringList texts = test::LoggedTexts([&] { s->Action(QStringLiteral("save_workorder")); });
        const QString call = texts.filter(QStringLiteral("sp_addclasscoderequests")).value(0);
        EXPECT_TRUE(call.contains(QLatin1String(c.flag))) << call.toStdString();
        EXPECT_TRUE(call.contains(QLatin1String("@status ='N'"))) << call.toStdString();
        EXPECT_EQ(messages(), QStringList(QStringLiteral("Your work orders have been successfully sent.")));
        EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Tandrel32"));
        EXPECT_EQ(s->mode(), kModeNone);
        EXPECT_FALSE(s->changed());
        EXPECT_EQ(text(*s, "txtName")->text(), QString());
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM workrequest WHERE status = 'N'")), QLatin1String(c.count));
    }
}

// ---- notes ----

TEST_F(WorkOrderDetailsDb, NotesAreListedAddedEditedAndDeleted) {
    auto s = open();
    show(*s, QStringLiteral("300"));
    QList<std::pair<std::optional<int>, QString>> dialogs;
    bool store = false;
    s->editNote = [&](std::optional<int> noteId, const QString& workReqNo) {
        dialogs.append({noteId, workReqNo});
        if (store && !noteId)
            db().exec(QStringLiteral("INSERT INTO note (majorlocid, workreqno, description) "
                                     "VALUES ('MAIN', '300', 'Added')"));
        return store;
    };
    DataGrid* notes = s->flxNotes();
    auto* add = child<QPushButton>(*s, "cmdAddNote");
    auto* edit = child<QPushButton>(*s, "cmdEditNote");
    EXPECT_FALSE(s->notesLoaded());
    s->tabDetails()->setTab(1);
    EXPECT_TRUE(s->notesLoaded());
    ASSERT_EQ(notes->rows(), 3);
    const int called = notes->findRow(QStringLiteral("Called the requestor"), 1, 3, false, true);
    ASSERT_GE(called, 1);
    EXPECT_EQ(notes->textMatrix(called, 2), QStringLiteral("clerk1"));
    EXPECT_TRUE(notes->colHidden(0) && notes->colHidden(4));
    EXPECT_TRUE(add->isEnabled());
    notes->setRow(called);
    EXPECT_TRUE(edit->isEnabled());

    // Cancelled dialogs still refill the list; a stored one shows.
    const int calledId = notes->textMatrix(called, 0).toInt();
    edit->click();
    add->click();
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[0].first.value_or(-1), calledId);
    EXPECT_EQ(dialogs[1].second, QStringLiteral("300"));
    EXPECT_FALSE(dialogs[1].first.has_value());
    EXPECT_FALSE(edit->isEnabled()) << "the refilled list has no current note";
    store = true;
    add->click();
    EXPECT_EQ(notes->rows(), 4);

    // Deleting asks unless bypassed, and sends the token read with the list.
    notes->setRow(notes->findRow(QStringLiteral("Called the requestor"), 1, 3, false, true));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Cancel);
    child<QPushButton>(*s, "cmdDeleteNote")->click();
    EXPECT_EQ(messages(), QStringList(QStringLiteral("Delete Note Called the requestor?")));
    EXPECT_EQ(prompts().recorded().value(0).title, QStringLiteral("Tandrel32"));
    EXPECT_EQ(notes->rows(), 4);
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    prompts().clear();
    child<QPushButton>(*s, "cmdDeleteNote")->click();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(notes->rows(), 3);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM note WHERE workreqno = '300'")), QStringLiteral("2"));
    // A note changed by someone since the list was read is kept.
    db().exec(QStringLiteral("UPDATE note SET lastupdatedate = lastupdatedate + interval '1 second' "
                             "WHERE description = 'Parts on order'"));
    notes->setRow(notes->findRow(QStringLiteral("Parts on order"), 1, 3, false, true));
    child<QPushButton>(*s, "cmdDeleteNote")->click();
    EXPECT_EQ(messages().size(), 1) << "the database's refusal";
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM note WHERE workreqno = '300'")), QStringLiteral("2"));

    // A new work order: no notes, and no adding.
    s->Action(QStringLiteral("cancel"));
    s->Action(QStringLiteral("new_workorder"));
    EXPECT_EQ(notes->rows(), 1);
    EXPECT_FALSE(add->isEnabled());
}

TEST_F(WorkOrderDetailsDb, NoteWidthsTheUserSetComeBack) {
    ini(QStringLiteral("frmOpenWorkOrdersList-flxNotes"), QStringLiteral("COL_3"), QStringLiteral("4321"));
    auto s = open();
    show(*s, QStringLiteral("300"));
    s->tabDetails()->setTab(1);
    EXPECT_EQ(s->flxNotes()->colWidth(3), 4321);
}

TEST_F(WorkOrderDetailsDb, NoteDatesAreShownSortedAndExportedAsDateTimes) {
    db().exec(QStringLiteral("INSERT INTO note (majorlocid, workreqno, description, createdate, createdby) "
                             "VALUES ('MAIN', '300', 'Afternoon call', '2024-03-14 15:45', 'clerk1')"));
    auto s = open();
    show(*s, QStringLiteral("300"));
    s->tabDetails()->setTab(1);
    DataGrid& notes = *s->flxNotes();
    ASSERT_EQ(notes.rows(), 4);
    auto rowOfNote = [&notes](const char* text) { return notes.findRow(QLatin1String(text), 1, 3, false, true); };
    EXPECT_EQ(notes.model().displayText(rowOfNote("Afternoon call"), 1), QStringLiteral("03/14/2024 03:45 PM"));
    EXPECT_EQ(notes.model().displayText(rowOfNote("Parts on order"), 1), QStringLiteral("03/15/2024 11:30 AM"));

    // By the clock, though "03:45 PM" comes before "10:00 AM" as a text.
    notes.sort(1, DataGrid::SortOrder::Ascending);
    QStringList order;
    for (int r = 1; r < notes.rows(); ++r)
        order << notes.textMatrix(r, 3);
    EXPECT_EQ(order, (QStringList{"Called the requestor", "Afternoon call", "Parts on order"}));

    const QString path = folder.filePath(QStringLiteral("notes.xls"));
    SaveGridWorkbook(notes, path);
    const std::optional<test::Sheet> sheet = test::readSheet(path);
    ASSERT_TRUE(sheet);
    const test::SheetCell& afternoon = sheet->cells[QStringLiteral("B3")];
    EXPECT_EQ(afternoon.type, QStringLiteral("n"));
    EXPECT_NEAR(afternoon.value.toDouble(), test::serial(QDate(2024, 3, 14)) + 15.75 / 24, 1e-9);
    EXPECT_EQ(afternoon.numberFormat, QStringLiteral("mm/dd/yyyy hh:mm AM/PM"));

    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString shot = shots + QStringLiteral("/frmOpenWorkOrdersList-notes.png");
    ASSERT_TRUE(s->grab().save(shot));
    std::cout << "screenshot: " << shot.toStdString() << '\n';
}

// ---- clearing ----

TEST_F(WorkOrderDetailsDb, ClearingEmptiesTheCompletionDateToo) {
    db().exec(QStringLiteral("UPDATE workrequest SET completedate = '2024-03-16 08:00' WHERE workreqno = '300'"));
    auto s = open();
    show(*s, QStringLiteral("300"));
    EXPECT_EQ(child<DateEdit>(*s, "txtCompleteDate")->text(), QStringLiteral("03/16/2024"));
    s->Action(QStringLiteral("cancel"));
    EXPECT_EQ(child<DateEdit>(*s, "txtCompleteDate")->text(), QString());
    EXPECT_EQ(child<TimePicker>(*s, "txtCompleteTime")->text(), QStringLiteral("12:00 AM"));
}

TEST_F(WorkOrderDetailsDb, Screenshot) {
    auto s = open();
    show(*s, QStringLiteral("300"));
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    const QString path = shots + QStringLiteral("/frmOpenWorkOrdersList-details.png");
    ASSERT_TRUE(s->grab().save(path));
    std::cout << "screenshot: " << path.toStdString() << '\n';
}

} // namespace
