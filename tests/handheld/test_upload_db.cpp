// The upload of the handheld's completed work and parts used over real
// desktop table files and the real database: what each record sends, the
// record refused in the middle of a file, a file that cannot be read, a file
// sent twice, a clash, and the transfer of the stored records into work
// activity.

#include "TestDatabase.h"
#include "TestSupport.h"
#include "UploadFixture.h"

#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "handheld/clsPDAEvent.h"
#include "handheld/modUpload.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QString>
#include <QStringList>

#include <string>

using tandrel::test::FieldValues;
using tandrel::test::TestDatabase;

namespace tandrel {
namespace {

TestDatabase& db() { return TestDatabase::instance(); }

// A complete work record of 1001 at MAIN on work order 100, with its own id.
FieldValues workRecord(const QString& id) {
    return {{"ID", id},
            {"MajorLoc", "MAIN"},
            {"EmployeeNo", "1001"},
            {"WorkReqNo", "100"},
            {"CompDate", "03/10/2025"},
            {"CompTime", "14:30"},
            {"WorkHours", "1"},
            {"WorkMin", "30"},
            {"Priority", "URG"},
            {"WorkType", "CM"},
            {"FailCode", "BRK"},
            {"WorkGroup", "BIOMED"},
            {"System", "ELEC"},
            {"Subsystem", "REPAIR"},
            {"MinorLoc", "ER"},
            {"CostCenter", "4020"},
            {"Equipment", "MAIN-IP1"},
            {"BuildingID", "TWR"},
            {"FloorID", "01"},
            {"RoomID", "101"},
            {"Problem", "Pump alarms"},
            {"Solution", "Replaced the set"},
            {"PartsCost", "12.5"},
            {"ReqDate", "03/01/2025"},
            {"OtherLoc", "Bed 3"},
            {"Completed", "True"},
            {"DefCC", "False"}};
}

FieldValues withValues(FieldValues record, const FieldValues& changes) {
    for (auto it = changes.begin(); it != changes.end(); ++it)
        record[it.key()] = it.value();
    return record;
}

class Upload : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::SeedHandhelds(); }
    void SetUp() override {
        db().useForOdbc();
        db().loginWorksAt({QStringLiteral("MAIN")});
        PromptService::instance().clear();
        test::ClearUploads();
        f.clearLogs();
        f.state.FailureFlag = false;
    }

    QString events() { return f.path(QStringLiteral("TREVENT")); }
    QString parts() { return f.path(QStringLiteral("TRUPARTS")); }
    void writeEvents(const std::vector<FieldValues>& records) {
        test::WriteUploadFile(events(), QStringLiteral("TREVENT"), records);
    }
    void writeParts(const std::vector<FieldValues>& records) {
        test::WriteUploadFile(parts(), QStringLiteral("TRUPARTS"), records);
    }
    QStringList staged(const QString& columns, const QString& table = QStringLiteral("pdaevent")) {
        return db().query(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(columns, table));
    }

    test::SyncFixture f;
};

// ---- What a work record sends ----

TEST(WorkTime, IsMinutesWrittenAsASingle) {
    EXPECT_EQ(WorkTimeText(1.5f, 15.0f), QStringLiteral("105"));
    EXPECT_EQ(WorkTimeText(0.1f, 0.0f), QStringLiteral("6"));
    EXPECT_EQ(WorkTimeText(0.5f, 10.0f), QStringLiteral("40"));
    EXPECT_EQ(WorkTimeText(0.01f, 0.0f), QStringLiteral("0.6"));
}

struct WorkTimeCase {
    std::string name;
    const char* hours; // nullptr: Null
    const char* minutes;
    QString sent;
};

class UploadWorkTime : public Upload, public ::testing::WithParamInterface<WorkTimeCase> {};

