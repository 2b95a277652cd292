// The Equipment List's record pages against the test database: the PM
// schedule day's list, codes and older codes under the site's PM Lock Day
// (a stored day the list lacks kept through a save), the Schedule page, the
// History page with and without PM work and its previews (the equipment
// history and a work order's summary, opened in the report viewer and read
// back from a PDF), the Images / Docs page over a three-page TIFF (pages,
// thumbnail, add, delete, extraction into a folder, a hostile stored name),
// and the Notes page (add, edit, delete, a note changed meanwhile). Tests
// save screenshots of the Schedule, History and Images / Docs pages.

#include "EquipmentListFixture.h"
#include "LoginSession.h"
#include "ModalScript.h"
#include "StoredTemplates.h"
#include "TiffPages.h"

#include "common/widgets/KeyPreview.h"
#include "common/widgets/modForms.h"
#include "equipment/clsEquipment.h"
#include "equipment/windows/frmNote.h"
#include "reports/clsCrystalReport.h"
#include "reports/clsImage.h"
#include "reports/engine/OdbcDataProvider.h"
#include "reports/windows/frmDirectory.h"
#include "reports/windows/frmReportView.h"
#include "reports/windows/ImageView.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>

#include <iostream>
#include <optional>
#include <string>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::WhenModalOpens;
using namespace tandrel::test::equipment;

namespace {

constexpr int kSchedulePage = 1;
constexpr int kHistoryPage = 2;
constexpr int kImagesPage = 3;
constexpr int kNotesPage = 4;

// PUMP-1's coming PMs and its work: corrective work with a work order
// (9001), PM work (9002) and work without a work order (9003); NORTH's work
// on an item of the same id (9004) never shows at MAIN. O'NEIL-1 has work of
// its own.
const char* const kPagesFixture = R"sql(
TRUNCATE workhistory, note, image, report, workrequest RESTART IDENTITY CASCADE;
DELETE FROM setting WHERE settingtype IN ('System', 'Reports') OR settingdesc = 'Bypass Confirmation Messages';
INSERT INTO worktype (worktypeid, description) VALUES ('CM', 'Corrective'), ('PM', 'Preventive')
    ON CONFLICT DO NOTHING;
INSERT INTO equipment (majorlocid, equipmentid, description, classcodeid, costcenterid, status) VALUES
    ('MAIN', 'O''NEIL-1', 'Monitor of the O''Neil ward', 'MONITOR', '4020', 'A'),
    ('NORTH', 'PUMP-1', 'North pump', NULL, NULL, 'A');
INSERT INTO pminstruction (majorlocid, instructionno, instructions, classcodeid, frequency, estimatedtime) VALUES
    ('MAIN', 'PM-Y', 'Yearly inspection', 'INFPUMP', 12, 60), ('MAIN', 'PM-Q', 'Quarterly check', 'INFPUMP', 3, 20)
    ON CONFLICT DO NOTHING;
INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate) VALUES
    ('MAIN', 'PUMP-1', 'PM-Q', '2099-03-15'), ('MAIN', 'PUMP-1', 'PM-Y', '2099-06-15');
INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, status, requestorname, description) VALUES
    ('MAIN', '5101', '2026-11-18 08:30', 'C', 'Nurse Aoife', 'Pump alarms'),
    ('MAIN', '5102', '2026-10-01 08:00', 'C', 'PM', 'Yearly PM'),
    ('MAIN', '5105', '2026-09-08 08:00', 'C', 'Ward clerk', 'Screen dim'),
    ('NORTH', '5101', '2026-11-18 09:00', 'C', 'Brian Tate', 'Belt squeal');
INSERT INTO workhistory (workhistoryid, majorlocid, workreqno, worktypeid, completedate, completetime, employeeid,
                         equipmentid, problem, solution) VALUES
    (9001, 'MAIN', '5101', 'CM', '2026-11-20 10:15', 45, '1003', 'PUMP-1', 'Occlusion alarm',
     'Replaced the tubing set'),
    (9002, 'MAIN', '5102', 'PM', '2026-10-02 09:00', 30, '1003', 'PUMP-1', 'Yearly PM', 'Calibrated the pump'),
    (9003, 'MAIN', NULL, 'CM', '2026-12-01 14:00', 20, '1003', 'PUMP-1', 'Door latch', 'Tightened the latch'),
    (9004, 'NORTH', '5101', 'CM', '2026-11-20 12:00', 25, NULL, 'PUMP-1', 'North problem', 'Belt from the north'),
    (9005, 'MAIN', '5105', 'CM', '2026-09-09 09:00', 15, '1003', 'O''NEIL-1', 'Screen dim',
     'Replaced the backlight');
)sql";

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList column(const DataGrid& g, int col) {
    QStringList cells;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        cells << g.textMatrix(r, col);
    return cells;
}

