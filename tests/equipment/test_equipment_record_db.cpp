// The equipment record as the equipment screen uses it, against the real
// database: the call texts and reply columns of its add, delete, change of id
// and lists; an item added, loaded, saved, saved again over another user's
// change and deleted; a change of id carried into everything that names the
// item, refused onto an id the site has, and in letter case alone; a site
// outside the user's locations refused for every writer; the found flag of a
// load; the PM schedule entry's own load and the schedule collection.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "equipment/clsEquipment.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <QRegularExpression>
#include <QStringList>
#include <string>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

// One database serves the whole program, and its rows are not loaded afresh between tests. A test
// that renames or changes a row others read has to put it back.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Takes the first column of the reply as text. The queries passed here therefore fold what they
// want to compare into a single column, by joining, counting or turning a row into JSON.
QString one(const QString& sql) { return db().query(sql).value(0); }

QStringList messages() { return test::MessageTexts(); }

// Runs the step and keeps only the logged texts that begin with "exec ", so other SQL the step
// sends does not count. The pattern is anchored and sensitive to case: a text with "exec" further
// in, or spelled "EXEC", is dropped.
QStringList loggedStatements(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

// Failure messages go to a standard stream, which takes a std::string but not a QStringList. Each
// entry gets a line of its own.
std::string joined(const QStringList& list) { return list.join(QStringLiteral("\n")).toStdString(); }

// At MAIN, where the program's login works: PUMP-1, which everything names
// (work orders, a work activity record, history, notes, images, schedule
// entries), and PUMP-2 with history of its own. NORTH, where the login does
// not work, has a PUMP-1 of its own with a note and an image, and N-1.
// An image of another kind of record at MAIN also carries the text PUMP-1.
const char* const kFixture = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield');
INSERT INTO minorloc (majorlocid, minorlocid, description) VALUES ('MAIN', 'ICU', 'Intensive care');
INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES
    ('MAIN', '4020', 'Intensive Care Unit', 'Y'), ('NORTH', '4020', 'North ICU', 'Y');
INSERT INTO worktype (worktypeid, description) VALUES ('PM', 'Preventive maintenance'), ('CM', 'Corrective');
INSERT INTO employee (majorlocid, employeeid, lastname, firstname) VALUES ('MAIN', '1003', 'O''Brien', 'Patrick');
INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical');
INSERT INTO classcode (classcodeid, description, workgroupid) VALUES ('INFPUMP', 'Infusion pump', 'BIOMED');
INSERT INTO pminstruction (majorlocid, instructionno, instructiontype, instructions, classcodeid, frequency,
                           estimatedtime) VALUES
    ('MAIN', 'INF-A', 'R', 'Annual flow check', 'INFPUMP', 365, 45),
    ('MAIN', 'INF-Q', 'R', 'Quarterly alarm test', 'INFPUMP', 90, 20);

INSERT INTO equipment (majorlocid, equipmentid, description, costcenterid, classcodeid, lastupdatedate,
                       lastupdateuser) VALUES
    ('MAIN', 'PUMP-1', 'Infusion pump A', '4020', 'INFPUMP', '2024-03-05 14:07:09.120', 'admin'),
    ('MAIN', 'PUMP-2', 'Infusion pump B', '4020', 'INFPUMP', '2024-03-05 14:07:09.120', 'admin'),
    ('NORTH', 'PUMP-1', 'North pump', '4020', 'INFPUMP', '2024-03-05 14:07:09.120', 'admin'),
    ('NORTH', 'N-1', 'North monitor', NULL, NULL, '2024-03-05 14:07:09.120', 'admin');

INSERT INTO workrequest (workreqno, majorlocid, status, equipmentid, instructionno, pmduedate, pm) VALUES
    ('P1', 'MAIN', 'O', 'PUMP-1', 'INF-A', '2031-03-11', 1),
    ('W2', 'MAIN', 'C', 'PUMP-1', NULL, NULL, 0);
INSERT INTO event (majorlocid, workreqno, equipmentid) VALUES ('MAIN', 'W2', 'PUMP-1');
INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate, workreqno, lastupdatedate,
                        lastupdateuser) VALUES
    ('MAIN', 'PUMP-1', 'INF-A', '2031-03-11', 'P1', '2024-03-05 14:07:09.120', 'admin'),
    ('MAIN', 'PUMP-1', 'INF-Q', '2031-06-10', NULL, '2024-03-05 14:07:09.120', 'admin');
INSERT INTO workhistory (workhistoryid, majorlocid, equipmentid, worktypeid, workreqno, instructionno, completedate,
                         employeeid, problem, solution) VALUES
    (501, 'MAIN', 'PUMP-1', 'PM', 'P1', 'INF-A', '2024-01-10 09:00', '1003', 'Annual check', 'Flow within limits'),
    (502, 'MAIN', 'PUMP-1', 'CM', 'W2', NULL, '2024-09-01 08:00', NULL, 'Alarm silent', E'Speaker\treplaced'),
    (503, 'MAIN', 'PUMP-1', 'PM', NULL, 'INF-Q', '2024-06-12 14:30', '1003', NULL, NULL),
    (504, 'MAIN', 'PUMP-2', 'CM', NULL, NULL, '2024-02-01 10:00', NULL, 'Cracked housing', 'Replaced');
INSERT INTO note (noteid, majorlocid, equipmentid, description, createdate, createdby, lastupdatedate) VALUES
    (701, 'MAIN', 'PUMP-1', 'Moved to ward 4', '2024-04-02 15:04:05', 'admin', '2024-04-02 15:04:05.250'),
    (702, 'MAIN', 'PUMP-1', 'Tag faded', '2024-05-06 09:10:11', 'clerk', '2024-05-06 09:10:11.000'),
    (703, 'NORTH', 'PUMP-1', 'North note', '2024-05-06 09:10:11', 'clerk', '2024-05-06 09:10:11.000');
INSERT INTO image (imageid, majorlocid, linktypeid, imagename, description, reference, imagedata) VALUES
    (801, 'MAIN', 1, 'front.jpg', 'Front panel', 'PUMP-1', '\x01'),
    (802, 'MAIN', 1, 'plate.jpg', NULL, 'PUMP-1', '\x01'),
    (803, 'MAIN', 2, 'other.jpg', 'Another kind of record', 'PUMP-1', '\x01'),
    (804, 'NORTH', 1, 'north.jpg', 'North', 'PUMP-1', '\x01');
)sql";

