// The Open Work Orders filter dialog over the database's lookup lists: what
// it reads from the per-user INI section and shows, what OK writes back for
// every key, that Cancel and the close box write nothing, the enabling of the
// criteria under "Use Filter" and "No Filter", the combos handing out codes
// while showing descriptions, and the criteria as the list applies them (the
// cost centre name over the typed cost centre). The dialog is saved as a
// screenshot.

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
#include "workorders/windows/frmWorkOrderFilter.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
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
using F = frmWorkOrderFilter;
using Section = QMap<QString, QString>;

// Failures show a section key by key (found by the look-up of QMap's own
// namespace, the global one).
void PrintTo(const Section& s, std::ostream* os) {
    for (auto it = s.begin(); it != s.end(); ++it)
        *os << it.key().toStdString() << '=' << it.value().toStdString() << "; ";
}

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// At MAIN two cost centres, three employees (one inactive) and two active
// work groups (one inactive); rows of another site that must not show.
const char* const kFixture =
    "TRUNCATE costcenter, workgroup, employee RESTART IDENTITY CASCADE;"
    "INSERT INTO majorloc (majorlocid, description, active, allowpartorders) VALUES"
    " ('MAIN', 'Saint Brigid General', 'Y', 1), ('NORTH', 'Northfield Community', 'Y', 1)"
    " ON CONFLICT (majorlocid) DO NOTHING;"
    "INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES"
    " ('MAIN', '1200', 'Main Lobby', 'Y'), ('MAIN', '1300', 'Boiler Room', 'Y'),"
    " ('NORTH', '9000', 'North office', 'Y');"
    "INSERT INTO workgroup (workgroupid, description, active) VALUES"
    " ('MAINT', 'Maintenance', 'Y'), ('HVAC', 'Heating', 'Y'), ('OLD', 'Retired', 'N');"
    "INSERT INTO employee (majorlocid, employeeid, lastname, firstname, workgroupid, active) VALUES"
    " ('MAIN', '1042', 'Smith', 'Ann', 'MAINT', 'Y'), ('MAIN', '1043', 'Okafor', 'Bea', 'HVAC', 'Y'),"
    " ('MAIN', '1044', 'Ng', 'Carl', 'MAINT', 'N'), ('NORTH', '2001', 'North', 'Nora', 'MAINT', 'Y')";