class EquipmentPagesDb : public EquipmentListDb {
protected:
    void SetUp() override {
        EquipmentListDb::SetUp();
        db().exec(QString::fromUtf8(kPagesFixture));
        gImagesFolder = folder.filePath(QStringLiteral("images")) + QLatin1Char('/');
        QDir().mkpath(gImagesFolder);
    }

    // Shows the item and brings one of its pages forward.
    static void page(frmEquipmentList& s, const QString& id, int subTab) {
        show(s, id);
        ASSERT_TRUE(s.tabDetails()->setTab(subTab));
        s.stateTimer()->tick();
    }

    // An image of PUMP-1 stored under this name; its id.
    qint32 storeImage(const QString& name, const QList<QImage>& pages) {
        const QString file = folder.filePath(QStringLiteral("fixture.tif"));
        test::writeTiff(file, pages);
        fixtureBytes = bytesOf(file);
        return one(QStringLiteral("INSERT INTO image (majorlocid, linktypeid, imagename, description, reference, "
                                  "imagedata) VALUES ('MAIN', 1, %1, 'front panel', 'PUMP-1', decode('%2', 'hex')) "
                                  "RETURNING imageid")
                       .arg(test::lit(name), hex(fixtureBytes)))
            .toInt();
    }
    static QList<QImage> threePages() { return {test::pageImage(1), test::pageImage(2), test::pageImage(3)}; }

    QByteArray fixtureBytes;
};

// ---- the schedule day ----

struct ChoicesCase {
    std::string name;
    const char* lockDay;
    int rows;
    const char* first; // caption|code of the first row
    const char* last;
};

class ScheduleDayChoicesOf : public ::testing::TestWithParam<ChoicesCase> {};

TEST_P(ScheduleDayChoicesOf, TheLockDay) {
    const ChoicesCase& c = GetParam();
    const QList<ScheduleDayChoice> choices = ScheduleDayChoices(QLatin1String(c.lockDay));
    ASSERT_EQ(choices.size(), c.rows);
    auto row = [](const ScheduleDayChoice& d) { return d.caption + QLatin1Char('|') + d.code; };
    EXPECT_EQ(row(choices.first()), QLatin1String(c.first));
    EXPECT_EQ(row(choices.last()), QLatin1String(c.last));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScheduleDayChoicesOf,
    ::testing::Values(ChoicesCase{"none", "", 24, "first day of the month (Even Week)|2-100", "4th.  friday|4-6"},
                      ChoicesCase{"zero", "0", 24, "first day of the month (Even Week)|2-100", "4th.  friday|4-6"},
                      ChoicesCase{"sunday", "1", 24, "first day of the month (Even Week)|2-100", "4th.  friday|4-6"},
                      ChoicesCase{"saturday", "7", 24, "first day of the month (Even Week)|2-100", "4th.  friday|4-6"},
                      ChoicesCase{"letters", "x", 24, "first day of the month (Even Week)|2-100", "4th.  friday|4-6"},
                      ChoicesCase{"tuesday", "3", 4, "1st.  tuesday|1-3", "4th.  tuesday|4-3"},
                      ChoicesCase{"friday", "6", 4, "1st.  friday|1-6", "4th.  friday|4-6"},
                      ChoicesCase{"a_half_to_the_even_wednesday", "4.5", 4, "1st.  wednesday|1-4",
                                  "4th.  wednesday|4-4"},
                      ChoicesCase{"a_half_to_the_even_friday", "5.5", 4, "1st.  friday|1-6", "4th.  friday|4-6"}),
    CaseName());