// Must stay equal to the lastupdatedate given to the equipment and schedule rows in the fixture,
// down to the three digits of milliseconds. The schedule entry test expects exactly this text
// back.
const QString kToken = QStringLiteral("2024-03-05 14:07:09.120");

// tr_token turns the stored timestamp into the text form the record holds, so a test can compare
// it directly with LastUpdateDate.
QString storedToken(const QString& site, const QString& id) {
    return one(QStringLiteral("SELECT tr_token(lastupdatedate) FROM equipment WHERE majorlocid = '%1' "
                              "AND equipmentid = '%2'")
                   .arg(site, id));
}

// The whole row as one JSON text. Comparing it before and after a refused call shows a change in
// any column, without a list of columns to maintain here.
QString storedItem(const QString& site, const QString& id) {
    return one(
        QStringLiteral("SELECT to_jsonb(e)::text FROM equipment e WHERE majorlocid = '%1' AND equipmentid = '%2'")
            .arg(site, id));
}

// How many rows of a site name an item by exactly this id, per table.
QString namedBy(const QString& site, const QString& id) {
    // The cast to text makes the comparison sensitive to case, which is what tells PUMP-1 from
    // pump-1 after a change of letter case alone. Images have no equipment column: they name the
    // item in reference, and only link type 1 means equipment. A count without GROUP BY returns a
    // row even when nothing matches, so each table appears in the result, with 0 if need be, and
    // the ordering by name keeps the text comparable.
    return one(QStringLiteral(R"sql(
        SELECT string_agg(t || '=' || n, ',' ORDER BY t) FROM (
            SELECT 'equipment' t, count(*) n FROM equipment WHERE majorlocid = '%1' AND equipmentid::text = '%2'
            UNION ALL SELECT 'event', count(*) FROM event WHERE majorlocid = '%1' AND equipmentid::text = '%2'
            UNION ALL SELECT 'image', count(*) FROM image
                       WHERE majorlocid = '%1' AND linktypeid = 1 AND reference::text = '%2'
            UNION ALL SELECT 'note', count(*) FROM note WHERE majorlocid = '%1' AND equipmentid::text = '%2'
            UNION ALL SELECT 'pmschedule', count(*) FROM pmschedule
                       WHERE majorlocid = '%1' AND equipmentid::text = '%2'
            UNION ALL SELECT 'workhistory', count(*) FROM workhistory
                       WHERE majorlocid = '%1' AND equipmentid::text = '%2'
            UNION ALL SELECT 'workrequest', count(*) FROM workrequest
                       WHERE majorlocid = '%1' AND equipmentid::text = '%2') x
    )sql")
                   .arg(site, id));
}

// Counted from the fixture: images 801 and 802 but not 803, whose link type is 2; notes 701 and
// 702; history 501 to 503; work orders P1 and W2. A row added there for PUMP-1 at MAIN changes
// this text.
const QString kEverythingOfPump1 =
    QStringLiteral("equipment=1,event=1,image=2,note=2,pmschedule=2,workhistory=3,workrequest=2");
const QString kNothing = QStringLiteral("equipment=0,event=0,image=0,note=0,pmschedule=0,workhistory=0,workrequest=0");
// The item of the same id at NORTH, with note 703 and image 804. It serves as the control that a
// change at MAIN stays at MAIN.
const QString kEverythingOfNorthPump1 =
    QStringLiteral("equipment=1,event=0,image=1,note=1,pmschedule=0,workhistory=0,workrequest=0");

// The refusal the database gave, as the last box shows it.
bool shownAs(int native) {
    // Only the end of the last box is compared, so the wording before it may vary: for 50001 the
    // text has to end in "[ Error 50001 ]". With no box shown the answer is false, which makes a
    // silent refusal fail the test.
    const QStringList shown = messages();
    return !shown.isEmpty() && shown.last().endsWith(QStringLiteral("[ Error %1 ]").arg(native));
}

// Gives each test the same user, site and row limit and an empty list of boxes. The globals are
// set again before each test, but the rows are not, so tests are free to change the former and
// must restore the latter.
class EquipmentRecordDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The suites derived from this class inherit this function, and the test framework calls
        // it once for each of them. The flag is shared by them all: std::exchange returns false
        // the first time and true afterwards, so the rows are inserted once and not a second time
        // onto themselves.
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kFixture));
    }

    void SetUp() override {
        // The login works at MAIN alone. NORTH stays readable but closed to writes, which the
        // foreign site tests depend on.
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        // Well above the longest list in the fixture, three rows, so lists arrive whole unless a
        // test lowers the limit. Setting it here also undoes the change made by the row limit
        // test.
        gMaxRowCount = 100;
        // Many tests assert that no box was shown, or look at the last one, so boxes left by an
        // earlier test must go first.
        prompts().clear();
    }

    static QString me() { return db().login(); }

    // Reads an item at the current site, so a test that wants another site sets gMajorLocID before
    // calling this. Load answers whether the statement ran and Found whether there was such an
    // item, hence two checks. They are EXPECT checks because ASSERT cannot be used in a function
    // that returns a value.
    static clsEquipment loaded(const QString& id) {
        clsEquipment e;
        e.EquipmentID = id;
        EXPECT_TRUE(e.Load(false)) << test::ShownMessages();
        EXPECT_TRUE(e.Found()) << id.toStdString();
        return e;
    }
};

// ---------------------------------------------------------------------------
// Call texts, as the SQL log receives them.

struct CallCase {
    // Becomes the last part of the test's name, so it has to be unique within its suite and made
    // of letters, digits and underscores.
    std::string name;
    std::function<void()> call;
    QString text;
};
// The test framework finds this by the argument's type and prints the case name in its output
// instead of the raw bytes of the struct.
void PrintTo(const CallCase& c, std::ostream* os) { *os << c.name; }

class RecordCallTexts : public EquipmentRecordDb, public ::testing::WithParamInterface<CallCase> {};

TEST_P(RecordCallTexts, AreSpelledAsTheDatabaseInterfaceSays) {
    // Only the first statement is compared, since an operation may send more after it: an add, for
    // one, looks up the cost centre once the item is stored. The assertion that something was sent
    // guards the call of first(), which needs a list that is not empty.
    const QStringList sent = loggedStatements(GetParam().call);
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(sent.first(), GetParam().text);
}

// A record read at NORTH while the user works at MAIN: the operations that
// go to the record's own site send NORTH, the others MAIN.
clsEquipment readAtNorth(const char* id) {
    clsEquipment e;
    // Marked as loaded by hand, so that no load appears in the log before the call under test.
    // Without the mark, the history, the images and the change of id would send nothing at all.
    e.bIsLoaded = true;
    e.EquipmentID = QString::fromLatin1(id);
    e.MajorlocID = QStringLiteral("NORTH");
    // A delete sends the token along, so the record needs one for the expected text.
    e.LastUpdateDate = kToken;
    return e;
}

