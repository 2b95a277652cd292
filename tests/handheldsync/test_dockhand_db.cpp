// Dockhand's records on the real database and real table files: the
// statement texts of the upload, the signature names it accepts, the upload
// of a file the database refuses a record of, a record sent by both sync
// programs, the table downloads' rule and failures, the account login's
// messages, the server probe and the program INI.

#include "HandheldFixture.h"
#include "Prompts.h"
#include "TestDatabase.h"
#include "UploadFixture.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PasswordHash.h"
#include "common/PromptService.h"
#include "handheld/clsPDAEvent.h"
#include "handheld/tables/DBEngine.h"
#include "handheld/tables/TableFiles.h"
#include "handheldsync/modDockDownload.h"
#include "handheldsync/modDockhand.h"
#include "handheldsync/modDockUpload.h"
#include "shell/modUserAccount.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tandrel {
namespace {

using dockhand::RecordField;
using test::FieldValues;
using test::TestDatabase;

// Shorthands for the two process-wide singletons. What a test changes in them stays for the next
// one, so the fixtures and the tests set and reset it themselves.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// Builds a field the way a typed table value looks: the text is always there, the number only when
// the whole text parses. "12.5" gets 12.5 as well, while "lots" and "" stay text alone.
RecordField text(const char* name, const char* value) {
    RecordField f;
    f.name = QString::fromLatin1(name);
    f.text = QString::fromUtf8(value);
    bool ok = false;
    const double number = f.text->toDouble(&ok);
    if (ok)
        f.number = number;
    return f;
}
// A null has neither text nor number, which keeps it apart from text("X", ""), whose text is
// present but empty.
RecordField null(const char* name) { return {QString::fromLatin1(name), std::nullopt, std::nullopt}; }
// Sets both faces of a yes/no column. True is -1 here, as in Access files, yet the statements must
// send 1, so the number cannot be passed through as it is.
RecordField yesNo(const char* name, bool set) {
    return {QString::fromLatin1(name), QString::fromLatin1(set ? "True" : "False"), set ? -1.0 : 0.0};
}

// ---- the statement texts ----------------------------------------------------

struct StatementCase {
    // Becomes the suffix of the test's name, so it may hold letters, digits and underscores and
    // must be unique within the suite.
    const char* name;
    // The order matters: the statement's pieces are expected in the order of these fields.
    std::vector<RecordField> fields;
    const char* statement;
};

class EventStatements : public ::testing::TestWithParam<StatementCase> {};

// Each case compares the whole statement, blanks included: a flag has a blank after its equals
// sign, a quoted text has none, and pieces are parted by a comma and two blanks.
TEST_P(EventStatements, PiecesInTheFilesFieldOrder) {
    const StatementCase& c = GetParam();
    // Takes the place of reading the ink folder. It knows just the exact name "sig.bmp", so the
    // case that sends " sig.bmp " passes only if the name is trimmed before the lookup. Returning
    // nullopt must drop the @SIGNATURE piece entirely instead of sending Null.
    const dockhand::SignatureText signature = [](const QString& name) -> std::optional<QString> {
        if (name == QLatin1String("sig.bmp"))
            return QStringLiteral("Qk0=");
        return std::nullopt;
    };
    // Both sides are std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(dockhand::EventStatement(c.fields, signature).toStdString(), std::string(c.statement));
}

// The time is hours plus minutes / 60: 1 and 30 give 1.5, 2 and 20 give 2.333333 with six
// decimals, and "lots" counts as 0, so 15 minutes give 0.25. WorkTime's own value is ignored (999
// has no effect), but the field must be present, since it brings the piece into the statement:
// hours and minutes alone send nothing. Nulls differ by kind: a flag becomes 0, the time '0', a
// text Null, and a text of blanks is Null too.
INSTANTIATE_TEST_SUITE_P(
    Upload, EventStatements,
    ::testing::Values(
        StatementCase{
            "id_then_priority", {text("ID", "7"), text("Priority", "2")}, "sp_eeTRevent @ID='7',  @PRIORITY='2'"},
        StatementCase{"hour_and_a_half",
                      {text("WorkHours", "1"), text("WorkMin", "30"), text("WorkTime", "999")},
                      "sp_eeTRevent @WORKTIME='1.5'"},
        StatementCase{"two_hours_twenty",
                      {text("WorkTime", ""), text("WorkHours", "2"), text("WorkMin", "20")},
                      "sp_eeTRevent @WORKTIME='2.333333'"},
        StatementCase{
            "null_time", {null("WorkTime"), null("WorkHours"), null("WorkMin")}, "sp_eeTRevent @WORKTIME='0'"},
        StatementCase{"time_that_is_no_number",
                      {text("WorkHours", "lots"), text("WorkMin", "15"), null("WorkTime")},
                      "sp_eeTRevent @WORKTIME='0.25'"},
        StatementCase{
            "flags", {yesNo("Completed", true), yesNo("DefCC", false)}, "sp_eeTRevent @COMPLETED= 1,  @DEFCC= 0"},
        StatementCase{"null_flags", {null("Completed"), null("DefCC")}, "sp_eeTRevent @COMPLETED= 0,  @DEFCC= 0"},
        StatementCase{
            "texts_trimmed_quoted_null",
            {text("Problem", "  It's loose  "), text("Solution", "   "), null("MinorLoc"), text("PartsCost", "12.5")},
            "sp_eeTRevent @PROBLEM='It''s loose',  @SOLUTION=Null,  @MINORLOC=Null,  @PARTSCOST='12.5'"},
        StatementCase{"only_hours_and_minutes", {text("WorkHours", "1"), text("WorkMin", "30")}, "sp_eeTRevent"},
        StatementCase{"signature_found_missing_and_class_code",
                      {text("CLASSCODE", "PUMP"), text("CUSTSIG", " sig.bmp "), text("ID", "9")},
                      "sp_eeTRevent @CLASSCODE='PUMP',  @SIGNATURE='Qk0=',  @ID='9'"},
        StatementCase{"no_signature_file", {text("CUSTSIG", "other.bmp"), text("ID", "9")}, "sp_eeTRevent @ID='9'"},
        StatementCase{"unknown_fields_send_nothing", {text("Remark", "x"), text("ID", "3")}, "sp_eeTRevent @ID='3'"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(PartsStatement, TheFiveFieldsInTheFilesOrder) {
    // Other is not a parameter of the procedure and is dropped, the null EmpNo is still sent as
    // Null, and the rest keep the order given, here with Quantity ahead of ID.
    EXPECT_EQ(dockhand::PartsStatement({text("Quantity", "2"), text("Other", "x"), text("ID", "1"), null("EmpNo"),
                                        text("WorkReqNo", "100"), text("PartNumber", "FUSE-5A")}),
              QStringLiteral("sp_eeTRuparts @QUANTITY='2',  @ID='1',  @EMPNO=Null,  @WORKREQNO='100',  "
                             "@PARTNUMBER='FUSE-5A'"));
    // With no known field left the bare procedure name remains, without a trailing blank or comma.
    EXPECT_EQ(dockhand::PartsStatement({text("Other", "x")}), QStringLiteral("sp_eeTRuparts"));
}

// ---- signature names ------------------------------------------------------

struct SignatureCase {
    const char* name;
    // May contain the mark <dir>, which the test replaces with the temporary folder, as that path
    // is not known when the cases are listed.
    const char* custsig;
    // Passes an empty ink folder in place of the real one, to show that a name cannot be looked up
    // without a folder.
    bool emptyInk;
    dockhand::SignatureFile::Kind kind;
};

class SignatureNames : public ::testing::TestWithParam<SignatureCase> {};

// The outcomes must stay distinct: None for no name, Missing for an acceptable name without a
// file, and Refused for a name that leads out of the folder or has no folder to be looked up in.
TEST_P(SignatureNames, OnlyAPlainNameInTheInkFolderIsRead) {
    const SignatureCase& c = GetParam();
    QTemporaryDir dir;
    const QString ink = dir.filePath(QStringLiteral("User1/inkView"));
    QDir().mkpath(ink);
    // The second file lies two levels above the ink folder, exactly where "../../secret.txt"
    // leads. Because it exists, a Refused result comes from the rule on names and not from an
    // absent file.
    for (const QString& file : {ink + QStringLiteral("/sig1.bmp"), dir.filePath(QStringLiteral("secret.txt"))}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM");
    }
    // The link has a plain name inside the ink folder but its target is outside. Checking the name
    // alone would accept it, so the resolved path has to be compared as well.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("secret.txt")), ink + QStringLiteral("/link.bmp")));
    const QString custsig = QString::fromLatin1(c.custsig).replace(QStringLiteral("<dir>"), dir.path());
    // The ink folder is handed over with its trailing slash, the same form in which InkFolder is
    // set in the signature test further down.
    const dockhand::SignatureFile file = dockhand::ResolveSignature(c.emptyInk ? QString() : ink + '/', custsig);
    // Compared as int so that a failure prints the two values.
    EXPECT_EQ(int(file.kind), int(c.kind));
    if (c.kind == dockhand::SignatureFile::Kind::Found) {
        // The expected path is made canonical too, since the temporary folder may itself be
        // reached through a link.
        EXPECT_EQ(file.path, QFileInfo(ink + QStringLiteral("/sig1.bmp")).canonicalFilePath());
    }
}

using Kind = dockhand::SignatureFile::Kind;
// " sig1.bmp " shows that blanks around the name are trimmed, and two blanks alone count as no
// signature. The last case uses a name that does exist in the real folder, so the refusal is due
// to the empty folder.
INSTANTIATE_TEST_SUITE_P(Upload, SignatureNames,
                         ::testing::Values(SignatureCase{"plain", " sig1.bmp ", false, Kind::Found},
                                           SignatureCase{"empty", "  ", false, Kind::None},
                                           SignatureCase{"not_there", "sig2.bmp", false, Kind::Missing},
                                           SignatureCase{"traversal", "../../secret.txt", false, Kind::Refused},
                                           SignatureCase{"absolute", "<dir>/secret.txt", false, Kind::Refused},
                                           SignatureCase{"link_out_of_the_folder", "link.bmp", false, Kind::Refused},
                                           SignatureCase{"empty_ink_folder", "sig1.bmp", true, Kind::Refused}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// ---- on the database ---------------------------------------------------------

class DockhandDb : public ::testing::Test {
protected:
    // Runs once for the DockhandDb tests and again for the Downloads tests, which inherit it. The
    // connection data must be set by useForOdbc() before OdbcConnect reads it.
    static void SetUpTestSuite() {
        test::SeedHandhelds();
        db().useForOdbc();
        ASSERT_TRUE(OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN));
    }
    // Brings the database, the prompts, the folders and the ODBC settings to a known start for
    // each test. A fatal failure in here keeps the test body from running, but TearDown still
    // runs.
    void SetUp() override {
        db().useForOdbc();
        db().loginWorksAt({QStringLiteral("MAIN")});
        test::ClearUploads();
        // With scripting on, the message boxes are recorded, and the tests read them back through
        // recorded().
        prompts().setScripted(true);
        prompts().clear();
        SetProgramFolder(dir.filePath(QStringLiteral("prog")));
        SetMachineFolder(dir.filePath(QStringLiteral("machine")));
        // The trailing slash is part of the value, because file() simply appends the name to it.
        state.UserFolder = dir.filePath(QStringLiteral("palm")) + QLatin1Char('/');
        QDir().mkpath(state.UserFolder);
        gOdbcSettings.keepConnection = true;
        gOdbcSettings.sqlLog = false;
        ASSERT_TRUE(OdbcConnect(OdbcConnectionInfo.LoginName, OdbcConnectionInfo.Password, OdbcConnectionInfo.DSN));
    }
    // The ODBC settings, the folders and the scripted mode are globals, so they are put back here
    // for the tests that don't use this fixture. It runs after a failed ASSERT too.
    void TearDown() override {
        OdbcFreeStatement(OdbcConnectionInfo);
        gOdbcSettings.keepConnection = false;
        gOdbcSettings.sqlLog = true;
        SetProgramFolder({});
        SetMachineFolder({});
        prompts().setScripted(false);
    }

    QString file(const QString& name) const { return state.UserFolder + name; }
    // Gives one "source:id:minutes" text per staged record, ordered by id so that lists can be
    // compared directly. trim_scale drops trailing zeros of the numeric, so 140.00 reads as 140
    // whatever the column's scale.
    QStringList staged() const {
        return db().query(QStringLiteral(
            "SELECT source || ':' || id || ':' || trim_scale(worktime_min)::text FROM pdaevent ORDER BY id"));
    }

    // Declared in the fixture, so it outlives TearDown and is removed with its files when the
    // fixture is destroyed. Each test gets a new one, and a new state with it.
    QTemporaryDir dir;
    dockhand::clsDockState state;
};

// A completed work record of 2 hours 20 minutes. Dockhand sends this as 2.333333 hours, and
// 2.333333 x 60 is 139.99998, so the 140 minutes the tests expect also prove that the conversion
// rounds.
FieldValues work(const char* id, const char* workOrder) {
    return {{"ID", id},         {"MajorLoc", "MAIN"}, {"EmployeeNo", "1001"},     {"WorkReqNo", workOrder},
            {"WorkHours", "2"}, {"WorkMin", "20"},    {"CompDate", "03/10/2025"}, {"CompTime", "14:30"},
            {"Completed", "1"}, {"WorkType", "CM"},   {"Problem", "Pump alarms"}};
}

// A refused record must neither stop the ones after it nor be lost: it stays in the file, while
// the accepted ones are deleted from it.
TEST_F(DockhandDb, TheRefusedSecondOfThreeStaysAndTheOthersAreStored) {
    test::WriteUploadFile(file(QStringLiteral("TREVENT.MDB")), QStringLiteral("TREVENT"),
                          {work("1", "100"), work("2", "101"), work("3", "102")});
    // Record 2 was stored before with other values: the database refuses it.
    clsPDAEvent earlier;
    earlier.ID = QStringLiteral("2");
    earlier.EmployeeNo = QStringLiteral("1001");
    earlier.MajorLoc = QStringLiteral("MAIN");
    // In minutes, and different from the 140 of the uploaded record. With equal values the upload
    // would count as a repeat and be accepted, as a later test shows.
    earlier.WorkTime = QStringLiteral("15");
    ASSERT_TRUE(earlier.Insert());
    // Empties the record of boxes, so that the count further down covers the upload alone.
    prompts().clear();

    // The result says that the file was worked through to its end. The refused record is reported
    // by FailureFlag instead, so a caller has to look at both.
    EXPECT_TRUE(dockhand::GetEvents(state));
    EXPECT_TRUE(state.FailureFlag);
    EXPECT_EQ(test::FileIds(file(QStringLiteral("TREVENT.MDB"))), QStringList{QStringLiteral("2")});
    // Records 1 and 3 come from this upload and carry EE. Record 2 keeps TR and its 15 minutes, so
    // the refusal did not overwrite what was stored.
    EXPECT_EQ(staged(), (QStringList{"EE:1:140", "TR:2:15", "EE:3:140"}));
    // The database's refusal was shown in its box.
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Database Message"));
}

TEST_F(DockhandDb, AMissingFileTakesTheErrorPathAndThePartsStillRun) {
    // Writes the parts file alone; the absent TREVENT.MDB is what sends GetEvents into its error
    // path.
    test::WriteUploadFile(
        file(QStringLiteral("TRUPARTS.MDB")), QStringLiteral("TRUPARTS"),
        {{{"ID", "5"}, {"EmpNo", "1001"}, {"WorkReqNo", "100"}, {"PartNumber", "FUSE"}, {"Quantity", "2"}}});
    QStringList lines;
    // The state hands its log lines to this callback, which refers to lines. The list is declared
    // first and so outlives the state.
    dockhand::clsDockState logged([&lines](const QString& line) { lines << line; });
    logged.UserFolder = state.UserFolder;
    // False here, unlike the refused record above, because the file could not be worked through at
    // all.
    EXPECT_FALSE(dockhand::GetEvents(logged));
    EXPECT_TRUE(logged.FailureFlag);
    ASSERT_EQ(prompts().recorded().size(), 1);
    // Nothing follows the words because the failure came before a first field was reached.
    EXPECT_EQ(prompts().recorded().at(0).text, QStringLiteral("Current Field is "));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).endsWith(QStringLiteral(" (getevents)")));
    // Uses the same state, with FailureFlag still set: an earlier failure must not keep the parts
    // from being uploaded.
    EXPECT_TRUE(dockhand::GetUsedParts(logged));
    EXPECT_TRUE(test::FileIds(file(QStringLiteral("TRUPARTS.MDB"))).isEmpty());
    EXPECT_EQ(db().query(QStringLiteral("SELECT source || ':' || partnumber FROM pdapartsused")),
              QStringList{QStringLiteral("EE:FUSE")});
}

// Both programs may send the same handheld record. The second copy has to be taken as a success,
// or it would stay in the file and be sent again at each sync.
TEST_F(DockhandDb, ARecordSentByTheMainProgramAndAgainByDockhandIsStoredOnce) {
    // The main program sends the time in minutes, Dockhand in hours.
    clsPDAEvent main;
    main.ID = QStringLiteral("1");
    main.MajorLoc = QStringLiteral("MAIN");
    main.EmployeeNo = QStringLiteral("1001");
    main.WorkReqNo = QStringLiteral("100");
    main.CompDate = QStringLiteral("03/10/2025");
    main.CompTime = QStringLiteral("14:30");
    // 2 x 60 + 20, the same span that work() gives as hours and minutes. The rest has to match in
    // value too, though not in form: Completed is "True" here and "1" in the file.
    main.WorkTime = QStringLiteral("140");
    main.WorkType = QStringLiteral("CM");
    main.Problem = QStringLiteral("Pump alarms");
    main.Completed = QStringLiteral("True");
    ASSERT_TRUE(main.Insert());
    test::WriteUploadFile(file(QStringLiteral("TREVENT.MDB")), QStringLiteral("TREVENT"), {work("1", "100")});
    EXPECT_TRUE(dockhand::GetEvents(state));
    EXPECT_FALSE(state.FailureFlag) << test::ShownMessages();
    EXPECT_TRUE(test::FileIds(file(QStringLiteral("TREVENT.MDB"))).isEmpty());
    // The first sender's TR remains as the source, so the repeat added no row and changed none.
    EXPECT_EQ(staged(), QStringList{QStringLiteral("TR:1:140")});
    // Moves the staged records on to the event table, where one record must come out as one row,
    // though it was sent twice.
    dockhand::TransferEvents(state);
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM event WHERE lastupdateuser = 'DBO'")), QStringList{"1"});
}

TEST_F(DockhandDb, ASignatureReachesTheWorkActivityRecord) {
    const QString ink = dir.filePath(QStringLiteral("sync/User1/inkView/"));
    QDir().mkpath(ink);
    // The length is passed because a zero byte inside would otherwise end the array early; the 20
    // bytes are the 19 written ones and the literal's closing zero. The quote, the blanks at the
    // end and the byte 0xff would be doubled, trimmed or altered if the content were handled like
    // the other texts.
    const QByteArray bitmap("BM\x00\x01'  \xff trailing  ", 20);
    {
        // The inner block closes the file, and with that flushes it, before the upload reads it.
        QFile f(ink + QStringLiteral("sig7.bmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bitmap);
    }
    FieldValues record = work("7", "100");
    record.insert(QStringLiteral("CUSTSIG"), QStringLiteral("sig7.bmp"));
    test::WriteUploadFile(file(QStringLiteral("TREVENT.MDB")), QStringLiteral("TREVENT"), {record});
    state.InkFolder = ink;
    EXPECT_TRUE(dockhand::GetEvents(state));
    EXPECT_FALSE(state.FailureFlag) << test::ShownMessages();
    // The signature is looked up by the event's id, and the join below finds it once the staged
    // record has been transferred.
    dockhand::TransferEvents(state);
    // Compared as hex digits, so that no text conversion on the way back can hide or cause a
    // difference.
    EXPECT_EQ(db().query(QStringLiteral("SELECT encode(s.signature, 'hex') FROM eventsignature s "
                                        "JOIN pdaevent p ON p.eventid = s.eventid WHERE p.id = '7'")),
              QStringList{QString::fromLatin1(bitmap.toHex())});
}

// ---- the table downloads -----------------------------------------------------

class Downloads : public DockhandDb {
protected:
    // The base part must run first, as it creates the user folder that file() points into. The
    // four files start without rows; TRVERSIO holds the handheld's version of each table and is
    // needed by every SyncTable call here.
    void SetUp() override {
        DockhandDb::SetUp();
        state.SerialNumber = QStringLiteral("SN-MAIN");
        for (const char* table : {"TRVERSIO", "TRBUILDI", "TRFLOOR", "TRWORKRE"})
            tables::CreateTableFile(file(QString::fromLatin1(table) + QStringLiteral(".MDB")),
                                    QString::fromLatin1(table));
    }
    // Returns a reference into the list that TableMembers() gives, so nothing is copied. A
    // mistyped table name throws and fails the test instead of returning something unrelated.
    const dockhand::TableMember& member(const char* table) const {
        for (const dockhand::TableMember& m : dockhand::TableMembers())
            if (m.Table() == QLatin1String(table))
                return m;
        throw std::logic_error("no such member");
    }
    // Reads a table file as one text per row, with the cells joined by bars. An empty last cell
    // therefore leaves a bar at the end of the row, which the floor check relies on.
    QStringList rows(const char* table) const {
        auto db = tables::DBEngine::OpenDatabase(file(QString::fromLatin1(table) + QStringLiteral(".MDB")));
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
        QStringList out;
        while (!rs->Eof()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << rs->Fields(i).Value().Text();
            out << cells.join('|');
            rs->MoveNext();
        }
        return out;
    }
    // Leaves exactly one row in the version file, so it also forgets the versions of the other
    // tables. The values go in by position: table name, then version.
    void setHandheldVersion(const char* table, const QString& version) {
        auto db = tables::DBEngine::OpenDatabase(file(QStringLiteral("TRVERSIO.MDB")));
        db->Execute(QStringLiteral("DELETE FROM SFTABLE"));
        db->Execute(QStringLiteral("INSERT INTO SFTABLE VALUES ('%1', '%2')").arg(QLatin1String(table), version));
    }
};

TEST_F(Downloads, TheStatementsOfTheFamily) {
    // The serial is trimmed and its quote doubled, and an empty location becomes Null. The 30 days
    // are passed but do not show up, since TRBUILDI has no @days parameter.
    EXPECT_EQ(dockhand::TableStatement(member("TRBUILDI"), QStringLiteral(" S'N "), QString(), QStringLiteral("30")),
              QStringLiteral("sp_eeTRbuildi  @deviceid='S''N', @majorlocid=Null"));
    EXPECT_EQ(dockhand::TableStatement(member("TRWORKRE"), QStringLiteral("SN"), QStringLiteral("MAIN"),
                                       QStringLiteral("30")),
              QStringLiteral("sp_eeTRworkre  @deviceid='SN', @majorlocid='MAIN', @days='30'"));
    EXPECT_EQ(dockhand::TableStatement(member("TRWORKRE"), QStringLiteral("SN"), QStringLiteral("MAIN"), QString()),
              QStringLiteral("sp_eeTRworkre  @deviceid='SN', @majorlocid='MAIN', @days=Null"));
    ASSERT_EQ(dockhand::TableMembers().size(), 24u);
    // The procedure name follows from the table name: TRBUILDI without its first two letters is
    // BUILDI, in lower case buildi, which gives sp_eeTRbuildi.
    for (const dockhand::TableMember& m : dockhand::TableMembers())
        EXPECT_EQ(QString::fromLatin1(m.procedure), QStringLiteral("sp_eeTR") + m.Table().mid(2).toLower());
    // By name in any case.
    EXPECT_FALSE(dockhand::ServerTableVersion(QStringLiteral("trbuildi")).isEmpty());
    EXPECT_EQ(dockhand::ServerTableVersion(QStringLiteral("TRBUILDI")),
              dockhand::ServerTableVersion(QStringLiteral("trBuildi")));
    // By position, as the same one.
    QString positional;
    // The argument is passed without its parameter name and in mixed case, and must lead to the
    // same version as the calls above.
    ASSERT_TRUE(OdbcExecute(OdbcConnectionInfo, QStringLiteral("sp_eeTRversio 'TrBuildi'"), false));
    while (OdbcFetchRow(OdbcConnectionInfo, ResultRow) == kFetchRow)
        positional = ResultRow.value(1);
    OdbcFreeStatement(OdbcConnectionInfo);
    EXPECT_EQ(positional, dockhand::ServerTableVersion(QStringLiteral("trbuildi")));
}

// The steps build on each other: each SyncTable call finds the version stamp that the step before
// it left, so their order cannot be changed.
TEST_F(Downloads, EqualVersionsSkipOthersRefillListAndStamp) {
    using R = dockhand::RefreshResult;
    const QString server = dockhand::ServerTableVersion(QStringLiteral("TRBUILDI"));
    // An empty version would make the comparisons below meaningless, hence the stop here.
    ASSERT_FALSE(server.isEmpty());
    // No row for the table yet: refilled, a row added with the version.
    EXPECT_EQ(dockhand::SyncTable(state, member("TRBUILDI"), false, QStringLiteral("MAIN")), R::Refilled);
    // Each refilled file is added with a bar behind it, so the list can simply be appended to.
    EXPECT_EQ(state.ChangedTableList, QStringLiteral("TRBUILDI.MDB|"));
    EXPECT_FALSE(rows("TRBUILDI").isEmpty());
    EXPECT_EQ(rows("TRVERSIO"), QStringList{QStringLiteral("TRBUILDI|") + server});
    // Equal now: nothing changes.
    state.ChangedTableList.clear();
    EXPECT_EQ(dockhand::SyncTable(state, member("TRBUILDI"), false, QStringLiteral("MAIN")), R::UpToDate);
    EXPECT_TRUE(state.ChangedTableList.isEmpty());
    // Forced, or a version that differs only by a trailing blank: refilled.
    EXPECT_EQ(dockhand::SyncTable(state, member("TRBUILDI"), true, QStringLiteral("MAIN")), R::Refilled);
    // The versions are compared exactly, without trimming, so one blank more is enough to cause a
    // refill. The stamp afterwards is the server's text again, in a single row.
    setHandheldVersion("TRBUILDI", server + QLatin1Char(' '));
    EXPECT_EQ(dockhand::SyncTable(state, member("TRBUILDI"), false, QStringLiteral("MAIN")), R::Refilled);
    EXPECT_EQ(rows("TRVERSIO"), QStringList{QStringLiteral("TRBUILDI|") + server});
    // The floor's third column goes to DESCRIPTION only.
    EXPECT_EQ(dockhand::SyncTable(state, member("TRFLOOR"), false, QStringLiteral("MAIN")), R::Refilled);
    for (const QString& row : rows("TRFLOOR"))
        EXPECT_FALSE(row.endsWith(QLatin1Char('|'))) << row.toStdString();
}

// A refill counts as a whole or not at all: the rows, the version stamp and the list of changed
// files move together. If the version were stamped without the rows, the next sync would take the
// old table for current and skip it.
TEST_F(Downloads, AFailedRefillLeavesRowsVersionAndListAsTheyWere) {
    using R = dockhand::RefreshResult;
    ASSERT_EQ(dockhand::SyncTable(state, member("TRBUILDI"), false, QStringLiteral("MAIN")), R::Refilled);
    const QStringList before = rows("TRBUILDI");
    const QStringList versions = rows("TRVERSIO");
    // Comparing with an empty table would prove nothing, because an emptied file would look
    // unchanged.
    ASSERT_FALSE(before.isEmpty());
    state.ChangedTableList.clear();

    // The procedure is not there.
    db().exec(QStringLiteral("ALTER FUNCTION sp_eetrbuildi(text, text) RENAME TO sp_eetrbuildi_away"));
    // An EXPECT, so that a failure here still lets the test go on and give the function its name
    // back. The result is NotRefilled, as the call brought no rows to work with; Failed is for an
    // error during the refill itself.
    EXPECT_EQ(dockhand::SyncTable(state, member("TRBUILDI"), true, QStringLiteral("MAIN")), R::NotRefilled);
    db().exec(QStringLiteral("ALTER FUNCTION sp_eetrbuildi_away(text, text) RENAME TO sp_eetrbuildi"));
    // Comes after the function has its name back and before the next download calls it, so that
    // nothing learned about routines while it was away is used again.
    OdbcForgetRoutines();
    EXPECT_EQ(rows("TRBUILDI"), before);
    EXPECT_EQ(rows("TRVERSIO"), versions);
    EXPECT_TRUE(state.ChangedTableList.isEmpty());

    // A value the file refuses, after some rows were added: all rolled back.
    db().exec(QStringLiteral("INSERT INTO building (majorlocid, buildingid, description, active) "
                             "VALUES ('MAIN', 'ZZLONGCODE1', 'Too long a code', 'Y')"));
    QStringList lines;
    // A state of its own, with a log callback, to count what the failure writes. It needs the
    // folder and the serial number copied, since the fixture's state is not involved.
    dockhand::clsDockState logged([&lines](const QString& line) { lines << line; });
    logged.UserFolder = state.UserFolder;
    logged.SerialNumber = state.SerialNumber;
    EXPECT_EQ(dockhand::SyncTable(logged, member("TRBUILDI"), true, QStringLiteral("MAIN")), R::Failed);
    db().exec(QStringLiteral("DELETE FROM building WHERE buildingid = 'ZZLONGCODE1'"));
    // The row is already deleted at this point, so a failed check from here on leaves no overlong
    // code for later tests.
    EXPECT_EQ(lines.size(), 1);
    EXPECT_EQ(rows("TRBUILDI"), before);
    EXPECT_EQ(rows("TRVERSIO"), versions);
    EXPECT_TRUE(logged.ChangedTableList.isEmpty());
}

TEST_F(Downloads, ASerialNoTechnicianOwnsGetsOnlyTheServiceRequestTables) {
    // The downloads the service-request program makes as well answer a
    // requester's handheld with its location's rows; the others, the
    // employees with their password hashes among them, answer none.
    const QStringList requestTables = {"TRMAJOR", "TREQUIP", "TRMINORL", "TRPCATEG", "TRPDESC", "TRWORKGR"};
    // Calls the download function directly on the server, with the serial number as the handheld
    // would send it. An empty answer from the query would turn into 0.
    const auto count = [](const char* procedure, const char* serial) {
        return db()
            .query(QStringLiteral("SELECT count(*) FROM %1('%2', 'MAIN')")
                       .arg(QString::fromLatin1(procedure).toLower(), QLatin1String(serial)))
            .value(0)
            .toInt();
    };
    for (const dockhand::TableMember& m : dockhand::TableMembers()) {
        // Names the table in each failure message, as the checks below are the same for all of
        // them.
        SCOPED_TRACE(m.Table().toStdString());
        // The technician's handheld of the site gets rows of each, so that
        // none is empty for want of data.
        EXPECT_GT(count(m.procedure, "SN-MAIN"), 0);
        if (requestTables.contains(m.Table()))
            EXPECT_GT(count(m.procedure, "QRT-9"), 0);
        else
            EXPECT_EQ(count(m.procedure, "QRT-9"), 0);
    }

    // Through Dockhand's own download: the files stay empty.
    state.SerialNumber = QStringLiteral("QRT-9");
    // These two files are not among the four that SetUp creates, so they are made here.
    for (const char* table : {"TREMPLOY", "TRPARTS"}) {
        SCOPED_TRACE(table);
        tables::CreateTableFile(file(QString::fromLatin1(table) + QStringLiteral(".MDB")), QString::fromLatin1(table));
        // No rows is a valid answer and not an error, hence Refilled with an empty file.
        EXPECT_EQ(dockhand::SyncTable(state, member(table), true, QStringLiteral("MAIN")),
                  dockhand::RefreshResult::Refilled);
        EXPECT_TRUE(rows(table).isEmpty());
    }
}

// ---- the account login ---------------------------------------------------------

TEST_F(DockhandDb, TheLoginsMessagesInTheirOrder) {
    // Keeps the logins from being created twice when the test is repeated in one process.
    // std::exchange returns the old value, so the block is entered once, and the static names
    // remain for the later rounds.
    static bool made = false;
    static QString missing, mismatch, both, disabled, cased;
    if (!std::exchange(made, true)) {
        // This login gets no appuser row. The tests go on with the name createLogin returns, not
        // with the one passed to it.
        missing = db().createLogin(QStringLiteral("hh_missing"), QStringLiteral("Pw-one1"), false);
        mismatch = db().createLogin(QStringLiteral("hh_mismatch"), QStringLiteral("Pw-two2"), false);
        both = db().createLogin(QStringLiteral("hh_both"), QStringLiteral("Pw-three3"), false);
        disabled = db().createLogin(QStringLiteral("hh_disabled"), QStringLiteral("Pw-four4"), false);
        cased = db().createLogin(QStringLiteral("hh_cased"), QStringLiteral("Pw-Five5"), false);
        // The first arg call fills %1 and %2 together, the second fills the remaining %3 with the
        // disabled flag.
        const auto row = [](const QString& login, const QString& hash, int off) {
            db().exec(QStringLiteral("INSERT INTO appuser (firstname, lastname, loginname, appgroupid, passwordhash, "
                                     "disabled) VALUES ('H', 'H', '%1', 1, '%2', %3)")
                          .arg(login, hash)
                          .arg(off));
        };
        row(mismatch, AppPasswordHash(QStringLiteral("Other-pw")), 0);
        row(both, AppPasswordHash(QStringLiteral("Other-pw")), 1);
        row(disabled, AppPasswordHash(QStringLiteral("Pw-four4")), 1);
        // The hash is of the password in capitals while the login uses Pw-Five5, and the login
        // must succeed: the application's password check does not depend on case.
        row(cased, AppPasswordHash(QStringLiteral("PW-FIVE5")), 0);
    }
    struct Case {
        QString login, password;
        bool loggedOn;
        QString message;
        MsgIcon icon;
    };
    // The order of the checks shows in the results: the server's refusal, then the missing user,
    // the password, and the disabled flag last. The login with both a wrong hash and the flag set
    // gets the password message.
    const QList<Case> cases = {
        {missing, QStringLiteral("Wrong-pw"), false,
         QStringLiteral("Could not connect to the database. Please check your settings and restart this program"),
         MsgIcon::Critical},
        {missing, QStringLiteral("Pw-one1"), false,
         QStringLiteral("Login does not exist in Tandrel. Please see your system administrator."),
         MsgIcon::Information},
        {mismatch, QStringLiteral("Pw-two2"), false,
         QStringLiteral("Application password does not match SQL server password."), MsgIcon::Information},
        {both, QStringLiteral("Pw-three3"), false,
         QStringLiteral("Application password does not match SQL server password."), MsgIcon::Information},
        {disabled, QStringLiteral("Pw-four4"), false,
         QStringLiteral("Login is disabled. Please see your system administrator."), MsgIcon::Information},
        {cased, QStringLiteral("Pw-Five5"), true, QString(), MsgIcon::None},
    };
    for (const Case& c : cases) {
        prompts().clear();
        EXPECT_EQ(LoginAccount(c.login, c.password, QStringLiteral("Tandrel"), dockhand::kProgramName), c.loggedOn)
            << c.login.toStdString();
        QStringList texts;
        // Filters by title, because boxes under another title, such as the database's own
        // messages, may be recorded as well.
        for (const PromptRecord& p : prompts().recorded())
            if (p.title == dockhand::kProgramName)
                texts << p.text;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(texts.isEmpty()) << texts.join('\n').toStdString();
            // The folders bear the name trimmed, open to their owner alone.
            EXPECT_EQ(gPalmFolder, ProgramFolder() + QStringLiteral("/Users/") + cased + QStringLiteral("/palmpilot/"));
            // 0x0077 covers the read, write and execute bits of the group (0x0070) and of others
            // (0x0007) in Qt's permission flags; none of them may be set.
            EXPECT_EQ(QFileInfo(gPalmFolder).permissions() & 0x0077, QFileDevice::Permissions());
        } else {
            EXPECT_EQ(texts, QStringList{c.message}) << c.login.toStdString();
            EXPECT_EQ(int(prompts().recorded().back().icon), int(c.icon));
        }
    }
    // The cases above logged in as other users, so the connection data is set back to the test
    // database's own.
    db().useForOdbc();
    // The folders use the login trimmed.
    SetUserPaths(QStringLiteral(" hh user "), dockhand::kProgramName);
    EXPECT_EQ(gUserIni, ProgramFolder() + QStringLiteral("/Users/hh user/Dockhand.ini"));
}

// ---- the probe and the program INI ------------------------------------------------

bool icmpAvailable() {
    // Tries the datagram kind of ICMP socket first, then the raw kind, which usually needs special
    // rights. One that opens is enough, and it is closed again at once.
    for (int type : {SOCK_DGRAM, SOCK_RAW}) {
        const int fd = ::socket(AF_INET, type, IPPROTO_ICMP);
        if (fd >= 0) {
            ::close(fd);
            return true;
        }
    }
    return false;
}

TEST(ServerProbe, LoopbackAnswersANameThatDoesNotResolveDoesNot) {
    // The ending .invalid is reserved and never resolves, so this holds on every network.
    EXPECT_FALSE(dockhand::PingHost(QStringLiteral("no-such-host.invalid")));
    // A part of a host name may have 63 characters at most, so 100 letters in a row cannot be a
    // valid one.
    EXPECT_FALSE(dockhand::PingHost(QString(100, QLatin1Char('a'))));
    QTemporaryDir socketFolder;
    // A server name can also be the path of a folder with a local socket. Such a name counts as
    // answering when the folder exists, and no ping is needed.
    EXPECT_TRUE(dockhand::PingHost(socketFolder.path()));
    EXPECT_FALSE(dockhand::PingHost(socketFolder.filePath(QStringLiteral("gone"))));
    // The checks above hold without ICMP, so they come first and the test is skipped just for the
    // one that needs it.
    if (!icmpAvailable())
        GTEST_SKIP() << "no ICMP socket can be opened here";
    EXPECT_TRUE(dockhand::PingHost(QStringLiteral("127.0.0.1")));
}

TEST(ServerProbe, CurrentThenFallbacksThenThisMachine) {
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    prompts().setScripted(true);
    dockhand::gProgramIniPath = ProgramFile(QStringLiteral("Dockhand.ini"));
    // The blanks around beta are deliberate: the cases expect the names to be asked trimmed.
    WriteIni(dockhand::kSettings, dockhand::kFallbackServersKey, QStringLiteral("alpha, beta ,gamma"),
             dockhand::gProgramIniPath);
    QStringList asked;
    QStringList answering;
    // The probe is a replaceable global. The lambda set below refers to local variables, so the
    // saved one must be put back before this test returns.
    const dockhand::HostProbe saved = dockhand::ServerProbe();
    dockhand::ServerProbe() = [&](const QString& host) {
        asked << host;
        return answering.contains(host);
    };
    struct Case {
        QStringList answering;
        QStringList asked;
        QString server;
        bool found;
    };
    // The search stops at the first server that answers: in the second case gamma would answer too
    // but is never asked. This machine comes last, after the fallbacks, and when nothing answers
    // the name goes back to "current" instead of staying at the last one tried.
    const QList<Case> cases = {
        {{"current"}, {"current"}, "current", true},
        {{"beta", "gamma"}, {"current", "alpha", "beta"}, "beta", true},
        {{"127.0.0.1"}, {"current", "alpha", "beta", "gamma", "127.0.0.1"}, "127.0.0.1", true},
        {{}, {"current", "alpha", "beta", "gamma", "127.0.0.1"}, "current", false},
    };
    for (const Case& c : cases) {
        asked.clear();
        answering = c.answering;
        // Set anew for each case, because FindServer leaves the server it found in this global.
        gServerName = QStringLiteral("current");
        prompts().clear();
        EXPECT_EQ(dockhand::FindServer(), c.found);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(gServerName, c.server);
        // The box appears on failure alone; a fallback that answers is taken without a message.
        EXPECT_EQ(prompts().recorded().size(), c.found ? 0 : 1);
        if (!c.found) {
            EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Server not found"));
            EXPECT_EQ(
                prompts().recorded().at(0).text,
                QStringLiteral("The server could not be found.  Please contact your administrator for assistance"));
        }
    }
    // The program INI keeps its own server whatever answered.
    EXPECT_TRUE(ReadIni(dockhand::kSettings, QStringLiteral("Server"), dockhand::gProgramIniPath).isEmpty());
    dockhand::ServerProbe() = saved;
    prompts().setScripted(false);
    SetProgramFolder({});
}

TEST(ProgramIni, DefaultsAreWrittenAndAClearPasswordIsStoredProtected) {
    QTemporaryDir dir;
    SetProgramFolder(dir.filePath(QStringLiteral("prog")));
    SetMachineFolder(dir.filePath(QStringLiteral("machine")));
    const QString ini = ProgramFile(QStringLiteral("Dockhand.ini"));
    // An empty value, not an absent key: the default Tandrel must replace this one too.
    WriteIni(QStringLiteral("Settings"), QStringLiteral("Database"), QString(), ini);
    WriteIni(QStringLiteral("Settings"), dockhand::kAccountLoginKey, QStringLiteral("HHSYNC"), ini);
    WriteIni(QStringLiteral("Settings"), dockhand::kAccountPasswordKey, QStringLiteral("Clear-pw1"), ini);
    dockhand::LoadIniSettings();
    EXPECT_EQ(dockhand::gProgramIniPath, ini);
    EXPECT_EQ(gDatabaseName, QStringLiteral("Tandrel"));
    EXPECT_TRUE(gServerName.isEmpty());
    EXPECT_TRUE(dockhand::gLocationCode.isEmpty());
    // Reads the raw bytes, without text mode, because the \r\n line ends and the keys written with
    // an empty value would not show through ReadIni.
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_TRUE(written.contains("Database=Tandrel\r\n"));
    EXPECT_TRUE(written.contains("LocationCode=\r\n"));
    EXPECT_TRUE(written.contains("Server=\r\n"));

    // The first read has two effects: it returns the clear password and replaces it in the INI
    // with the protected form, which the enc1: prefix marks.
    const dockhand::HandheldAccount account = dockhand::ReadHandheldAccount();
    EXPECT_EQ(account.login, QStringLiteral("HHSYNC"));
    EXPECT_EQ(account.password, QStringLiteral("Clear-pw1"));
    const QString stored = ReadIni(QStringLiteral("Settings"), dockhand::kAccountPasswordKey, ini);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("enc1:"))) << stored.toStdString();
    // The second read starts from the protected form, so it shows that the password can be
    // recovered from what was stored.
    EXPECT_EQ(dockhand::ReadHandheldAccount().password, QStringLiteral("Clear-pw1"));
    // The same values that the database fixture's TearDown leaves behind, so the order of the
    // tests makes no difference.
    gOdbcSettings.keepConnection = false;
    gOdbcSettings.sqlLog = true;
    SetProgramFolder({});
    SetMachineFolder({});
}

} // namespace
} // namespace tandrel