TEST(ScheduleDayCodes, TheWholeListOlderCodesAndWhatIsReadBack) {
    const QList<ScheduleDayChoice> all = ScheduleDayChoices(QString());
    const QStringList expected{"2-100", "1-100", "2-200", "1-200"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(all.at(i).code, expected.at(i));
    EXPECT_EQ(all.at(4), (ScheduleDayChoice{QStringLiteral("1st.  monday"), QStringLiteral("1-2")}));
    EXPECT_EQ(all.at(12).caption, QStringLiteral("2nd.  thursday"));

    struct Older {
        const char* period;
        const char* day;
        const char* toPeriod;
        const char* toDay;
    };
    for (const Older& o : {Older{"", "101", "1", "100"}, Older{"", "102", "2", "100"}, Older{"", "100", "2", "100"},
                           Older{"", "201", "1", "200"}, Older{"", "202", "2", "200"}, Older{"", "200", "2", "200"},
                           Older{"3", "6", "3", "6"}, Older{"", "", "", ""}, Older{"", "7", "", "7"}}) {
        QString period = QLatin1String(o.period), day = QLatin1String(o.day);
        ConvertOlderScheduleDay(period, day);
        EXPECT_EQ(period + QLatin1Char('|') + day,
                  QLatin1String(o.toPeriod) + QLatin1Char('|') + QLatin1String(o.toDay))
            << o.period << '|' << o.day;
    }
    QString period = QStringLiteral("3"), day = QStringLiteral("6");
    EXPECT_TRUE(ReadScheduleDayCode(QStringLiteral("1-200"), period, day));
    EXPECT_EQ(period + day, QStringLiteral("1200"));
    EXPECT_TRUE(ReadScheduleDayCode(QStringLiteral("201"), period, day));
    EXPECT_EQ(period + day, QStringLiteral("1200"));
    EXPECT_FALSE(ReadScheduleDayCode(QStringLiteral("999"), period, day));
    EXPECT_EQ(period + day, QStringLiteral("1200")) << "left as they were";
}

struct DayCase {
    std::string name;
    const char* lockDay;
    const char* period; // stored; nullptr: NULL
    const char* day;
    const char* month;
    const char* shownDay;   // the day list's text
    const char* shownMonth; // the month list's text
    const char* saved;      // period|day|month after a save of another field
};

class EquipmentScheduleDay : public EquipmentListDb, public ::testing::WithParamInterface<DayCase> {};

TEST_P(EquipmentScheduleDay, IsShownAndSavedBack) {
    const DayCase& c = GetParam();
    db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'System'"));
    if (*c.lockDay)
        db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                                 "('System', 'PM Lock Day', %1)")
                      .arg(test::lit(QLatin1String(c.lockDay))));
    // The database holds no empty period or day.
    auto sqlValue = [](const char* v) { return v && *v ? test::lit(QLatin1String(v)) : QStringLiteral("NULL"); };
    db().exec(QStringLiteral("UPDATE equipment SET scheduleperiod = %1, scheduleday = %2, schedulemonth = %3 "
                             "WHERE equipmentid = 'PUMP-2'")
                  .arg(sqlValue(c.period), sqlValue(c.day), sqlValue(c.month)));
    auto s = open();
    show(*s, QStringLiteral("PUMP-2"));
    EXPECT_EQ(combo(*s, "cboScheduleDay")->text(), QLatin1String(c.shownDay));
    EXPECT_EQ(combo(*s, "cmbScheduleMo")->text(), QLatin1String(c.shownMonth));
    EXPECT_FALSE(s->changed()) << "showing is no change";
    text(*s, "txtFields_2")->setText(QStringLiteral("Saved"));
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("PUMP-2"), QStringLiteral("coalesce(scheduleperiod, ''), coalesce(scheduleday, "
                                                              "''), coalesce(schedulemonth::text, '')")),
              QLatin1String(c.saved));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EquipmentScheduleDay,
    ::testing::Values(
        DayCase{"older_first_day", "", "", "100", "0", "first day of the month (Even Week)", "", "2|100|0"},
        DayCase{"older_last_day_odd", "", nullptr, "201", "3", "last day of the month (Odd Week)", "Mar", "1|200|3"},
        DayCase{"third_friday", "", "3", "6", "12", "3rd.  friday", "Dec", "3|6|12"},
        DayCase{"none", "", nullptr, nullptr, nullptr, "", "", "||0"},
        DayCase{"locked_to_wednesday_keeps_a_month_day", "4", "1", "100", "1",
                "first day of the month (Odd Week) (not in the list)", "Jan", "1|100|1"},
        DayCase{"locked_to_wednesday_keeps_a_monday", "4", "2", "2", "1", "2nd.  monday (not in the list)", "Jan",
                "2|2|1"},
        DayCase{"locked_to_wednesday_shows_its_own", "4", "2", "4", "1", "2nd.  wednesday", "Jan", "2|4|1"}),
    CaseName());

TEST_F(EquipmentListDb, AStoredDayTheLockedListLacksGoesWhenAnotherIsPicked) {
    db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                             "('System', 'PM Lock Day', '4') ON CONFLICT (settingtype, settingdesc) DO UPDATE SET "
                             "settingvalue = '4'"));
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    CodeCombo* day = combo(*s, "cboScheduleDay");
    EXPECT_EQ(day->listCount(), 5) << "four Wednesdays and the stored second Tuesday";
    EXPECT_EQ(day->text(), QStringLiteral("2nd.  tuesday (not in the list)"));
    pick(*day, QStringLiteral("4-4"));
    EXPECT_TRUE(s->changed()) << "a day picked is a change";
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_EQ(stored(QStringLiteral("PUMP-1"), QStringLiteral("scheduleperiod, scheduleday")), QStringLiteral("4|4"));
    db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'System'"));
}