// A new item as the screen fills one: the cost in its shortest form, no life
// expectancy (a bare NULL), no token yet.
clsEquipment newItem(const QString& id) {
    clsEquipment e;
    e.EquipmentID = id;
    // The apostrophe is there for the quoting: it has to reach the database doubled inside the
    // quoted value and come back single on a load.
    e.Description = QStringLiteral("Syringe driver, O'Neill wing");
    e.CostCenter->CostCenterID = QStringLiteral("4020");
    e.ClassCodeID = QStringLiteral("INFPUMP");
    e.minorlocid = QStringLiteral("ICU");
    // Sent as $1234.5, without padding, and stored with four decimals as 1234.5000. The value is
    // exact in binary, so it can be compared for equality after a load.
    e.Cost = 1234.5;
    e.Surveyable = true;
    e.Category = QStringLiteral("LS");
    e.WarrExpDate = QStringLiteral("06/30/2026");
    return e;
}

// These calls run for real, so their ids are chosen to leave the other tests alone. N-1 exists,
// but the login may not write at NORTH and the delete is refused after its text is logged; O'K
// names no fixture item; the added id is one no other test reads. The texts are compared character
// by character, so double blanks and the placing of blanks around the equals signs count.
INSTANTIATE_TEST_SUITE_P(
    Operations, RecordCallTexts,
    ::testing::Values(
        CallCase{"add",
                 [] {
                     // The blanks around the id are trimmed and its apostrophe doubled, so " X'1 "
                     // is sent as 'X''1'. Fields left unset go out as Null, not as empty strings.
                     clsEquipment e = newItem(QStringLiteral(" X'1 "));
                     e.Add(false);
                 },
                 QStringLiteral("exec addequipment @equipmentid = 'X''1', @majorlocid = 'MAIN', @minorlocid = 'ICU', "
                                "@description = 'Syringe driver, O''Neill wing', @costcenterid = '4020', "
                                "@classcodeid = 'INFPUMP', @status = Null, @vendorno = Null, @mfgname = Null, "
                                "@model = Null, @serialno = Null, @physlocation = Null, @ponumber = Null, "
                                "@warrexpdate = '06/30/2026', @cost = $1234.5, @schedulemonth = Null, "
                                "@buildingid = Null, @floorid = Null, @roomid = Null, @referenceno = Null, "
                                "@referenceno2 = Null, @comments = Null, @lastupdatedate = Null, "
                                "@lastupdateuser = Null, @departmentid = Null, @assignto = Null, @user1 = Null, "
                                "@user2 = Null, @user3 = Null, @user4 = Null, @user5 = Null, @user6 = Null, "
                                "@user7 = Null, @user8 = Null, @scheduleperiod = Null, @scheduleday = Null, "
                                "@UTL = 0, @Surveyable = 1, @EmergencyPwr = 0, @Category = 'LS', "
                                "@DateInService = Null, @LifeExpectancy = NULL")},
        CallCase{"delete_at_the_records_own_site", [] { readAtNorth("N-1").Delete(false); },
                 QStringLiteral("exec delequipment @equipmentid = 'N-1', @majorlocid = 'NORTH', "
                                "@lastupdatedate = '2024-03-05 14:07:09.120'")},
        CallCase{"change_of_id_at_the_current_site",
                 [] { readAtNorth("O'K").ChangeEquipmentCode(QStringLiteral(" NEW ")); },
                 QStringLiteral("exec sp_Change_EquipmentID  @Equipmentid='O''K', @majorlocid='MAIN', "
                                "@newEquipmentid='NEW'")},
        CallCase{
            "history_with_pm_work", [] { readAtNorth("PUMP-1").getHistory(true); },
            QStringLiteral("exec retequiphistoryshort @Equipmentid ='PUMP-1', @majorlocid ='NORTH', @showpms = 1")},
        CallCase{
            "history_without_pm_work", [] { readAtNorth("PUMP-1").getHistory(false); },
            QStringLiteral("exec retequiphistoryshort @Equipmentid ='PUMP-1', @majorlocid ='NORTH', @showpms = 0")},
        CallCase{"notes_of_a_record_never_loaded",
                 [] {
                     // No site and no loaded mark here: the notes are asked for all the same, at
                     // the current site MAIN instead of a site of the record's own.
                     clsEquipment e;
                     e.EquipmentID = QStringLiteral("PUMP-1");
                     e.getNotes(false);
                 },
                 QStringLiteral("exec retequipmentnotes @Equipmentid ='PUMP-1', @majorlocid ='MAIN'")},
        CallCase{"images", [] { readAtNorth("PUMP-1").getImages(false); },
                 QStringLiteral("exec retimages @majorlocid ='MAIN', @linktypeid = 1, @reference ='PUMP-1'")},
        CallCase{"schedule_entry",
                 [] {
                     clsPMSchedule s;
                     s.EquipmentID = QStringLiteral("PUMP-1");
                     // Typed without a leading zero and sent as '03/11/2031', so the date is
                     // brought to one form before it goes into the statement. The site comes from
                     // the current one, as the entry names none.
                     s.InspectionDate = QStringLiteral("3/11/2031");
                     s.Load(false);
                 },
                 QStringLiteral("exec retPMSchedule   @equipmentid = 'PUMP-1', @majorlocid = 'MAIN', "
                                "@inspectiondate = '03/11/2031'")}),
    CaseName());

// ---------------------------------------------------------------------------
// The lists the record hands out, column by column.