TEST_P(UploadWorkTime, GoesInMinutesWhateverTheTablesWorkTime) {
    const WorkTimeCase& c = GetParam();
    FieldValues record = withValues(workRecord(QStringLiteral("1")), {{"WorkTime", "999"}});
    record.remove(QStringLiteral("WorkHours"));
    record.remove(QStringLiteral("WorkMin"));
    if (c.hours)
        record[QStringLiteral("WorkHours")] = QLatin1String(c.hours);
    if (c.minutes)
        record[QStringLiteral("WorkMin")] = QLatin1String(c.minutes);
    writeEvents({record});
    EXPECT_TRUE(GetEvents(f.state)) << f.list.join('\n').toStdString();
    EXPECT_EQ(staged(QStringLiteral("worktime_min::text")), QStringList{c.sent});
}

INSTANTIATE_TEST_SUITE_P(Records, UploadWorkTime,
                         ::testing::Values(WorkTimeCase{"HoursAndMinutes", "1.5", "15", "105.00"},
                                           WorkTimeCase{"BothNull", nullptr, nullptr, "0.00"},
                                           WorkTimeCase{"HoursAlone", "2", nullptr, "120.00"},
                                           WorkTimeCase{"ATenthOfAnHour", "0.1", nullptr, "6.00"}),
                         [](const auto& p) { return p.param.name; });

TEST_F(Upload, NullFieldsGoAsTheObjectsEmptyValues) {
    writeEvents({{{"ID", "1"}, {"MajorLoc", "MAIN"}, {"EmployeeNo", "1001"}}});
    ASSERT_TRUE(GetEvents(f.state));
    // An empty text, not a database null; no cost; no default cost centre;
    // the session's login beside the empty user sent.
    EXPECT_EQ(staged(QStringLiteral("priority IS NULL, priority, partscost, defaultcostcenter, completed, "
                                    "signature IS NULL, lastupdateuser, receivedby = session_user")),
              QStringList{QStringLiteral("f||0.00|0|0|t||f")});
    EXPECT_EQ(staged(QStringLiteral("receivedby")), QStringList{db().login()});
}

TEST_F(Upload, ARecordsTextsGoAsTheyStandAndEveryRecordIsDeleted) {
    writeEvents({withValues(workRecord(QStringLiteral("1")), {{"Problem", " Pump alarms "}}),
                 withValues(workRecord(QStringLiteral("2")), {{"DefCC", "True"}, {"PartsCost", "0.1"}})});
    ASSERT_TRUE(GetEvents(f.state));
    EXPECT_FALSE(f.state.FailureFlag);
    EXPECT_EQ(
        staged(QStringLiteral("id, problem, partscost, defaultcostcenter, completed, majorloc")),
        (QStringList{QStringLiteral("1| Pump alarms |12.50|0|1|MAIN"), QStringLiteral("2|Pump alarms|0.10|1|1|MAIN")}));
    EXPECT_TRUE(test::FileIds(events()).isEmpty());
    EXPECT_EQ(f.log(),
              (QStringList{QStringLiteral("GetEvents 1"), QStringLiteral("path of the event db is ") + events(),
                           QStringLiteral("  Insert SQL PDA Events"), QStringLiteral("  Set record deleted"),
                           QStringLiteral("  Insert SQL PDA Events"), QStringLiteral("  Set record deleted"),
                           QStringLiteral("Closing desktop database")}));
}

TEST_F(Upload, AnEmptyFileStoresNothing) {
    writeEvents({});
    EXPECT_TRUE(GetEvents(f.state));
    EXPECT_EQ(f.log(),
              (QStringList{QStringLiteral("GetEvents 1"), QStringLiteral("path of the event db is ") + events(),
                           QStringLiteral("Closing desktop database")}));
    EXPECT_TRUE(staged(QStringLiteral("id")).isEmpty());
}