// Values the database refuses still reach the screen from an older
// record: they stay as they were through a read back.
TEST_F(EquipmentListDb, ADayOrMonthNoListHoldsIsReadBackAsItWas) {
    auto s = open();
    clsEquipment record;
    record.EquipmentID = QStringLiteral("X-1");
    record.SchedulePeriod = QStringLiteral("5");
    record.ScheduleDay = QStringLiteral("2");
    record.ScheduleMonth = QStringLiteral("15");
    s->ShowEquipmentDetails(record);
    EXPECT_EQ(combo(*s, "cboScheduleDay")->text(), QStringLiteral("5-2 (not in the list)"));
    EXPECT_EQ(combo(*s, "cmbScheduleMo")->text(), QStringLiteral("15 (not in the list)"));
    clsEquipment back;
    s->ReadEquipmentDetails(back);
    EXPECT_EQ(back.SchedulePeriod + QLatin1Char('|') + back.ScheduleDay + QLatin1Char('|') + back.ScheduleMonth,
              QStringLiteral("5|2|15"));
    // The next item's lists have no such rows.
    s->ClearEquipmentDetails();
    EXPECT_EQ(combo(*s, "cboScheduleDay")->listCount(), 24);
    EXPECT_EQ(combo(*s, "cmbScheduleMo")->listCount(), 12);
}

// ---- Schedule ----

TEST_F(EquipmentPagesDb, TheSchedulePageListsTheComingPMs) {
    auto s = open();
    page(*s, QStringLiteral("PUMP-1"), kSchedulePage);
    DataGrid* g = s->pageGrid("flxSchedule");
    ASSERT_EQ(g->rows(), 3) << "the heading and two PMs";
    EXPECT_EQ(g->textMatrix(0, 3), QStringLiteral("Inst. No."));
    EXPECT_EQ(g->fixedCols(), 1);
    const QStringList first{" ", "PUMP-1", "Infusion pump A", "PM-Q", "03/15/2099", "3", "20"};
    for (int c = 0; c < first.size(); ++c)
        EXPECT_EQ(g->textMatrix(1, c), first.at(c)) << c;
    EXPECT_EQ(g->textMatrix(2, 3), QStringLiteral("PM-Y"));

    // Another item without PMs: only the heading.
    page(*s, QStringLiteral("PUMP-2"), kSchedulePage);
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(combo(*s, "cmbScheduleMo")->listCount(), 12);
    EXPECT_EQ(combo(*s, "cmbScheduleMo")->list(0), QStringLiteral("Jan"));
}

// ---- History ----

TEST_F(EquipmentPagesDb, TheHistoryPageShowsPMWorkAsTheUserLastChose) {
    auto s = open();
    auto* pms = child<QCheckBox>(*s, "chkShowPMs");
    EXPECT_TRUE(pms->isChecked()) << "the site's setting, \"1\" unless set";
    page(*s, QStringLiteral("PUMP-1"), kHistoryPage);
    DataGrid* g = s->pageGrid("flxHistory");
    EXPECT_EQ(column(*g, 0), (QStringList{"9003", "9001", "9002"})) << "newest first, without NORTH's";
    EXPECT_TRUE(g->colHidden(0));
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("12/01/2026"));
    EXPECT_EQ(g->textMatrix(2, 3), QStringLiteral("5101"));
    EXPECT_TRUE(s->pageButton("cmdPrint")->isEnabled());

    pms->click();
    EXPECT_EQ(column(*g, 0), (QStringList{"9003", "9001"})) << "the PM work left out";
    s->Form_Unload();
    EXPECT_EQ(inIni(kScreen, QStringLiteral("Show PM History")), QStringLiteral("0"));

    // The next opening follows the user, whatever the site's setting says;
    // an item without work has nothing to print.
    db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                             "('Equipment Screen', 'Show PM History', '1')"));
    auto again = open();
    EXPECT_FALSE(child<QCheckBox>(*again, "chkShowPMs")->isChecked());
    page(*again, QStringLiteral("PUMP-2"), kHistoryPage);
    EXPECT_EQ(again->pageGrid("flxHistory")->rows(), 1);
    EXPECT_FALSE(again->pageButton("cmdPrint")->isEnabled());
}

struct FormulaCase {
    std::string name;
    const char* id;
    bool showPMs;
    const char* workReqNo;
    const char* historyId;
    const char* file;
    const char* title;
    const char* formula;
};