QString today() { return QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")); }

// The dialog as the user sees it: the chosen option, then each criterion
// as "caption: [x] value" (value as the field shows it; combos as their
// value, the code), then the ticked Show boxes.
QStringList shownState(const F& d) {
    QStringList shown{d.optUse()->isChecked() ? QStringLiteral("Use Filter") : QStringLiteral("No Filter")};
    const auto line = [&](const QCheckBox* box, const QString& value) {
        shown << box->text() + (box->isChecked() ? QStringLiteral(": [x] ") : QStringLiteral(": [ ] ")) + value;
    };
    line(d.chkWorkOrderNo(), d.txtWorkOrderNo()->text());
    line(d.chkWorkgroup(), d.cboWorkgroup()->text());
    line(d.chkAssignTo(), d.cboAssignTo()->value());
    line(d.chkCostCenter(), d.txtCostCenterID()->text());
    line(d.chkCostCenterName(), d.cboCostCenterName()->value());
    line(d.chkEquipmentID(), d.txtEquipmentID()->text());
    line(d.chkRequestDate(), d.txtRequestDate()->text());
    line(d.chkCompleteDate(),
         d.txtCompleteDateStart()->text() + QStringLiteral(" To ") + d.txtCompleteDateEnd()->text());
    for (const QCheckBox* box : {d.chkPM(), d.chkCM(), d.chkHidden(), d.chkDeleted(), d.chkClosed()})
        if (box->isChecked())
            shown << box->text();
    return shown;
}

// Which boxes and fields the user can reach: "name" for each enabled one.
QStringList enabledControls(const F& d) {
    QStringList enabled;
    for (const QWidget* w : d.findChildren<QWidget*>()) {
        const QString name = w->objectName();
        const bool control = name.startsWith(QLatin1String("chk")) || name.startsWith(QLatin1String("txt")) ||
                             name.startsWith(QLatin1String("cbo"));
        if (control && w->isEnabled())
            enabled << name;
    }
    enabled.sort();
    return enabled;
}

std::string joined(const QStringList& list) { return list.join(QStringLiteral(" | ")).toStdString(); }

// A section with every key written as given, the others empty.
Section section(std::initializer_list<std::pair<const QString, QString>> given) {
    Section s;
    for (const QString& key : F::WrittenKeys())
        s[key] = QString();
    for (const auto& [key, value] : given)
        s[key] = value;
    return s;
}

// What OK writes for "No Filter": every criterion empty, every flag "0".
Section noFilterWritten() {
    return section({{F::kShowPMs, "0"},
                    {F::kShowNonPMs, "0"},
                    {F::kShowHidden, "0"},
                    {F::kShowDeleted, "0"},
                    {F::kShowClosed, "0"},
                    {F::kUseFilter, "0"}});
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

// The keys of the section as the file holds them, in the file's order,
// "key=value", read from the text so that reading writes nothing back.
QStringList sectionLines(const QString& path) {
    QStringList lines;
    bool inside = false;
    for (const QByteArray& raw : fileBytes(path).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QLatin1Char('[') + F::kSection + QLatin1Char(']');
        else if (inside && !line.isEmpty())
            lines << line;
    }
    return lines;
}

class WorkOrderFilter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { db().exec(QString::fromUtf8(kFixture)); }

    void SetUp() override {
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
    }
    void TearDown() override { gFacade.reset(); }

    static void store(const Section& s) {
        for (auto it = s.begin(); it != s.end(); ++it)
            ASSERT_NE(WriteIni(F::kSection, it.key(), it.value(), gUserIni), 0);
    }
    static Section stored() {
        Section s;
        for (const QString& key : F::WrittenKeys())
            s[key] = ReadIni(F::kSection, key, gUserIni);
        return s;
    }

    // Opens the dialog, lets act work it while it is open, and returns what
    // GetWorkOrderFilter returned. A dialog that act leaves open is closed
    // by its close box.
    static bool filter(F& d, const std::function<void(F&)>& act) {
        bool reached = false;
        WhenModalOpens([&](QWidget* modal) {
            reached = modal == &d;
            if (reached)
                act(d);
            if (modal->isVisible())
                modal->close();
        });
        const bool ok = d.GetWorkOrderFilter();
        EXPECT_TRUE(reached) << "the dialog never opened modally";
        return ok;
    }
    static bool filter(const std::function<void(F&)>& act) {
        F d;
        return filter(d, act);
    }

    QTemporaryDir folder;
};

// ---------------------------------------------------------------------------
// Opening on what the section holds, and OK without a change.

struct RoundTripCase {
    std::string name;
    Section storedBefore;
    QStringList shown; // shownState when the dialog opens
    Section written;   // the section after OK without a change
};
void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class FilterRoundTrip : public WorkOrderFilter, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(FilterRoundTrip, TheSectionIsShownAndOkWritesItBack) {
    const RoundTripCase& c = GetParam();
    store(c.storedBefore);
    const bool ok = filter([&](F& d) {
        EXPECT_EQ(shownState(d), c.shown) << joined(shownState(d));
        d.cmdOK()->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(stored(), c.written);
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

const Section kFullFilter = section({{F::kWorkgroupID, "HVAC"},
                                     {F::kAssignTo, "1043"},
                                     {F::kWorkReqNo, "100234"},
                                     {F::kCostCenterID, "1300"},
                                     {F::kCostCenterName, "1200"},
                                     {F::kEquipmentID, "PUMP-7"},
                                     {F::kRequestDate, "03/05/2005"},
                                     {F::kShowPMs, "1"},
                                     {F::kShowNonPMs, "0"},
                                     {F::kShowHidden, "1"},
                                     {F::kShowDeleted, "1"},
                                     {F::kShowClosed, "0"},
                                     {F::kCompleteDateStart, "01/01/2005"},
                                     {F::kCompleteDateEnd, "12/31/2005"},
                                     {F::kUseFilter, "1"}});
const QStringList kFullShown{"Use Filter",
                             "Work Order #: [x] 100234",
                             "Workgroup: [x] HVAC - Heating",
                             "Assign To: [x] 1043",
                             "Cost Center: [x] 1300",
                             "Cost Center Name: [x] 1200",
                             "Equipment ID: [x] PUMP-7",
                             "Request Date: [x] 03/05/2005",
                             "Complete Dates: [x] 01/01/2005 To 12/31/2005",
                             "Show PM's",
                             "Show Hidden",
                             "Show Deleted"};

Section with(Section s, const QString& key, const QString& value) {
    s[key] = value;
    return s;
}
QStringList replaced(QStringList list, int index, const QString& line) {
    list[index] = line;
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, FilterRoundTrip,
    ::testing::Values(
        // Every criterion, the cost centre name and the completion dates
        // included, comes back and is written again as it was.
        RoundTripCase{"every_criterion_survives", kFullFilter, kFullShown, kFullFilter},
        // Stored criteria under "No Filter" are shown ticked (kept for the
        // next "Use Filter") but OK writes none of them.
        RoundTripCase{"no_filter_writes_no_criterion", with(kFullFilter, F::kUseFilter, "0"),
                      replaced(kFullShown, 0, "No Filter"), noFilterWritten()},
        RoundTripCase{"use_filter_other_than_1_is_no_filter", with(kFullFilter, F::kUseFilter, "yes"),
                      replaced(kFullShown, 0, "No Filter"), noFilterWritten()},
        RoundTripCase{"empty_section_under_use_filter",
                      section({{F::kUseFilter, "1"}}),
                      {"Use Filter", "Work Order #: [ ] ", "Workgroup: [ ] ", "Assign To: [ ] ", "Cost Center: [ ] ",
                       "Cost Center Name: [ ] ", "Equipment ID: [ ] ", "Request Date: [ ] " + today(),
                       "Complete Dates: [ ] " + today() + " To " + today()},
                      with(noFilterWritten(), F::kUseFilter, "1")},
        RoundTripCase{"request_date_that_is_no_date_is_unticked", with(kFullFilter, F::kRequestDate, "02/30/2005"),
                      replaced(kFullShown, 7, "Request Date: [ ] " + today()), with(kFullFilter, F::kRequestDate, "")},
        RoundTripCase{"request_date_in_another_form_is_written_mm_dd_yyyy",
                      with(kFullFilter, F::kRequestDate, "3/5/2005"), kFullShown, kFullFilter},
        RoundTripCase{"a_range_without_its_end_is_no_range", with(kFullFilter, F::kCompleteDateEnd, ""),
                      replaced(kFullShown, 8, "Complete Dates: [ ] " + today() + " To " + today()),
                      with(with(kFullFilter, F::kCompleteDateStart, ""), F::kCompleteDateEnd, "")},
        RoundTripCase{"show_flags_are_ticked_only_by_1", with(with(kFullFilter, F::kShowPMs, "Y"), F::kShowHidden, "2"),
                      kFullShown.mid(0, 9) + QStringList{"Show Deleted"},
                      with(with(kFullFilter, F::kShowPMs, "0"), F::kShowHidden, "0")},
        // A work group code is found whatever its letter case and written
        // as the list holds it.
        RoundTripCase{"work_group_code_in_any_case", with(kFullFilter, F::kWorkgroupID, "hvac"), kFullShown,
                      kFullFilter},
        // Codes the lists no longer offer stay chosen rather than being
        // dropped at the next OK.
        RoundTripCase{
            "codes_no_longer_listed_are_kept",
            with(with(with(kFullFilter, F::kWorkgroupID, "OLD"), F::kAssignTo, "1044"), F::kCostCenterName, "9000"),
            replaced(replaced(replaced(kFullShown, 2, "Workgroup: [x] OLD - (no longer in the list)"), 3,
                              "Assign To: [x] 1044"),
                     5, "Cost Center Name: [x] 9000"),
            with(with(with(kFullFilter, F::kWorkgroupID, "OLD"), F::kAssignTo, "1044"), F::kCostCenterName, "9000")}),
    CaseName());

// ---------------------------------------------------------------------------
// The first opening, on a file without the section.

TEST_F(WorkOrderFilter, FirstOpeningShowsNoFilterAndLeavesTheKeysPresentAndEmpty) {
    const bool ok = filter([&](F& d) {
        EXPECT_EQ(shownState(d),
                  (QStringList{"No Filter", "Work Order #: [ ] ", "Workgroup: [ ] ", "Assign To: [ ] ",
                               "Cost Center: [ ] ", "Cost Center Name: [ ] ", "Equipment ID: [ ] ",
                               "Request Date: [ ] " + today(), "Complete Dates: [ ] " + today() + " To " + today()}))
            << joined(shownState(d));
        EXPECT_EQ(enabledControls(d), QStringList{}) << joined(enabledControls(d));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Work Order Filter"));
        EXPECT_FALSE(d.windowIcon().isNull());
        d.cmdCancel()->click();
    });
    EXPECT_FALSE(ok);
    // Reading wrote each key back empty; Cancel added nothing else.
    QStringList keys;
    for (const QString& line : sectionLines(gUserIni))
        keys << line;
    QStringList expected;
    for (const QString& key : F::WrittenKeys())
        expected << key + QLatin1Char('=');
    keys.sort();
    expected.sort();
    EXPECT_EQ(keys, expected) << joined(keys);
}

// ---------------------------------------------------------------------------
// What the user chooses is what OK writes.

struct EditCase {
    std::string name;
    Section storedBefore;
    std::function<void(F&)> edit;
    Section written;
};
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class FilterEdits : public WorkOrderFilter, public ::testing::WithParamInterface<EditCase> {};

TEST_P(FilterEdits, OkWritesWhatTheUserChose) {
    const EditCase& c = GetParam();
    store(c.storedBefore);
    const bool ok = filter([&](F& d) {
        c.edit(d);
        d.cmdOK()->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(stored(), c.written);
}

// The combos' rows by what they show.
void pick(CodeCombo* combo, const QString& shown) {
    for (int i = 0; i < combo->listCount(); ++i) {
        combo->setListIndex(i);
        if (combo->text() == shown)
            return;
    }
    combo->setListIndex(-1);
    ADD_FAILURE() << "no row shows " << shown.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Choices, FilterEdits,
    ::testing::Values(
        EditCase{"every_criterion_chosen", section({}),
                 [](F& d) {
                     d.optUse()->click();
                     d.chkWorkOrderNo()->click();
                     QTest::keyClicks(d.txtWorkOrderNo(), QStringLiteral("100 7"));
                     d.chkWorkgroup()->click();
                     pick(d.cboWorkgroup(), QStringLiteral("MAINT - Maintenance"));
                     d.chkAssignTo()->click();
                     pick(d.cboAssignTo(), QStringLiteral("Okafor, Bea"));
                     d.chkCostCenter()->click();
                     QTest::keyClicks(d.txtCostCenterID(), QStringLiteral("1300"));
                     d.chkCostCenterName()->click();
                     pick(d.cboCostCenterName(), QStringLiteral("Main Lobby"));
                     d.chkEquipmentID()->click();
                     QTest::keyClicks(d.txtEquipmentID(), QStringLiteral("pump-7"));
                     d.chkRequestDate()->click();
                     d.txtRequestDate()->setDate(QDate(2005, 3, 5));
                     d.chkCompleteDate()->click();
                     d.txtCompleteDateStart()->setDate(QDate(2005, 1, 1));
                     d.txtCompleteDateEnd()->setDate(QDate(2004, 12, 31));
                     d.chkCM()->click();
                     d.chkClosed()->click();
                 },
                 // The codes go out, not the descriptions; texts as typed;
                 // a range the wrong way round is not the dialog's to judge.
                 section({{F::kWorkgroupID, "MAINT"},
                          {F::kAssignTo, "1043"},
                          {F::kWorkReqNo, "100 7"},
                          {F::kCostCenterID, "1300"},
                          {F::kCostCenterName, "1200"},
                          {F::kEquipmentID, "pump-7"},
                          {F::kRequestDate, "03/05/2005"},
                          {F::kShowPMs, "0"},
                          {F::kShowNonPMs, "1"},
                          {F::kShowHidden, "0"},
                          {F::kShowDeleted, "0"},
                          {F::kShowClosed, "1"},
                          {F::kCompleteDateStart, "01/01/2005"},
                          {F::kCompleteDateEnd, "12/31/2004"},
                          {F::kUseFilter, "1"}})},
        EditCase{"choosing_no_filter_drops_every_criterion", kFullFilter, [](F& d) { d.optNoFilter()->click(); },
                 noFilterWritten()},
        EditCase{"unticking_drops_the_criterion_and_its_value", kFullFilter,
                 [](F& d) {
                     d.chkCostCenterName()->click();
                     d.chkCompleteDate()->click();
                     d.chkRequestDate()->click();
                     d.chkDeleted()->click();
                 },
                 with(with(with(with(with(kFullFilter, F::kCostCenterName, ""), F::kCompleteDateStart, ""),
                                F::kCompleteDateEnd, ""),
                           F::kRequestDate, ""),
                      F::kShowDeleted, "0")},
        EditCase{"a_ticked_criterion_left_empty_is_none", section({{F::kUseFilter, "1"}}),
                 [](F& d) {
                     d.chkWorkOrderNo()->click();
                     d.chkAssignTo()->click();
                 },
                 with(noFilterWritten(), F::kUseFilter, "1")},
        // Back and forth between the options keeps the ticks.
        EditCase{"no_filter_and_back_keeps_the_criteria", kFullFilter,
                 [](F& d) {
                     d.optNoFilter()->click();
                     d.optUse()->click();
                 },
                 kFullFilter}),
    CaseName());

// ---------------------------------------------------------------------------
// The cost centre name over the typed cost centre, as the list reads it.

TEST_F(WorkOrderFilter, TheCostCenterNameSurvivesReopeningAndOutranksTheTypedCostCenter) {
    store(noFilterWritten());
    ASSERT_TRUE(filter([](F& d) {
        d.optUse()->click();
        d.chkCostCenter()->click();
        QTest::keyClicks(d.txtCostCenterID(), QStringLiteral("1300"));
        d.chkCostCenterName()->click();
        pick(d.cboCostCenterName(), QStringLiteral("Main Lobby"));
        d.cmdOK()->click();
    }));
    EXPECT_EQ(ReadWorkOrderFilter().costCenterId, QStringLiteral("1200"));
    // The next OK, about something else, must not fall back to 1300.
    ASSERT_TRUE(filter([](F& d) {
        EXPECT_TRUE(d.chkCostCenterName()->isChecked());
        EXPECT_EQ(d.cboCostCenterName()->text(), QStringLiteral("Main Lobby"));
        d.chkClosed()->click();
        d.cmdOK()->click();
    }));
    EXPECT_EQ(ReadIni(F::kSection, F::kCostCenterName, gUserIni), QStringLiteral("1200"));
    EXPECT_EQ(ReadIni(F::kSection, F::kCostCenterID, gUserIni), QStringLiteral("1300"));
    EXPECT_EQ(ReadWorkOrderFilter().costCenterId, QStringLiteral("1200"));
}

struct ReadCase {
    std::string name;
    Section storedBefore;
    QString costCenter;
    QString workgroup;
    QString completeStart;
    QString flags; // PMs, Non-PMs, deleted, hidden, closed
    bool useFilter;
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class FilterCriteria : public WorkOrderFilter, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FilterCriteria, TheListGetsTheCriteriaOfTheSection) {
    const ReadCase& c = GetParam();
    store(c.storedBefore);
    const WorkOrderFilterCriteria got = ReadWorkOrderFilter();
    EXPECT_EQ(got.useFilter, c.useFilter);
    EXPECT_EQ(got.costCenterId, c.costCenter);
    EXPECT_EQ(got.workgroupId, c.workgroup);
    EXPECT_EQ(got.completeDateStart, c.completeStart);
    EXPECT_EQ(QStringLiteral("%1%2%3%4%5")
                  .arg(got.showPMs)
                  .arg(got.showNonPMs)
                  .arg(got.showDeleted)
                  .arg(got.showHidden)
                  .arg(got.showClosed),
              c.flags);
}

INSTANTIATE_TEST_SUITE_P(Sections, FilterCriteria,
                         ::testing::Values(ReadCase{"name_outranks_id", kFullFilter, "1200", "HVAC", "01/01/2005",
                                                    "10110", true},
                                           ReadCase{"id_when_no_name", with(kFullFilter, F::kCostCenterName, ""),
                                                    "1300", "HVAC", "01/01/2005", "10110", true},
                                           ReadCase{"no_filter_sends_nothing", with(kFullFilter, F::kUseFilter, "0"),
                                                    "", "", "", "00000", false},
                                           ReadCase{"flags_other_than_1_are_0",
                                                    with(with(kFullFilter, F::kShowPMs, "Y"), F::kShowDeleted, " 2"),
                                                    "1200", "HVAC", "01/01/2005", "00010", true}),
                         CaseName());

// ---------------------------------------------------------------------------
// Cancel, Escape and the close box write nothing.

struct CancelCase {
    std::string name;
    std::function<void(F&)> close;
};
void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.name; }

class FilterCancel : public WorkOrderFilter, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(FilterCancel, NothingIsWrittenAndTheResultIsFalse) {
    store(kFullFilter);
    const QByteArray before = fileBytes(gUserIni);
    F d;
    // An OK before: its result must not carry over to a later cancel.
    ASSERT_TRUE(filter(d, [](F& open) { open.cmdOK()->click(); }));
    const bool ok = filter(d, [&](F& open) {
        open.optNoFilter()->click();
        open.optUse()->click();
        open.chkWorkOrderNo()->click();
        open.chkPM()->click();
        GetParam().close(open);
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(fileBytes(gUserIni), before);
}

INSTANTIATE_TEST_SUITE_P(Ways, FilterCancel,
                         ::testing::Values(CancelCase{"cancel_button", [](F& d) { d.cmdCancel()->click(); }},
                                           CancelCase{"escape_key", [](F& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
                                           CancelCase{"close_box", [](F& d) { d.close(); }}),
                         CaseName());

// ---------------------------------------------------------------------------
// Enabling: the option decides which boxes are open, each tick its fields.

TEST_F(WorkOrderFilter, TheOptionOpensTheBoxesAndEachTickItsFields) {
    store(section({{F::kWorkgroupID, "MAINT"},
                   {F::kRequestDate, "03/05/2005"},
                   {F::kCompleteDateStart, "01/01/2005"},
                   {F::kCompleteDateEnd, "01/31/2005"},
                   {F::kUseFilter, "1"}}));
    const QStringList boxes{"chkAssignTo",       "chkCM",          "chkClosed",      "chkCompleteDate", "chkCostCenter",
                            "chkCostCenterName", "chkDeleted",     "chkEquipmentID", "chkHidden",       "chkPM",
                            "chkRequestDate",    "chkWorkOrderNo", "chkWorkgroup"};
    filter([&](F& d) {
        QStringList open = boxes;
        open << "cboWorkgroup"
             << "txtCompleteDateEnd"
             << "txtCompleteDateStart"
             << "txtRequestDate";
        open.sort();
        EXPECT_EQ(enabledControls(d), open) << joined(enabledControls(d));

        // Ticking moves the user to the field; unticking closes it.
        d.chkEquipmentID()->click();
        EXPECT_TRUE(d.txtEquipmentID()->isEnabled());
        EXPECT_EQ(d.focusWidget(), d.txtEquipmentID());
        d.chkAssignTo()->click();
        EXPECT_TRUE(d.cboAssignTo()->isEnabled());
        EXPECT_EQ(d.focusWidget(), d.cboAssignTo()->focusTarget());
        d.chkAssignTo()->click();
        d.chkCompleteDate()->click();
        EXPECT_FALSE(d.cboAssignTo()->isEnabled());
        EXPECT_FALSE(d.txtCompleteDateStart()->isEnabled());
        EXPECT_FALSE(d.txtCompleteDateEnd()->isEnabled());

        // "No Filter" closes every box and field, ticks kept.
        d.optNoFilter()->click();
        EXPECT_EQ(enabledControls(d), QStringList{}) << joined(enabledControls(d));
        EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("lblTo"))->isEnabled());
        EXPECT_TRUE(d.chkWorkgroup()->isChecked());
        EXPECT_TRUE(d.chkEquipmentID()->isChecked());

        // And "Use Filter" opens them again as they were.
        d.optUse()->click();
        open = boxes;
        open << "cboWorkgroup"
             << "txtEquipmentID"
             << "txtRequestDate";
        open.sort();
        EXPECT_EQ(enabledControls(d), open) << joined(enabledControls(d));
        d.cmdCancel()->click();
    });
}

// ---------------------------------------------------------------------------
// The combos show descriptions and hand out codes, row for row.

TEST_F(WorkOrderFilter, TheCombosOfferTheSitesActiveRowsAndHandOutTheirCodes) {
    filter([&](F& d) {
        const auto rows = [](const CodeCombo* combo) {
            QStringList list;
            for (int i = 0; i < combo->listCount(); ++i)
                list << combo->list(i);
            return list;
        };
        EXPECT_EQ(rows(d.cboWorkgroup()), (QStringList{"HVAC;Heating", "MAINT;Maintenance"}));
        EXPECT_EQ(rows(d.cboAssignTo()), (QStringList{"Okafor, Bea;1043", "Smith, Ann;1042"}));
        EXPECT_EQ(rows(d.cboCostCenterName()), (QStringList{"Boiler Room;1300", "Main Lobby;1200"}));
        for (CodeCombo* combo : {d.cboWorkgroup(), d.cboAssignTo(), d.cboCostCenterName()})
            EXPECT_EQ(combo->listIndex(), -1) << combo->objectName().toStdString();
        pick(d.cboAssignTo(), QStringLiteral("Smith, Ann"));
        EXPECT_EQ(d.cboAssignTo()->value(), QStringLiteral("1042"));
        pick(d.cboCostCenterName(), QStringLiteral("Boiler Room"));
        EXPECT_EQ(d.cboCostCenterName()->value(), QStringLiteral("1300"));
        d.cmdCancel()->click();
    });
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

// ---------------------------------------------------------------------------
// A file that refuses the write is told, not passed off as a saved filter.

TEST_F(WorkOrderFilter, AFilterThatCannotBeSavedIsToldAndTheDialogStaysOpen) {
    // A folder that cannot be made: its parent is a file.
    QFile blocker(folder.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    gUserIni = folder.filePath(QStringLiteral("blocker/Tandrel32.ini"));
    bool stillOpen = false;
    const bool ok = filter([&](F& d) {
        d.optUse()->click();
        d.cmdOK()->click();
        stillOpen = d.isVisible();
        d.cmdCancel()->click();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(ok);
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).text,
              QStringLiteral("The filter could not be saved in %1.").arg(QDir::toNativeSeparators(gUserIni)));
}

// ---------------------------------------------------------------------------

TEST_F(WorkOrderFilter, TheDialogIsSavedAsAScreenshot) {
    store(kFullFilter);
    // Under "Use Filter" with every criterion, and under "No Filter".
    const QString shot = QStringLiteral("/tmp/wofilter.png");
    const QString offShot = QStringLiteral("/tmp/wofilter-nofilter.png");
    QFile::remove(shot);
    QFile::remove(offShot);
    filter([&](F& d) {
        EXPECT_TRUE(d.grab().save(shot));
        d.optNoFilter()->click();
        EXPECT_TRUE(d.grab().save(offShot));
        d.cmdCancel()->click();
    });
    EXPECT_TRUE(QFileInfo::exists(shot));
    EXPECT_TRUE(QFileInfo::exists(offShot));
}

} // namespace
