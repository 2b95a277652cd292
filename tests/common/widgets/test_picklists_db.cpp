// The three pick lists against the real database: what they search for,
// what they hand back, and what they remember; and the dates of a pick
// list's catalogue shown, sorted and exported as dates.

#include "ModalScript.h"
#include "SheetReader.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/frmPickList.h"
#include "common/widgets/modGridExport.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QTemporaryDir>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

QStringList column(const DataGrid* grid, int col) {
    QStringList values;
    for (int r = 1; r < grid->rows(); ++r)
        values << grid->textMatrix(r, col);
    return values;
}

// The cells of a row that the list shows, by column.
QStringList shownCells(const DataGrid* grid, int row) {
    QStringList cells;
    for (int c = 0; c < grid->cols(); ++c)
        if (!grid->colHidden(c))
            cells << grid->textMatrix(row, c);
    return cells;
}

class PickLists : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (std::exchange(loaded, true))
            return;
        db().exec(QStringLiteral(R"sql(
            INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Main hospital');
            INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical'), ('HVAC', 'HVAC shop');
            INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES ('MAIN', 'E1', 'Kowalski', 'Anna');
            INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES
                ('MAIN', '4010', 'Emergency', 'Y'), ('MAIN', '7010', 'Plant operations', 'Y');
            INSERT INTO classcode (classcodeid, description, workgroupid, active) VALUES
                ('INFPUMP', 'Infusion pump', 'BIOMED', 'Y'), ('AHU', 'Air handler', 'HVAC', 'Y');
            INSERT INTO equipment (majorlocid, equipmentid, description, costcenterid, status, model, classcodeid) VALUES
                ('MAIN', 'IP-1', 'Infusion pump A', '4010', 'A', 'M3000', 'INFPUMP'),
                ('MAIN', 'IP-2', 'Infusion pump B', '4010', 'A', 'M3000X', 'INFPUMP'),
                ('MAIN', 'AHU-1', 'Air handler 1', '7010', 'A', 'CX40', 'AHU');
            INSERT INTO parts (majorlocid, partno, description, qtyonhand) VALUES
                ('MAIN', '1200', 'Belt', 4), ('MAIN', '1201', 'Filter', 9), ('MAIN', '3120', 'Valve', 1);
            INSERT INTO workrequest (workreqno, majorlocid, status, costcenterid, assignto, requestorname) VALUES
                ('W100', 'MAIN', 'O', '4010', 'E1', 'Nora'), ('W101', 'MAIN', 'O', '7010', NULL, 'Ian');
        )sql"));
    }
    void SetUp() override {
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        gFacade = std::make_unique<clsTandrel>();
        gUserIni = folder.filePath(QStringLiteral("user.ini"));
        PromptService::instance().clear();
    }
    QTemporaryDir folder;
};

TEST_F(PickLists, ThePartListSearchesAtOnceWithTheRememberedCriteriaAndAWildcard) {
    WriteIni(QStringLiteral("frmGetPartNumber"), QStringLiteral("txtPartNo"), QStringLiteral("12"), gUserIni);
    QStringList found;
    WhenModalOpens([&found](QWidget* modal) {
        auto* dialog = qobject_cast<PickListDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->criterion("txtPartNo"), QStringLiteral("12%"));
        EXPECT_EQ(dialog->textBox("txtDescription")->text(), QString());
        found = column(dialog->list(), 2);
        dialog->Select(); // the first row is current after the search
    });
    EXPECT_EQ(frmGetPartNumber::instance().GetPartNo(), QStringLiteral("1200"));
    EXPECT_EQ(found, (QStringList{QStringLiteral("1200"), QStringLiteral("1201")}));
}