TEST(EquipmentPageReports, TheirFilesTitlesAndFormulas) {
    const FormulaCase cases[] = {
        {"history", "PUMP-1", false, nullptr, nullptr, "equipment history.rpt", "Equipment History  {PUMP-1} Report",
         "{vHistory1.EIN} = 'PUMP-1' and {vEquipment.majorloc} = 'MAIN' and {vHistory1.WorkTypeID} <> 'PM'"},
        {"history_with_pms", "PUMP-1", true, nullptr, nullptr, "equipment history.rpt",
         "Equipment History  {PUMP-1} Report", "{vHistory1.EIN} = 'PUMP-1' and {vEquipment.majorloc} = 'MAIN'"},
        {"history_of_an_apostrophe", "O'NEIL-1", false, nullptr, nullptr, "equipment history.rpt",
         "Equipment History  {O'NEIL-1} Report",
         "{vHistory1.EIN} = 'O''NEIL-1' and {vEquipment.majorloc} = 'MAIN' and {vHistory1.WorkTypeID} <> 'PM'"},
        {"summary", nullptr, false, "51'01", "9001", "Work Order Summary.rpt", "Work Order Summary  {51'01} Report",
         "{vWorkHistory.workreqno} = '51''01' and {vWorkHistory.majorlocid} = 'MAIN'"},
        {"summary_by_id", nullptr, false, " ", "9003", "Work Order Summary By Id.rpt",
         "Work Order Summary  {N/A} Report", "{vWorkHistory.workhistoryid} = 9003"},
        {"summary_by_an_id_that_is_no_number", nullptr, false, "", "9003 or 1 = 1", "Work Order Summary By Id.rpt",
         "Work Order Summary  {N/A} Report", "{vWorkHistory.workhistoryid} = 0"},
    };
    for (const FormulaCase& c : cases) {
        const EquipmentPageReport r =
            c.id ? EquipmentHistoryReport(QLatin1String(c.id), QStringLiteral("MAIN"), c.showPMs)
                 : HistoryWorkOrderReport(QLatin1String(c.workReqNo), QLatin1String(c.historyId),
                                          QStringLiteral("MAIN"));
        EXPECT_EQ(r.defaultFile, QLatin1String(c.file)) << c.name;
        EXPECT_EQ(r.title, QLatin1String(c.title)) << c.name;
        EXPECT_EQ(r.formula, QLatin1String(c.formula)) << c.name;
    }
}

struct PreviewCase {
    std::string name;
    const char* item;
    bool showPMs;
    const char* historyRow; // nullptr: the Print button
    const char* file;
    const char* title;
    const char* formula;
    const char* shows;
    const char* neverShows;
};

class EquipmentPreview : public EquipmentPagesDb, public ::testing::WithParamInterface<PreviewCase> {
protected:
    void SetUp() override {
        EquipmentPagesDb::SetUp();
        test::StoreReportTemplates({QStringLiteral("equipment history.rpt"), QStringLiteral("Work Order Summary.rpt"),
                                    QStringLiteral("Work Order Summary By Id.rpt")});
        db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['frmReportView']);"
                                 "UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
        OdbcConnectionInfo.AppGroupID = 1;
        gCrystalReport = std::make_unique<clsCrystalReport>();
        gReportsFolder = folder.filePath(QStringLiteral("Reports")) + QLatin1Char('/');
        QDir().mkpath(gReportsFolder);
        area.resize(1000, 700);
        area.show();
        SetMdiHost({&area, QIcon(), [] { return 0; }, [] {}});
        RegisterReportWindows();
    }
    void TearDown() override {
        SetMdiHost({});
        gCrystalReport.reset();
        OdbcConnectionInfo.AppGroupID = 0;
        EquipmentPagesDb::TearDown();
    }
    QMdiArea area;
};