struct ListCase {
    std::string name;
    // Optional because a record that is not loaded gives no history or images at all, which
    // differs from an empty list. The notes come as a plain collection, so their case wraps it.
    std::function<std::optional<TextCollection>(clsEquipment&)> list;
    QStringList rows;
    QStringList keys; // empty: no keys
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class RecordLists : public EquipmentRecordDb, public ::testing::WithParamInterface<ListCase> {};

TEST_P(RecordLists, GiveTheReplyColumnsJoinedByTabs) {
    clsEquipment e = loaded(QStringLiteral("PUMP-1"));
    const std::optional<TextCollection> list = GetParam().list(e);
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->complete());
    EXPECT_EQ(list->items(), GetParam().rows) << joined(list->items());
    QStringList keys;
    // Positions in the collection count from 1, unlike those of a QStringList.
    for (int i = 1; i <= list->Count(); ++i)
        keys << list->Key(i);
    // A case without keys expects one empty key per row. The two images give a list of two empty
    // strings, and Qt treats a null string and an empty one as equal here.
    EXPECT_EQ(keys, GetParam().keys.isEmpty() ? QStringList(list->Count(), QString()) : GetParam().keys);
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// A NULL column leaves its place empty, so row 503 still has seven fields. Row 502 splits into
// eight, because its solution holds a TAB itself; a reader must take the last field as the rest of
// the line. Leaving out PM work drops 501 and 503. A note's time is shown on a 12-hour clock,
// 15:04:05 as 03:04:05 PM, while its token keeps the 24-hour form with milliseconds.
INSTANTIATE_TEST_SUITE_P(Lists, RecordLists,
                         ::testing::Values(
                             // newest first; a TAB inside a value stays the value's
                             ListCase{"history_with_pm_work",
                                      [](clsEquipment& e) { return e.getHistory(true); },
                                      {"502\t09/01/2024\tCM\tW2\t\tAlarm silent\tSpeaker\treplaced",
                                       "503\t06/12/2024\tPM\t\t1003\t\t",
                                       "501\t01/10/2024\tPM\tP1\t1003\tAnnual check\tFlow within limits"},
                                      {"502", "503", "501"}},
                             ListCase{"history_without_pm_work",
                                      [](clsEquipment& e) { return e.getHistory(false); },
                                      {"502\t09/01/2024\tCM\tW2\t\tAlarm silent\tSpeaker\treplaced"},
                                      {"502"}},
                             // the site's own notes, newest first, with each note's token
                             ListCase{"notes",
                                      [](clsEquipment& e) { return std::optional<TextCollection>(e.getNotes()); },
                                      {"702\t05/06/2024 09:10:11 AM\tclerk\tTag faded\t2024-05-06 09:10:11.000",
                                       "701\t04/02/2024 03:04:05 PM\tadmin\tMoved to ward 4\t2024-04-02 15:04:05.250"},
                                      {"702", "701"}},
                             // the site's images of equipment, not those of another kind of record
                             ListCase{"images",
                                      [](clsEquipment& e) { return e.getImages(); },
                                      {"801\tfront.jpg\tFront panel", "802\tplate.jpg\t"},
                                      {}}),
                         CaseName());

TEST_F(EquipmentRecordDb, ListsStopAtTheRowLimit) {
    clsEquipment e = loaded(QStringLiteral("PUMP-1"));
    struct Limit {
        short limit;
        int rows;
        bool cut;
    };
    // 0 or less: no limit
    for (const Limit& l : {Limit{2, 2, true}, Limit{0, 3, false}, Limit{-1, 3, false}}) {
        // Read when the list is fetched, so the same loaded record can be used for each limit.
        // PUMP-1 has three history rows: a limit of 2 gives 502 and 503 and reports the cut, while
        // 0 and -1 give all three and report none.
        gMaxRowCount = l.limit;
        const std::optional<TextCollection> history = e.getHistory(true);
        ASSERT_TRUE(history.has_value());
        EXPECT_EQ(history->Count(), l.rows) << l.limit;
        EXPECT_EQ(history->reachedLimit(), l.cut) << l.limit;
        // 502 is the newest row. Finding it first under each limit shows that a cut takes rows
        // from the end of the order, not from its start.
        EXPECT_EQ(history->Item(1).section(QLatin1Char('\t'), 0, 0), QStringLiteral("502")) << "in the routine's order";
    }
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

TEST_F(EquipmentRecordDb, ARecordNotLoadedHasNoHistoryNorImagesButItsNotes) {
    clsEquipment e;
    e.EquipmentID = QStringLiteral("PUMP-1");
    std::optional<TextCollection> history, images;
    TextCollection notes;
    // All three lists are asked for within one step, so the count of statements below covers them
    // together: the single one is the query for the notes.
    const QStringList sent = loggedStatements([&] {
        history = e.getHistory(true);
        images = e.getImages();
        notes = e.getNotes();
    });
    // No value, as opposed to an empty list, tells the caller that the question was not put to the
    // database.
    EXPECT_FALSE(history.has_value());
    EXPECT_FALSE(images.has_value());
    EXPECT_EQ(sent.size(), 1) << joined(sent);
    EXPECT_EQ(notes.Count(), 2);
}

TEST_F(EquipmentRecordDb, AListWhoseStatementFailsIsEmptyAndShown) {
    // Takes the routine away under the program's feet, so the call fails in the database itself.
    // The argument types are part of the name PostgreSQL needs to find the function, and the same
    // ones are used to put it back.
    db().exec(QStringLiteral("ALTER FUNCTION retimages(citext, integer, citext) RENAME TO t_kept"));
    // Called after each of the two renames, so that neither this call nor the tests after it work
    // from what was known about the routines before.
    OdbcForgetRoutines();
    clsEquipment e = loaded(QStringLiteral("PUMP-1"));
    const std::optional<TextCollection> images = e.getImages(false);
    // Put back before the first ASSERT, which would leave the test at once and take the images
    // away from the tests that follow.
    db().exec(QStringLiteral("ALTER FUNCTION t_kept(citext, integer, citext) RENAME TO retimages"));
    OdbcForgetRoutines();
    // A failed statement still gives a list, empty and marked Failed. Only that mark sets it apart
    // from an item that has no images.
    ASSERT_TRUE(images.has_value());
    EXPECT_EQ(images->Count(), 0);
    EXPECT_EQ(images->status(), TextCollection::Status::Failed);
    ASSERT_EQ(prompts().recorded().size(), 1) << "shown whatever the caller asked";
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Database Message"));
    // The failing path has to release its statement handle as well; one left open here would
    // remain after the test.
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

// ---------------------------------------------------------------------------
// Whether a load found the item.

struct FoundCase {
    std::string name;
    QString id;
    bool found;
};
void PrintTo(const FoundCase& c, std::ostream* os) { *os << c.name; }

class LoadFound : public EquipmentRecordDb, public ::testing::WithParamInterface<FoundCase> {};

// Each load answers for itself: one that finds nothing says so after one
// that found an item.
TEST_P(LoadFound, IsTheLoadsOwnAnswer) {
    // Starts from a record that found its item, so a flag left over from this first load would
    // show as a wrong answer for the ids that are not there.
    clsEquipment e = loaded(QStringLiteral("PUMP-2"));
    e.EquipmentID = GetParam().id;
    // True for an unknown id as well: the result only says that the statement ran. A caller who
    // needs to know whether there is an item must ask Found().
    EXPECT_TRUE(e.Load(false)) << "the statement ran";
    EXPECT_TRUE(e.bIsLoaded);
    EXPECT_EQ(e.Found(), GetParam().found);
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// "pump-1" finds PUMP-1, as ids are matched without regard to case. N-1 does exist, but at NORTH,
// and the load looks only at the current site MAIN.
INSTANTIATE_TEST_SUITE_P(Ids, LoadFound,
                         ::testing::Values(FoundCase{"item_of_the_site", "pump-1", true},
                                           FoundCase{"unknown_id", "NOPE", false},
                                           FoundCase{"item_of_another_site", "N-1", false}),
                         CaseName());

TEST_F(EquipmentRecordDb, ANewRecordIsNotFound) {
    const clsEquipment e;
    EXPECT_FALSE(e.Found());
}

// ---------------------------------------------------------------------------
// An item's life: added, loaded, saved, saved over another user's change,
// deleted.

TEST_F(EquipmentRecordDb, AnItemIsAddedLoadedSavedRefusedAndDeleted) {
    // Added: the token and the login come back; the record is the site's.
    clsEquipment added = newItem(QStringLiteral("NEW-1"));
    // An ASSERT, because the rest of the test works on this row and would only pile up failures
    // without it.
    ASSERT_TRUE(added.Add(false)) << test::ShownMessages();
    EXPECT_TRUE(added.bIsLoaded);
    EXPECT_TRUE(added.Found());
    EXPECT_EQ(added.MajorlocID, QStringLiteral("MAIN"));
    EXPECT_EQ(added.LastUpdateDate, storedToken(QStringLiteral("MAIN"), QStringLiteral("NEW-1")));
    EXPECT_EQ(added.LastUpdateUser, me());
    EXPECT_EQ(added.CostCenter->Description, QStringLiteral("Intensive Care Unit")) << "looked up after the add";
    // Joining with || gives NULL as soon as one part is NULL, so a match also proves that each of
    // these columns is filled. Status and life expectancy were sent as NULL and are stored as A
    // and 0.
    EXPECT_EQ(one(QStringLiteral("SELECT cost || '|' || lifeexpectancy || '|' || status || '|' || surveyable || '|' || "
                                 "warrexpdate || '|' || lastupdateuser FROM equipment WHERE equipmentid = 'NEW-1'")),
              QStringLiteral("1234.5000|0|A|1|2026-06-30|%1").arg(me()));

    // Loaded as the screen shows it.
    clsEquipment shown = loaded(QStringLiteral("NEW-1"));
    EXPECT_EQ(shown.Description, QStringLiteral("Syringe driver, O'Neill wing"));
    EXPECT_EQ(shown.Cost, 1234.5);
    EXPECT_EQ(shown.LifeExpectancy, 0);
    EXPECT_EQ(shown.LastUpdateDate, added.LastUpdateDate);

    // Saved through a copy, which the shown record takes once stored.
    clsEquipment edited = shown;
    edited.Description = QStringLiteral("Edited");
    ASSERT_TRUE(edited.Save(false)) << test::ShownMessages();
    // The save gives the copy a new token while the record it was copied from still holds the old
    // one. Until the copy is moved back, a save from the shown record would count as stale.
    EXPECT_NE(edited.LastUpdateDate, shown.LastUpdateDate);
    shown = std::move(edited);
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM equipment WHERE equipmentid = 'NEW-1'")),
              QStringLiteral("Edited"));

    // Another user changes it: each save over that change is refused, and
    // the record shown keeps its token and its fields.
    db().exec(QStringLiteral("UPDATE equipment SET description = 'Theirs', lastupdatedate = lastupdatedate + "
                             "interval '1 second' WHERE equipmentid = 'NEW-1'"));
    // The other user's change put the stored token one second ahead of this one, so from here on
    // the shown record is stale.
    const QString heldToken = shown.LastUpdateDate;
    // Tried twice because a refused save reads the stored item into the record that tried it. If
    // that reached the shown record, the second attempt would carry the fresh token and overwrite
    // the other user's change. Each pass therefore starts from a new copy of the shown record.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        prompts().clear();
        clsEquipment mine = shown;
        mine.Description = QStringLiteral("Mine");
        EXPECT_FALSE(mine.Save(false)) << attempt;
        EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
        EXPECT_EQ(mine.Description, QStringLiteral("Theirs")) << "the copy read the stored item again";
        EXPECT_EQ(shown.LastUpdateDate, heldToken);
        EXPECT_EQ(shown.Description, QStringLiteral("Edited"));
    }
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM equipment WHERE equipmentid = 'NEW-1'")),
              QStringLiteral("Theirs"));

    // A delete with the stale token is refused too, and the record is no
    // longer loaded.
    prompts().clear();
    // Gives the item one note, one schedule entry and one image. The refused delete must leave all
    // of them and the accepted one must take them along, and the counts below would show a delete
    // that got only part of the way.
    db().exec(QStringLiteral("INSERT INTO note (majorlocid, equipmentid, description) VALUES ('MAIN', 'NEW-1', 'n'); "
                             "INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate) "
                             "VALUES ('MAIN', 'NEW-1', 'INF-Q', '2031-01-01'); "
                             "INSERT INTO image (majorlocid, linktypeid, imagename, reference, imagedata) "
                             "VALUES ('MAIN', 1, 'new.jpg', 'NEW-1', '\\x01')"));
    // The shown record still holds the token from before the other user's change, so this is the
    // stale delete. Afterwards it is no longer loaded, and a new load is needed before another
    // try.
    EXPECT_FALSE(shown.Delete(false));
    EXPECT_TRUE(shownAs(50001)) << test::ShownMessages();
    EXPECT_FALSE(shown.bIsLoaded);
    EXPECT_EQ(namedBy(QStringLiteral("MAIN"), QStringLiteral("NEW-1")),
              QStringLiteral("equipment=1,event=0,image=1,note=1,pmschedule=1,workhistory=0,workrequest=0"));

    // Read again, it is deleted, with its notes, schedule and images.
    prompts().clear();
    clsEquipment current = loaded(QStringLiteral("NEW-1"));
    EXPECT_TRUE(current.Delete(false)) << test::ShownMessages();
    EXPECT_FALSE(current.bIsLoaded);
    EXPECT_FALSE(current.Found());
    EXPECT_EQ(namedBy(QStringLiteral("MAIN"), QStringLiteral("NEW-1")), kNothing);
    EXPECT_EQ(CurrentOdbcHandleCounts().statements, 0);
}

TEST_F(EquipmentRecordDb, AnIdTheSiteHasIsNotAddedAgain) {
    // Kept to show that a refused add did not write the new item's fields over the existing row,
    // which a count of rows alone would not reveal.
    const QString before = storedItem(QStringLiteral("MAIN"), QStringLiteral("PUMP-2"));
    // Ids that differ only in letter case are the same id to the database, so both spellings have
    // to meet the same refusal.
    for (const char* id : {"PUMP-2", "pump-2"}) {
        prompts().clear();
        clsEquipment e = newItem(QString::fromLatin1(id));
        EXPECT_FALSE(e.Add(false)) << id;
        EXPECT_TRUE(shownAs(50002)) << test::ShownMessages();
        EXPECT_TRUE(messages().last().contains(QStringLiteral("exists already"))) << test::ShownMessages();
        EXPECT_FALSE(e.bIsLoaded);
        EXPECT_FALSE(e.Found());
    }
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM equipment WHERE majorlocid = 'MAIN' AND equipmentid = "
                                 "'PUMP-2'")),
              QStringLiteral("1"));
    EXPECT_EQ(storedItem(QStringLiteral("MAIN"), QStringLiteral("PUMP-2")), before);
}