TEST_F(PickLists, TheWorkOrderListStartsEmptyAndCancelGivesNothing) {
    WriteIni(QStringLiteral("frmGetWorkOrder"), QStringLiteral("cboCostCenterID"), QStringLiteral("7010"), gUserIni);
    WhenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<PickListDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->list()->rows(), 1); // only the header until a search
        // The remembered code chose its row in both combos of the pair.
        EXPECT_EQ(dialog->combo("cboCostCenterID")->value(), QStringLiteral("7010"));
        EXPECT_EQ(dialog->combo("cboCostCenterDesc")->value(), QStringLiteral("7010"));
        dialog->Search();
        EXPECT_EQ(column(dialog->list(), 0), QStringList{QStringLiteral("W101")});
        EXPECT_TRUE(dialog->list()->colHidden(1) && dialog->list()->colHidden(4));
        // Every shown column holds what its header says: number, requestor,
        // cost centre, assigned employee (none here).
        EXPECT_EQ(shownCells(dialog->list(), 0),
                  (QStringList{QStringLiteral("Work Order #"), QStringLiteral("Requestor"),
                               QStringLiteral("Cost Center"), QStringLiteral("Assigned To")}));
        EXPECT_EQ(shownCells(dialog->list(), 1),
                  (QStringList{QStringLiteral("W101"), QStringLiteral("Ian"), QStringLiteral("7010"), QString()}));
        EXPECT_EQ(dialog->list()->textMatrix(1, 1), QStringLiteral("O")); // the hidden status
        dialog->Cancel();
    });
    EXPECT_EQ(frmGetWorkOrder::instance().GetWorkOrder(), QString());

    // A pick, then the criteria as they were when the dialog closed.
    WhenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<PickListDialog*>(modal);
        dialog->combo("cboCostCenterDesc")->setListIndex(-1); // clears the code too
        EXPECT_EQ(dialog->combo("cboCostCenterID")->listIndex(), -1);
        dialog->textBox("txtRequestor")->setText(QStringLiteral("Nora"));
        dialog->Search();
        EXPECT_EQ(shownCells(dialog->list(), 1), (QStringList{QStringLiteral("W100"), QStringLiteral("Nora"),
                                                              QStringLiteral("4010"), QStringLiteral("E1")}));
        dialog->Select();
    });
    EXPECT_EQ(frmGetWorkOrder::instance().GetWorkOrder(), QStringLiteral("W100"));
    EXPECT_EQ(ReadIni(QStringLiteral("frmGetWorkOrder"), QStringLiteral("txtRequestor"), gUserIni),
              QStringLiteral("Nora"));
    EXPECT_EQ(ReadIni(QStringLiteral("frmGetWorkOrder"), QStringLiteral("cboCostCenterID"), gUserIni), QString());
    EXPECT_EQ(frmGetWorkOrder::instance().combo("cboCostCenterID")->listCount(), 0); // emptied on closing
}

TEST_F(PickLists, TheEquipmentListSendsTheModelAsTypedAndTheDescriptionWithAWildcard) {
    WhenModalOpens([](QWidget* modal) {
        auto* dialog = qobject_cast<PickListDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->textBox("txtModel")->setText(QStringLiteral("M3000"));
        dialog->textBox("txtDescription")->setText(QStringLiteral("Infusion"));
        EXPECT_EQ(dialog->criterion("txtModel"), QStringLiteral("M3000"));
        EXPECT_EQ(dialog->criterion("txtDescription"), QStringLiteral("Infusion%"));
        dialog->Search();
        EXPECT_EQ(column(dialog->list(), 0), QStringList{QStringLiteral("IP-1")});
        dialog->Cancel();
    });
    EXPECT_EQ(frmGetEquipment::instance().GetEquipment(), QString());
}