TEST_P(EquipmentPreview, OpensInTheViewerWithItsSelection) {
    const PreviewCase& c = GetParam();
    ini(kScreen, QStringLiteral("Show PM History"), c.showPMs ? QStringLiteral("1") : QStringLiteral("0"));
    auto s = open();
    page(*s, QLatin1String(c.item), kHistoryPage);
    DataGrid* g = s->pageGrid("flxHistory");
    prompts().clear();
    if (c.historyRow) {
        g->setRow(g->findRow(QLatin1String(c.historyRow), 1, 0));
        emit g->dblClick();
    } else {
        s->pageButton("cmdPrint")->click();
    }
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    auto* viewer = qobject_cast<frmReportView*>(ChildFormInstance(QStringLiteral("frmReportView")));
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->shownReport(), nullptr);
    const OpenedReport& report = *viewer->shownReport();
    EXPECT_EQ(report.ReportTitle(), QLatin1String(c.title));
    EXPECT_EQ(report.RecordSelectionFormula(), QLatin1String(c.formula));
    EXPECT_TRUE(QFile::exists(QDir(gReportsFolder).filePath(QLatin1String(c.file))))
        << "the template is brought from the catalogue first";

    const QString pdf = folder.filePath(QString::fromStdString(c.name) + QStringLiteral(".pdf"));
    report::OdbcDataProvider provider(gMajorLocID);
    report.ExportPdf(pdf, provider);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QLatin1String(c.shows))) << text.left(800).toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(c.neverShows))) << text.left(800).toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(
        QRegularExpression::escape(QLatin1String(c.title)).replace(QStringLiteral("\\ \\ "), QStringLiteral("\\s+")))))
        << "the title heads the page";
    viewer->frame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EquipmentPreview,
    ::testing::Values(
        PreviewCase{"history_without_pms", "PUMP-1", false, nullptr, "equipment history.rpt",
                    "Equipment History  {PUMP-1} Report",
                    "{vHistory1.EIN} = 'PUMP-1' and {vEquipment.majorloc} = 'MAIN' and {vHistory1.WorkTypeID} <> 'PM'",
                    "Replaced the tubing set", "Calibrated the pump"},
        PreviewCase{"history_with_pms", "PUMP-1", true, nullptr, "equipment history.rpt",
                    "Equipment History  {PUMP-1} Report",
                    "{vHistory1.EIN} = 'PUMP-1' and {vEquipment.majorloc} = 'MAIN'", "Calibrated the pump",
                    "Belt from the north"},
        PreviewCase{"history_of_an_id_with_an_apostrophe", "O'NEIL-1", false, nullptr, "equipment history.rpt",
                    "Equipment History  {O'NEIL-1} Report",
                    "{vHistory1.EIN} = 'O''NEIL-1' and {vEquipment.majorloc} = 'MAIN' and {vHistory1.WorkTypeID} <> "
                    "'PM'",
                    "Replaced the backlight", "Replaced the tubing set"},
        PreviewCase{"summary_of_a_work_order", "PUMP-1", false, "9001", "Work Order Summary.rpt",
                    "Work Order Summary  {5101} Report",
                    "{vWorkHistory.workreqno} = '5101' and {vWorkHistory.majorlocid} = 'MAIN'",
                    "Replaced the tubing set", "Belt from the north"},
        PreviewCase{"summary_by_history_id", "PUMP-1", false, "9003", "Work Order Summary By Id.rpt",
                    "Work Order Summary  {N/A} Report", "{vWorkHistory.workhistoryid} = 9003", "Tightened the latch",
                    "Replaced the tubing set"}),
    CaseName());

// ---- Images / Docs ----

TEST_F(EquipmentPagesDb, EveryPageOfAStoredTiffIsShownAndTheScrollBarTurnsThem) {
    const qint32 id = storeImage(QStringLiteral("pump.tif"), threePages());
    auto s = open();
    page(*s, QStringLiteral("PUMP-1"), kImagesPage);
    DataGrid* g = s->pageGrid("flxImages");
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("pump.tif"));
    // The first row is selected as the grid fills: its image is in view.
    g->setRow(1);
    EXPECT_EQ(s->imageInView(), id);
    EXPECT_EQ(s->ldImage()->PageCount(), 3);
    EXPECT_EQ(s->vscImage()->maximum(), 3);
    s->vscImage()->setValue(2);
    EXPECT_EQ(s->ldImage()->CurrentPage(), 1) << "position 2 is the second page";
    EXPECT_TRUE(s->pageButton("cmdDeleteImage")->isEnabled());
    EXPECT_TRUE(s->pageButton("cmdExtract")->isEnabled());

    // The image in view is not read again; the page comes forward instead.
    s->tabDetails()->setTab(0);
    EXPECT_FALSE(s->ShowEquipmentImage(id, false));
    EXPECT_EQ(s->tabDetails()->tab(), kImagesPage);
    EXPECT_EQ(s->ldImage()->CurrentPage(), 1) << "still the page the user turned to";
    // The thumbnail command on it does the same.
    s->tabDetails()->setTab(0);
    s->keyPreview()->handleKey(Qt::Key_F8);
    EXPECT_EQ(s->tabDetails()->tab(), kImagesPage);
    // Off, it empties the view.
    s->keyPreview()->handleKey(Qt::Key_F8);
    EXPECT_EQ(s->ldImage()->PageCount(), 0);
    EXPECT_EQ(s->imageInView(), 0);
    EXPECT_EQ(s->vscImage()->maximum(), 1);
}