// Deletes the database refuses: the item stays, the record is no longer
// loaded.
struct DeleteRefusalCase {
    std::string name;
    QString id;
    // Runs between the load and the delete and stands for what another user does in that time. The
    // record under test knows nothing of it.
    std::function<void()> meanwhile;
    int native;
};
void PrintTo(const DeleteRefusalCase& c, std::ostream* os) { *os << c.name; }

class RefusedDelete : public EquipmentRecordDb, public ::testing::WithParamInterface<DeleteRefusalCase> {
protected:
    void TearDown() override {
        // Gives PUMP-2 its id back for the later tests, also when the test has failed. For the
        // case that did not rename it, no row matches and nothing happens.
        db().exec(QStringLiteral("UPDATE equipment SET equipmentid = 'PUMP-2' WHERE equipmentid = 'GONE'"));
    }
};

TEST_P(RefusedDelete, KeepsTheItem) {
    clsEquipment e = loaded(GetParam().id);
    GetParam().meanwhile();
    EXPECT_FALSE(e.Delete(false));
    EXPECT_TRUE(shownAs(GetParam().native)) << test::ShownMessages();
    EXPECT_FALSE(e.bIsLoaded);
    // Counts the item under either id, so one check fits both cases: it is still PUMP-2 when the
    // delete was refused for its history, and GONE when it was renamed meanwhile.
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM equipment WHERE majorlocid = 'MAIN' AND equipmentid IN "
                                 "('PUMP-2', 'GONE')")),
              QStringLiteral("1"));
}