TEST_F(Upload, AValueTooLongForItsParameterIsRefusedNamingIt) {
    clsPDAEvent event;
    event.ID = QStringLiteral("1");
    event.WorkReqNo = QStringLiteral("12345678901");
    try {
        event.Insert();
        FAIL() << "a work order number of 11 characters was taken";
    } catch (const TandrelError& e) {
        EXPECT_TRUE(e.description().contains(QLatin1String("@WorkReqNo"))) << e.description().toStdString();
    }
    EXPECT_THROW(event.InsertPart(QStringLiteral("7"), QStringLiteral("1001"), QStringLiteral("100"),
                                  QString(31, QLatin1Char('P')), QStringLiteral("1"), QString()),
                 TandrelError);
    EXPECT_TRUE(staged(QStringLiteral("id")).isEmpty());
    EXPECT_TRUE(staged(QStringLiteral("id"), QStringLiteral("pdapartsused")).isEmpty());
}

// ---- Parts used ----

TEST_F(Upload, APartsStatementIsExact) {
    EXPECT_EQ(clsPDAEvent::PartStatement(QStringLiteral("7"), QStringLiteral("1001"), QStringLiteral("100"),
                                         QStringLiteral("O'RING"), QString(), QString()),
              QStringLiteral("sp_PDASyncPartsUsed  @id = '7', @empno = '1001', @WorkReqNo = '100', "
                             "@PartNumber = 'O''RING', @Quantity = NULL, @LastUpdateUser = NULL"));
    EXPECT_EQ(clsPDAEvent::PartStatement(QStringLiteral(" 8"), QString(), QString(), QString(), QStringLiteral("2 "),
                                         QString()),
              QStringLiteral("sp_PDASyncPartsUsed  @id = ' 8', @empno = NULL, @WorkReqNo = NULL, "
                             "@PartNumber = NULL, @Quantity = '2 ', @LastUpdateUser = NULL"));
}

TEST_F(Upload, APartWithANullQuantityGoesWithoutTheOneBefore) {
    writeParts({{{"ID", "7"}, {"EmpNo", "1001"}, {"WorkReqNo", "100"}, {"PartNumber", "O'RING"}, {"Quantity", "2"}},
                {{"ID", "8"}, {"EmpNo", "1001"}, {"WorkReqNo", "100"}, {"PartNumber", "FUSE-5A"}}});
    EXPECT_TRUE(GetUsedParts(f.state)) << f.list.join('\n').toStdString();
    EXPECT_EQ(staged(QStringLiteral("id, partnumber, coalesce(quantity, '(null)'), coalesce(lastupdateuser, '(null)')"),
                     QStringLiteral("pdapartsused")),
              (QStringList{QStringLiteral("7|O'RING|2|(null)"), QStringLiteral("8|FUSE-5A|(null)|(null)")}));
    EXPECT_TRUE(test::FileIds(parts()).isEmpty());
    EXPECT_EQ(f.log().first(), QStringLiteral("   Begin GetUsedParts()"));
    EXPECT_TRUE(f.log().contains(QStringLiteral("  Insert SQL PDA Parts Used")));
}

// ---- Refusals and failures ----

TEST_F(Upload, TheSecondOfThreeRefusedStaysTheOthersAreDeleted) {
    // Record 2 of 1001 was stored before with other values: a clash.
    {
        clsPDAEvent earlier;
        earlier.ID = QStringLiteral("2");
        earlier.EmployeeNo = QStringLiteral("1001");
        earlier.MajorLoc = QStringLiteral("MAIN");
        earlier.WorkTime = QStringLiteral("15");
        ASSERT_TRUE(earlier.Insert());
    }
    writeEvents({workRecord(QStringLiteral("1")), workRecord(QStringLiteral("2")), workRecord(QStringLiteral("3"))});
    EXPECT_TRUE(GetEvents(f.state));
    EXPECT_TRUE(f.state.FailureFlag);
    EXPECT_EQ(test::FileIds(events()), QStringList{QStringLiteral("2")});
    EXPECT_EQ(staged(QStringLiteral("id, worktime_min")),
              (QStringList{QStringLiteral("1|90.00"), QStringLiteral("2|15.00"), QStringLiteral("3|90.00")}));
    ASSERT_EQ(f.list.size(), 1);
    EXPECT_TRUE(f.list.at(0).contains(QLatin1String("clashes"))) << f.list.at(0).toStdString();
    EXPECT_TRUE(f.list.at(0).endsWith(QLatin1String(" (getevents)")));
    EXPECT_TRUE(f.log().contains(f.list.at(0)));
}