TEST_F(EquipmentPagesDb, AnImageIsAddedThroughTheImageWindowAndDeletedAfterTheQuestion) {
    auto s = open();
    QStringList added;
    s->addImage = [&](const QString& equipmentId) {
        added << equipmentId;
        storeImage(QStringLiteral("added.tif"), {test::pageImage(4)});
    };
    page(*s, QStringLiteral("PUMP-1"), kImagesPage);
    DataGrid* g = s->pageGrid("flxImages");
    EXPECT_EQ(g->rows(), 1);
    EXPECT_FALSE(s->pageButton("cmdDeleteImage")->isEnabled());
    ASSERT_TRUE(s->pageButton("cmdAddImage")->isEnabled());
    s->pageButton("cmdAddImage")->click();
    EXPECT_EQ(added, QStringList{"PUMP-1"});
    ASSERT_EQ(g->rows(), 2) << "the page read again";
    const QString id = g->textMatrix(1, 0);

    g->setRow(1);
    prompts().queueAnswer(MsgResult::No);
    s->pageButton("cmdDeleteImage")->click();
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("Delete Image ") + id + QLatin1Char('?'));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM image")), QStringLiteral("1"));
    prompts().queueAnswer(MsgResult::Yes);
    s->pageButton("cmdDeleteImage")->click();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM image")), QStringLiteral("0"));
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(s->imageInView(), 0);

    // With the confirmations bypassed nothing is asked.
    storeImage(QStringLiteral("again.tif"), {test::pageImage(5)});
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    s->LoadEquipmentImages();
    g->setRow(1);
    prompts().clear();
    s->pageButton("cmdDeleteImage")->click();
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM image")), QStringLiteral("0"));
}

TEST_F(EquipmentPagesDb, ForANewItemTheAddButtonsAreOff) {
    auto s = open();
    s->Action(QStringLiteral("new_equipment"));
    for (const char* name : {"cmdAddImage", "cmdAddNote", "cmdDeleteImage", "cmdEditNote", "cmdDeleteNote"})
        EXPECT_FALSE(s->pageButton(name)->isEnabled()) << name;
    for (const char* name : {"flxSchedule", "flxHistory", "flxImages", "flxNotes"})
        EXPECT_EQ(s->pageGrid(name)->rows(), 1) << name;
}

class EquipmentExtract : public EquipmentPagesDb {
protected:
    void SetUp() override {
        EquipmentPagesDb::SetUp();
        target = folder.filePath(QStringLiteral("target"));
        QDir().mkpath(target);
    }
    // Extracts the first image of PUMP-1 into the folder chosen; the
    // messages shown.
    // The replace question, if any, is answered as given, or by its
    // default button.
    QStringList extract(frmEquipmentList& s, const QString& chosen, bool ok = true,
                        std::optional<MsgResult> replace = std::nullopt) {
        page(s, QStringLiteral("PUMP-1"), kImagesPage);
        s.pageGrid("flxImages")->setRow(1);
        WhenModalOpens([chosen, ok](QWidget* modal) {
            auto* d = qobject_cast<frmDirectory*>(modal);
            ASSERT_NE(d, nullptr);
            d->txtDir()->setText(chosen);
            if (ok)
                d->cmdOK()->click();
            else
                d->cmdCancel()->click();
        });
        prompts().clear();
        if (replace)
            prompts().queueAnswer(*replace);
        s.pageButton("cmdExtract")->click();
        return messages();
    }
    QString target;
};

TEST_F(EquipmentExtract, CopiesTheFileIntoTheFolderAndAsksBeforeReplacingOne) {
    storeImage(QStringLiteral("pump.tif"), threePages());
    auto s = open();
    const QString file = target + QStringLiteral("/pump.tif");
    EXPECT_EQ(extract(*s, target), QStringList{QStringLiteral("File saved to \n") + target + QLatin1Char('/')});
    EXPECT_EQ(bytesOf(file), fixtureBytes);

    // An existing file: the default answer keeps it, Yes replaces it.
    QFile mine(file);
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own file");
    mine.close();
    EXPECT_EQ(extract(*s, target), QStringList{"pump.tif already exists. Do you want to replace it?"});
    EXPECT_EQ(bytesOf(file), QByteArray("the user's own file"));
    EXPECT_EQ(extract(*s, target, true, MsgResult::Yes),
              (QStringList{"pump.tif already exists. Do you want to replace it?",
                           QStringLiteral("File saved to \n") + target + QLatin1Char('/')}));
    EXPECT_EQ(bytesOf(file), fixtureBytes);
}

TEST_F(EquipmentExtract, IntoTheCacheFolderItselfNothingIsCopied) {
    const qint32 id = storeImage(QStringLiteral("pump.tif"), threePages());
    auto s = open();
    const QString cache = clsImage::CacheFolder(id);
    const QStringList shown = extract(*s, cache);
    ASSERT_EQ(shown.size(), 1) << test::ShownMessages();
    EXPECT_TRUE(shown.first().startsWith(QStringLiteral("File saved to \n"))) << test::ShownMessages();
    EXPECT_EQ(bytesOf(cache + QStringLiteral("pump.tif")), fixtureBytes);
}

TEST_F(EquipmentExtract, AStoredNameWithFoldersIsWrittenOnlyInsideTheFolder) {
    const qint32 id = storeImage(QStringLiteral("../../escaped.tif"), threePages());
    auto s = open();
    const QString inner = target + QStringLiteral("/a/b");
    QDir().mkpath(inner);
    EXPECT_EQ(extract(*s, inner), QStringList{QStringLiteral("File saved to \n") + inner + QLatin1Char('/')});
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/escaped.tif"))) << "nothing above the folder";
    EXPECT_EQ(bytesOf(inner + QStringLiteral("/image%1.tif").arg(id)), fixtureBytes) << "a name made of the id";
}