// PUMP-2 has history row 504, which is why the first delete is refused with 50002. In the second
// case the id is no longer there when the delete arrives, and the answer is 50004.
INSTANTIATE_TEST_SUITE_P(Refusals, RefusedDelete,
                         ::testing::Values(DeleteRefusalCase{"item_with_work_history", "PUMP-2", [] {}, 50002},
                                           DeleteRefusalCase{"item_gone", "PUMP-2",
                                                             [] {
                                                                 // The site can be left out of the condition because
                                                                 // only MAIN has a PUMP-2.
                                                                 db().exec(QStringLiteral(
                                                                     "UPDATE equipment SET equipmentid = 'GONE' "
                                                                     "WHERE equipmentid = 'PUMP-2'"));
                                                             },
                                                             50004}),
                         CaseName());

TEST_F(EquipmentRecordDb, ACopyHoldsACostCentreAndScheduleOfItsOwn) {
    const clsEquipment e = loaded(QStringLiteral("PUMP-1"));
    clsEquipment copy = e;
    // The cost centre and the schedule are reached through pointers, so copying the pointers alone
    // would make both records share them. Changing the copy and looking at the source brings that
    // to light; the two schedule entries are those of the fixture, INF-A and INF-Q.
    copy.CostCenter->CostCenterID = QStringLiteral("changed");
    copy.PMSchedule->Remove(1);
    EXPECT_EQ(e.CostCenter->CostCenterID, QStringLiteral("4020"));
    EXPECT_EQ(e.PMSchedule->Count(), 2);
    EXPECT_EQ(copy.PMSchedule->Count(), 1);
}

// ---------------------------------------------------------------------------
// A change of id.

struct RenameCase {
    std::string name;
    QString newId;
    int native;       // 0: renamed
    QString storedAs; // the item's id at MAIN afterwards
};
void PrintTo(const RenameCase& c, std::ostream* os) { *os << c.name; }

class ChangeOfId : public EquipmentRecordDb, public ::testing::WithParamInterface<RenameCase> {
protected:
    void TearDown() override {
        // Renames back through the database routine, so that the other tables follow as they did
        // on the way out; an update of the equipment row alone would not exercise that path. The
        // comparison is sensitive to case, so "pump-1" is turned back too, and the refused cases
        // are skipped.
        if (GetParam().storedAs != QLatin1String("PUMP-1"))
            db().exec(
                QStringLiteral("SELECT * FROM sp_change_equipmentid('%1', 'MAIN', 'PUMP-1')").arg(GetParam().storedAs));
    }
};