TEST_F(PickLists, ThePartListKeepsTheWidthTheUserGaveAColumn) {
    WriteIni(QStringLiteral("GET PART NUMBER SCREEN"), QStringLiteral("flxList_3"), QStringLiteral("2400"), gUserIni);
    int width = 0;
    WhenModalOpens([&width](QWidget* modal) {
        auto* dialog = qobject_cast<PickListDialog*>(modal);
        width = dialog->list()->colWidth(3);
        dialog->list()->setColWidth(3, 3000);
        emit dialog->list()->afterUserResize(-1, 3);
        dialog->Cancel();
    });
    frmGetPartNumber::instance().GetPartNo();
    EXPECT_EQ(width, 2400);
    EXPECT_EQ(ReadIni(QStringLiteral("GET PART NUMBER SCREEN"), QStringLiteral("flxList_3"), gUserIni),
              QStringLiteral("3000"));
}

TEST_F(PickLists, ShowSortAndExportTheirDatesAsDates) {
    db().exec(QStringLiteral(
        "UPDATE workrequest SET reqdatetime = '2024-03-14 21:40', pmduedate = '2024-01-05' WHERE workreqno = 'W100';"
        "UPDATE workrequest SET reqdatetime = '2024-03-15 08:15', pmduedate = '2023-12-31' WHERE workreqno = 'W101'"));
    // The work order pick list with two date columns of its catalogue.
    PickListDialog dialog({"frmGetWorkOrderDates",
                           "Search Work Order",
                           {{"Requestor:", "txtRequestor"}},
                           {"txtRequestor"},
                           "<Work Order #|<Status|<Workgroup|Hidden|Assign|<Requestor|<Requested|<PM Due",
                           {1, 2, 3, 4},
                           false,
                           nullptr,
                           [](const std::function<QString(const char*)>& criterion, const QString& select) {
                               return gFacade->getWorkRequestList2(QString(), QString(), QString(), QString(),
                                                                   QString(), QString(), true, true, false, true, true,
                                                                   QStringLiteral("workreqno"), select, true, QString(),
                                                                   criterion("txtRequestor"), QString(), QString());
                           },
                           1,
                           "WorkRequest",
                           "requestorname, reqdatetime, pmduedate"});
    dialog.Search();
    DataGrid* list = dialog.list();
    ASSERT_EQ(column(list, 0), (QStringList{QStringLiteral("W100"), QStringLiteral("W101")}));
    EXPECT_EQ(list->model().displayText(1, 6), QStringLiteral("03/14/2024 09:40 PM"));
    EXPECT_EQ(list->model().displayText(2, 6), QStringLiteral("03/15/2024 08:15 AM"));
    EXPECT_EQ(list->model().displayText(1, 7), QStringLiteral("01/05/2024"));
    EXPECT_EQ(list->model().displayText(2, 7), QStringLiteral("12/31/2023"));

    // By the calendar, though the texts shown sort the other way.
    list->sort(7, DataGrid::SortOrder::Ascending);
    EXPECT_EQ(column(list, 0), (QStringList{QStringLiteral("W101"), QStringLiteral("W100")}));
    list->sort(6, DataGrid::SortOrder::Ascending);
    EXPECT_EQ(column(list, 0), (QStringList{QStringLiteral("W100"), QStringLiteral("W101")}));

    const QString path = folder.filePath(QStringLiteral("picked.xls"));
    SaveGridWorkbook(*list, path);
    const std::optional<test::Sheet> sheet = test::readSheet(path);
    ASSERT_TRUE(sheet);
    const test::SheetCell& requested = sheet->cells[QStringLiteral("G2")];
    EXPECT_EQ(requested.type, QStringLiteral("n"));
    EXPECT_NEAR(requested.value.toDouble(), test::serial(QDate(2024, 3, 14)) + (21 + 40 / 60.0) / 24, 1e-9);
    EXPECT_EQ(requested.numberFormat, QStringLiteral("mm/dd/yyyy hh:mm AM/PM"));
    const test::SheetCell& due = sheet->cells[QStringLiteral("H3")];
    EXPECT_DOUBLE_EQ(due.value.toDouble(), test::serial(QDate(2023, 12, 31)));
    EXPECT_EQ(due.numberFormat, QStringLiteral("mm/dd/yyyy"));
    EXPECT_TRUE(PromptService::instance().recorded().isEmpty());
}

} // namespace