TEST_F(EquipmentExtract, AFolderNotConfirmedSavesNothing) {
    storeImage(QStringLiteral("pump.tif"), threePages());
    auto s = open();
    EXPECT_EQ(extract(*s, target, false), QStringList{"Error saving file to specified location."});
    EXPECT_TRUE(QDir(target).isEmpty());
}

// ---- Notes ----

TEST_F(EquipmentPagesDb, NotesAreAddedEditedAndDeleted) {
    auto s = open();
    page(*s, QStringLiteral("PUMP-1"), kNotesPage);
    DataGrid* g = s->pageGrid("flxNotes");
    EXPECT_EQ(g->rows(), 1);
    ASSERT_TRUE(s->pageButton("cmdAddNote")->isEnabled());
    EXPECT_FALSE(s->pageButton("cmdEditNote")->isEnabled());

    WhenModalOpens([](QWidget* modal) {
        auto* note = qobject_cast<frmNote*>(modal);
        ASSERT_NE(note, nullptr);
        note->txtNote()->setPlainText(QStringLiteral("Battery replaced"));
        note->cmdOK()->click();
    });
    s->pageButton("cmdAddNote")->click();
    ASSERT_EQ(g->rows(), 2) << test::ShownMessages();
    EXPECT_EQ(g->textMatrix(1, 3), QStringLiteral("Battery replaced"));
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', majorlocid, equipmentid, description) FROM note")),
              QStringLiteral("MAIN|PUMP-1|Battery replaced"));

    g->setRow(1);
    EXPECT_TRUE(s->pageButton("cmdEditNote")->isEnabled());
    WhenModalOpens([](QWidget* modal) {
        auto* note = qobject_cast<frmNote*>(modal);
        ASSERT_NE(note, nullptr);
        EXPECT_EQ(note->txtNote()->toPlainText(), QStringLiteral("Battery replaced"));
        note->txtNote()->setPlainText(QStringLiteral("Battery and fuse replaced"));
        note->cmdOK()->click();
    });
    // A double click presses the edit button.
    emit g->dblClick();
    EXPECT_EQ(g->textMatrix(1, 3), QStringLiteral("Battery and fuse replaced"));

    g->setRow(1);
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->pageButton("cmdDeleteNote")->click();
    EXPECT_EQ(messages(), QStringList{"Delete Note Battery and fuse replaced?"});
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM note")), QStringLiteral("0"));
}

TEST_F(EquipmentPagesDb, ANoteChangedMeanwhileIsNotDeletedAndTheGridStays) {
    db().exec(QStringLiteral("INSERT INTO note (majorlocid, equipmentid, description) VALUES "
                             "('MAIN', 'PUMP-1', 'Checked the alarm')"));
    auto s = open();
    page(*s, QStringLiteral("PUMP-1"), kNotesPage);
    DataGrid* g = s->pageGrid("flxNotes");
    ASSERT_EQ(g->rows(), 2);
    db().exec(QStringLiteral("UPDATE note SET description = 'Changed elsewhere', "
                             "lastupdatedate = lastupdatedate + interval '1 second'"));
    g->setRow(1);
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes);
    s->pageButton("cmdDeleteNote")->click();
    EXPECT_EQ(messages().size(), 2) << "the question, then the refusal: " << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM note")), QStringLiteral("Changed elsewhere"));
    ASSERT_EQ(g->rows(), 2);
    EXPECT_EQ(g->textMatrix(1, 3), QStringLiteral("Checked the alarm")) << "not read again";
}

// ---- screenshots ----

TEST_F(EquipmentPagesDb, ScreenshotsOfTheScheduleHistoryAndImagesPages) {
    storeImage(QStringLiteral("pump.tif"), {test::pageImage(1, {600, 400}), test::pageImage(2, {600, 400})});
    auto s = open();
    const std::pair<int, const char*> pages[] = {{kSchedulePage, "frmEquipmentList-schedule.png"},
                                                 {kHistoryPage, "frmEquipmentList-history.png"},
                                                 {kImagesPage, "frmEquipmentList-images.png"}};
    for (const auto& [subTab, name] : pages) {
        page(*s, QStringLiteral("PUMP-1"), subTab);
        if (subTab == kImagesPage) {
            s->pageGrid("flxImages")->setRow(1);
            ASSERT_EQ(s->ldImage()->PageCount(), 2);
        }
        QApplication::processEvents();
        const QString path = shotPath(name);
        ASSERT_TRUE(s->grab().save(path));
        std::cout << "screenshot: " << path.toStdString() << '\n';
    }
}

} // namespace