TEST_P(ChangeOfId, IsCarriedIntoEverythingThatNamesTheItemAtItsSite) {
    // The later counts mean something only if the item starts out complete, so the test stops here
    // if an earlier one left it otherwise.
    ASSERT_EQ(namedBy(QStringLiteral("MAIN"), QStringLiteral("PUMP-1")), kEverythingOfPump1);
    clsEquipment e = loaded(QStringLiteral("PUMP-1"));
    const QString token = e.LastUpdateDate;
    // An edit that is not saved, to show that a change of id takes over the id and the token and
    // leaves the rest of the record as the user typed it.
    e.Description = QStringLiteral("typed, not saved");
    const bool renamed = e.ChangeEquipmentCode(GetParam().newId, false);
    EXPECT_EQ(renamed, GetParam().native == 0);
    if (renamed) {
        EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
        EXPECT_EQ(e.EquipmentID, GetParam().storedAs);
        // The change of id writes the row and so gives it a new token. Without taking that over,
        // the record would be stale and its next save refused.
        EXPECT_EQ(e.LastUpdateDate, storedToken(QStringLiteral("MAIN"), GetParam().storedAs));
        EXPECT_NE(e.LastUpdateDate, token);
        EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM equipment WHERE majorlocid = 'MAIN' AND "
                                     "equipmentid = '%1'")
                          .arg(GetParam().storedAs)),
                  me());
    } else {
        EXPECT_TRUE(shownAs(GetParam().native)) << test::ShownMessages();
        EXPECT_EQ(e.EquipmentID, QStringLiteral("PUMP-1"));
        EXPECT_EQ(e.LastUpdateDate, token);
    }
    EXPECT_TRUE(e.bIsLoaded);
    EXPECT_EQ(e.Description, QStringLiteral("typed, not saved")) << "nothing else is read again";
    // The old set of counts under the new id shows that nothing was left behind. When the change
    // was refused, the expected id is still PUMP-1, and the same line shows that nothing moved.
    EXPECT_EQ(namedBy(QStringLiteral("MAIN"), GetParam().storedAs), kEverythingOfPump1);
    // Skipped when the item kept its id. For "pump-1" it does apply, as namedBy tells the two
    // spellings apart.
    if (GetParam().storedAs != QLatin1String("PUMP-1")) {
        EXPECT_EQ(namedBy(QStringLiteral("MAIN"), QStringLiteral("PUMP-1")), kNothing);
    }
    // Another site's item of the same id, and another kind of record, keep it.
    EXPECT_EQ(namedBy(QStringLiteral("NORTH"), QStringLiteral("PUMP-1")), kEverythingOfNorthPump1);
    // Image 803 belongs to MAIN and carries the same text, but its link type is 2, so the new id
    // must not reach it.
    EXPECT_EQ(one(QStringLiteral("SELECT reference FROM image WHERE imageid = 803")), QStringLiteral("PUMP-1"));
    EXPECT_FALSE(storedItem(QStringLiteral("MAIN"), QStringLiteral("PUMP-2")).isEmpty());

    if (renamed) {
        // The token taken serves the next save.
        prompts().clear();
        // This is also the description from the fixture, so the save that tries out the token
        // leaves the item described as before.
        e.Description = QStringLiteral("Infusion pump A");
        EXPECT_TRUE(e.Save(false)) << test::ShownMessages();
    }
}

// " PUMP-9 " is stored trimmed. "pump-2" clashes with PUMP-2 despite its case, whereas "pump-1" is
// accepted because the only item it matches is the one being renamed. An id of blanks alone is
// refused by the database with the same number as a taken one.
INSTANTIATE_TEST_SUITE_P(Ids, ChangeOfId,
                         ::testing::Values(RenameCase{"new_id", " PUMP-9 ", 0, "PUMP-9"},
                                           RenameCase{"letter_case_alone", "pump-1", 0, "pump-1"},
                                           RenameCase{"an_id_the_site_has", "pump-2", 50002, "PUMP-1"},
                                           RenameCase{"no_id", "  ", 50002, "PUMP-1"}),
                         CaseName());

TEST_F(EquipmentRecordDb, ARecordNotLoadedIsNotRenamed) {
    clsEquipment e;
    e.EquipmentID = QStringLiteral("PUMP-1");
    // The id alone is not enough: without a load there is neither a statement nor a box, just the
    // result false.
    const QStringList sent = loggedStatements([&] { EXPECT_FALSE(e.ChangeEquipmentCode(QStringLiteral("PUMP-9"))); });
    EXPECT_TRUE(sent.isEmpty()) << joined(sent);
    EXPECT_TRUE(prompts().recorded().isEmpty());
}

TEST_F(EquipmentRecordDb, AnItemGoneIsNotRenamed) {
    clsEquipment e = loaded(QStringLiteral("PUMP-2"));
    db().exec(QStringLiteral("UPDATE equipment SET equipmentid = 'GONE' WHERE equipmentid = 'PUMP-2'"));
    // An EXPECT and not an ASSERT, so that the next line gives the item its id back even if this
    // check fails.
    EXPECT_FALSE(e.ChangeEquipmentCode(QStringLiteral("PUMP-9"), false));
    db().exec(QStringLiteral("UPDATE equipment SET equipmentid = 'PUMP-2' WHERE equipmentid = 'GONE'"));
    EXPECT_TRUE(shownAs(50004)) << test::ShownMessages();
    EXPECT_EQ(e.EquipmentID, QStringLiteral("PUMP-2"));
}

// ---------------------------------------------------------------------------
// A site outside the user's locations: every writer is refused, and nothing
// changes there.

struct ForeignSiteCase {
    std::string name;
    // Returns what the writer itself returned, so one test body can expect false from each of
    // them.
    std::function<bool(clsEquipment&)> write;
};
void PrintTo(const ForeignSiteCase& c, std::ostream* os) { *os << c.name; }

class ForeignSite : public EquipmentRecordDb, public ::testing::WithParamInterface<ForeignSiteCase> {};

TEST_P(ForeignSite, IsRefusedForEveryWriter) {
    // The change of id and the add go to the current site, not to the record's own, so the site
    // has to be switched for them to aim at NORTH. The load that follows succeeds: the login may
    // read there, just not write.
    gMajorLocID = QStringLiteral("NORTH");
    clsEquipment e = loaded(QStringLiteral("N-1"));
    // All items of the site in one text, ordered by id so that two readings compare equal. It
    // would give away a new N-2, an N-1 that was edited or deleted, and an id changed to N-9.
    const QString before = one(QStringLiteral("SELECT jsonb_agg(e ORDER BY equipmentid)::text FROM equipment e "
                                              "WHERE majorlocid = 'NORTH'"));
    EXPECT_FALSE(GetParam().write(e));
    EXPECT_TRUE(shownAs(50005)) << test::ShownMessages();
    // One refusal, one box: a writer must not report the same failure twice or add a message of
    // its own.
    EXPECT_EQ(messages().size(), 1) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT jsonb_agg(e ORDER BY equipmentid)::text FROM equipment e "
                                 "WHERE majorlocid = 'NORTH'")),
              before);
}

INSTANTIATE_TEST_SUITE_P(Writers, ForeignSite,
                         ::testing::Values(ForeignSiteCase{"add",
                                                           [](clsEquipment&) {
                                                               clsEquipment n = newItem(QStringLiteral("N-2"));
                                                               // The minor location ICU exists only at MAIN. With
                                                               // it and the cost centre left empty, the refusal can
                                                               // be put down to the site and not to a location
                                                               // NORTH does not have.
                                                               n.CostCenter->CostCenterID.clear();
                                                               n.minorlocid.clear();
                                                               return n.Add(false);
                                                           }},
                                           ForeignSiteCase{"save",
                                                           [](clsEquipment& e) {
                                                               e.Description = QStringLiteral("Edited");
                                                               return e.Save(false);
                                                           }},
                                           ForeignSiteCase{"delete", [](clsEquipment& e) { return e.Delete(false); }},
                                           ForeignSiteCase{"change_of_id",
                                                           [](clsEquipment& e) {
                                                               return e.ChangeEquipmentCode(QStringLiteral("N-9"));
                                                           }}),
                         CaseName());