TEST_F(Upload, AnUnreadableDefaultCostCentreEndsTheUploadKeepingTheRest) {
    test::WriteUploadFile(events(), QStringLiteral("TREVENT"),
                          {workRecord(QStringLiteral("1")),
                           withValues(workRecord(QStringLiteral("2")), {{"DefCC", "maybe"}}),
                           workRecord(QStringLiteral("3"))},
                          QStringLiteral("DefCC"), tables::FieldType::Text, 10);
    EXPECT_FALSE(GetEvents(f.state));
    EXPECT_TRUE(f.state.FailureFlag);
    EXPECT_EQ(test::FileIds(events()), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(staged(QStringLiteral("id")), QStringList{QStringLiteral("1")});
    ASSERT_EQ(f.list.size(), 1);
    EXPECT_TRUE(f.list.at(0).endsWith(QLatin1String(" (getevents)"))) << f.list.at(0).toStdString();
    EXPECT_EQ(f.log().last(), f.list.at(0));
}

TEST_F(Upload, AFileThatCannotBeOpenedFlagsTheSync) {
    QFile::remove(events());
    QFile::remove(parts());
    EXPECT_FALSE(GetEvents(f.state));
    EXPECT_TRUE(f.state.FailureFlag);
    EXPECT_EQ(f.log().last(), QStringLiteral("Error opening ") + events());
    f.state.FailureFlag = false;
    EXPECT_FALSE(GetUsedParts(f.state));
    EXPECT_TRUE(f.state.FailureFlag);
    EXPECT_TRUE(f.log().last().startsWith(QLatin1String("Error #3024 opening "))) << f.log().last().toStdString();
}

TEST_F(Upload, AFileSentTwiceStoresEachRecordOnce) {
    const std::vector<FieldValues> records = {workRecord(QStringLiteral("1")), workRecord(QStringLiteral("2"))};
    const std::vector<FieldValues> partRecords = {
        {{"ID", "7"}, {"EmpNo", "1001"}, {"WorkReqNo", "100"}, {"PartNumber", "FUSE-5A"}, {"Quantity", "2"}}};
    for (int round = 0; round < 2; ++round) {
        // The second round: the deletions of the first were lost.
        writeEvents(records);
        writeParts(partRecords);
        EXPECT_TRUE(GetEvents(f.state));
        EXPECT_TRUE(GetUsedParts(f.state));
        EXPECT_TRUE(TransferEvents(f.state));
        EXPECT_FALSE(f.state.FailureFlag) << f.list.join('\n').toStdString();
        EXPECT_TRUE(test::FileIds(events()).isEmpty());
        EXPECT_TRUE(test::FileIds(parts()).isEmpty());
    }
    EXPECT_EQ(staged(QStringLiteral("id")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(staged(QStringLiteral("id"), QStringLiteral("pdapartsused")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM event WHERE lastupdateuser = 'DBO'")),
              QStringList{QStringLiteral("2")});
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM partsused WHERE lastupdateuser = 'DBO'")),
              QStringList{QStringLiteral("1")});
}

// ---- The transfer ----

TEST_F(Upload, TheTransferMakesCheckedWorkActivityOwnedByDbo) {
    writeEvents(
        {workRecord(QStringLiteral("1")),
         // findings of the check: the work order is closed
         withValues(workRecord(QStringLiteral("2")), {{"WorkReqNo", "103"}}),
         // an unknown code, left out
         withValues(workRecord(QStringLiteral("3")),
                    {{"Priority", "ZZ"}, {"Equipment", "NORTH-IP1"}, {"EmployeeNo", "1002"}}),
         // no site
         withValues(workRecord(QStringLiteral("4")), {{"MajorLoc", " "}, {"WorkReqNo", "101"}}),
         // a site that is not the user's
         withValues(
             workRecord(QStringLiteral("5")),
             {{"MajorLoc", "NORTH"}, {"EmployeeNo", "2001"}, {"WorkReqNo", "200"}, {"Equipment", "NORTH-IP1"}})});
    writeParts({{{"ID", "7"}, {"EmpNo", "1001"}, {"WorkReqNo", "100"}, {"PartNumber", "FUSE-5A"}, {"Quantity", "2"}},
                {{"ID", "8"}, {"EmpNo", "2001"}, {"WorkReqNo", "200"}, {"PartNumber", "FUSE-5A"}, {"Quantity", "1"}}});
    ASSERT_TRUE(GetEvents(f.state));
    ASSERT_TRUE(GetUsedParts(f.state));
    ASSERT_TRUE(TransferEvents(f.state));
    EXPECT_EQ(f.list.last(), QStringLiteral("Running stored procedure: sp_xferTRevent"));

    const QString work = QStringLiteral(
        "SELECT s.id, e.status, e.lastupdateuser, e.palmpilotid, e.workreqno, coalesce(e.priorityid, '-'), "
        "coalesce(e.equipmentid, '-'), e.completetime, to_char(e.completedate, 'YYYY-MM-DD HH24:MI'), e.comments "
        "FROM pdaevent s JOIN event e ON e.eventid = s.eventid ORDER BY s.id");
    EXPECT_EQ(db().query(work),
              (QStringList{
                  QStringLiteral("1|V|DBO|SN-MAIN|100|URG|MAIN-IP1|90|2025-03-10 14:30|Record is valid."),
                  QStringLiteral("2|I|DBO|SN-MAIN|103|URG|MAIN-IP1|90|2025-03-10 14:30|"
                                 "Work order 103 is closed; re-open it first."),
                  QStringLiteral("3|I|DBO|SN-BOTH|100|-|-|90|2025-03-10 14:30|"
                                 "Priority \"ZZ\" is not on file. Equipment \"NORTH-IP1\" is not on file at MAIN.")}));
    EXPECT_EQ(staged(QStringLiteral("id, eventid IS NULL, transfererror")),
              (QStringList{QStringLiteral("1|f|"), QStringLiteral("2|f|"), QStringLiteral("3|f|"),
                           QStringLiteral("4|t|The record names no site."),
                           QStringLiteral("5|t|The current user may not make changes at site NORTH: it is not one "
                                          "of the user's locations.")}));
    // The part of record 1 on its record, the one of record 5 waiting with it.
    EXPECT_EQ(db().query(QStringLiteral("SELECT s.id, u.qty, u.qtycost::numeric(9, 2), u.eventid = e.eventid "
                                        "FROM pdapartsused s JOIN partsused u ON u.partsusedid = s.partsusedid "
                                        "JOIN pdaevent e ON e.id = '1' ORDER BY 1")),
              QStringList{QStringLiteral("7|2|0.00|t")});
    EXPECT_EQ(staged(QStringLiteral("id, transfererror"), QStringLiteral("pdapartsused WHERE partsusedid IS NULL")),
              QStringList{QStringLiteral("8|Waits for the work record of employee \"2001\" on work order \"200\".")});

    // The next transfer, by a user of both sites, takes what waited there;
    // nothing transferred before is made again.
    db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("NORTH")});
    ASSERT_TRUE(TransferEvents(f.state));
    EXPECT_EQ(staged(QStringLiteral("id"), QStringLiteral("pdaevent WHERE eventid IS NULL")),
              QStringList{QStringLiteral("4")});
    EXPECT_EQ(db().query(QStringLiteral("SELECT e.majorlocid, e.status, count(u.*) FROM event e "
                                        "LEFT JOIN partsused u ON u.eventid = e.eventid "
                                        "WHERE e.lastupdateuser = 'DBO' GROUP BY 1, 2 ORDER BY 1, 2")),
              (QStringList{QStringLiteral("MAIN|I|0"), QStringLiteral("MAIN|V|1"), QStringLiteral("NORTH|V|1")}));
}

} // namespace
} // namespace tandrel