// ---------------------------------------------------------------------------
// One schedule entry read by its due date.

QStringList entryFields(const clsPMSchedule& s) {
    // Turns the entry into a list of texts, so one comparison covers its fields and a failure can
    // print them together. The order here is the order of the expected list below.
    return {s.EquipmentID,
            s.MajorlocID,
            s.InspectionDate,
            QString::number(s.Frequency),
            s.InstructionType,
            s.InstructionNo,
            QString::number(s.EstimatedTime),
            s.InspectionMonth,
            s.InstructionText,
            s.LastUpdateDate,
            s.LastUpdateUser,
            s.WorkReqNo};
}

TEST_F(EquipmentRecordDb, AScheduleEntryIsReadWithItsWorkOrder) {
    clsPMSchedule s;
    s.EquipmentID = QStringLiteral("PUMP-1");
    // Given in ISO form and returned as 03/11/2031. The key of the load is the item and the due
    // date, so the date must be set before the call.
    s.InspectionDate = QStringLiteral("2031-03-11");
    ASSERT_TRUE(s.Load(false)) << test::ShownMessages();
    // The item, the date, the token and work order P1 come from the schedule row; the frequency
    // 365, the type R, the 45 minutes and the text match instruction INF-A. The month is given as
    // 3, without a leading zero.
    EXPECT_EQ(entryFields(s), (QStringList{"PUMP-1", "MAIN", "03/11/2031", "365", "R", "INF-A", "45", "3",
                                           "Annual flow check", kToken, "admin", "P1"}))
        << joined(entryFields(s));

    // A day without an entry leaves the fields as they were.
    clsPMSchedule none = s;
    none.InspectionDate = QStringLiteral("03/12/2031");
    // Taken after the date was set, so it holds 03/12/2031 next to the instruction and work order
    // of the entry of the day before. The load returns true and leaves this mixture as it is, so
    // its result does not tell a caller that an entry was found.
    QStringList before = entryFields(none);
    EXPECT_TRUE(none.Load(false));
    EXPECT_EQ(entryFields(none), before);
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

// ---------------------------------------------------------------------------
// The schedule collection.

clsColPmSchedule threeEntries() {
    // The last argument is the key, here the due date. The second entry is added without one and
    // can be reached by position only, which the removal tests make use of.
    clsColPmSchedule c;
    c.Add("E", "M", "01/05/2031", 30, "R", "A", 10, "1", "first", "t", "u", "01/05/2031");
    c.Add("E", "M", "02/05/2031", 30, "R", "B", 10, "2", "second", "t", "u");
    c.Add("E", "M", "03/05/2031", 30, "R", "C", 10, "3", "third", "t", "u", "03/05/2031");
    return c;
}

// Walks the collection with its iterators and not through Item, so the order seen here is the one
// a range-based loop gives.
QString instructions(const clsColPmSchedule& c) {
    QStringList numbers;
    for (const clsPMSchedule& entry : c)
        numbers << entry.InstructionNo;
    return numbers.join(QLatin1Char(','));
}

TEST(PmScheduleCollection, IsSteppedThroughInOrderAndEntriesAreRemovedByPositionOrKey) {
    EXPECT_EQ(instructions(clsColPmSchedule()), QString());

    clsColPmSchedule c = threeEntries();
    EXPECT_EQ(instructions(c), QStringLiteral("A,B,C"));
    // Held across the removal of the entry before it. Afterwards the third entry is second by
    // position, yet its key has to lead to the same address, so references to the remaining
    // entries stay valid.
    const clsPMSchedule* third = &c.Item(3);
    c.Remove(2);
    EXPECT_EQ(instructions(c), QStringLiteral("A,C"));
    EXPECT_EQ(&c.Item(QStringLiteral("03/05/2031")), third) << "the others keep their places";
    c.Remove(QStringLiteral("01/05/2031"));
    EXPECT_EQ(instructions(c), QStringLiteral("C"));
    EXPECT_EQ(c.Item(1).InstructionNo, QStringLiteral("C"));
    // The key went with its entry.
    c.Add("E", "M", "01/05/2031", 30, "R", "D", 10, "1", "again", "t", "u", "01/05/2031");
    // D was added under the key that A had, which works only if removing A released it. It stands
    // last although its date is the earlier one: the order is that of adding, not of the dates.
    EXPECT_EQ(instructions(c), QStringLiteral("C,D"));
}

TEST(PmScheduleCollection, RefusesToRemoveWhatItDoesNotHold) {
    clsColPmSchedule c = threeEntries();
    // 0 and 4 lie just outside the positions 1 to 3. "02/05/2031" is the date of the second entry,
    // but not a key, and a null key must not match the entry that has none. The element type is
    // spelled out because each lambda has a type of its own.
    for (const std::function<void()>& remove : std::initializer_list<std::function<void()>>{
             [&] { c.Remove(0); }, [&] { c.Remove(4); }, [&] { c.Remove(QStringLiteral("02/05/2031")); },
             [&] { c.Remove(QString()); }}) {
        try {
            remove();
            ADD_FAILURE() << "removed";
        } catch (const TandrelError& e) {
            // A wrong position and an unknown key raise the same error number, so a caller can
            // handle both in one place.
            EXPECT_EQ(e.number(), kErrSubscript);
        }
    }
    // A removal that was refused must leave the entries and their order untouched.
    EXPECT_EQ(instructions(c), QStringLiteral("A,B,C"));
}

TEST(PmScheduleCollection, ACopyHoldsEntriesOfItsOwn) {
    const clsColPmSchedule c = threeEntries();
    clsColPmSchedule copy = c;
    copy.Remove(1);
    // The key belonged to the first entry, just removed from the copy but still held by the
    // source. Adding it again works only if the copy has keys of its own as well as entries.
    copy.Add("E", "M", "04/05/2031", 30, "R", "E", 10, "4", "fourth", "t", "u", "01/05/2031");
    EXPECT_EQ(instructions(c), QStringLiteral("A,B,C"));
    EXPECT_EQ(instructions(copy), QStringLiteral("B,C,E"));
    // Both are entry B, first in the copy after the removal and second in the source. Different
    // addresses show that the entry was duplicated and not shared.
    EXPECT_NE(&copy.Item(1), &c.Item(2));
}

} // namespace
