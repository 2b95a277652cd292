// The report catalogue's stored templates against the real database: the
// local copy of a template made current in a folder of the test's own (kept
// when its date and length are those stored, replaced and dated otherwise,
// written when missing, never from a row of ten bytes or fewer), text
// templates converted once by any user, the catalogue round trip through the
// record (stored, changed, an edited checked-out template, the transfer,
// deleted) with its refusals (a stale token, ten bytes or fewer, a user who
// may not use the catalogue window), the call texts as they are spelled, and
// printing without a preview on a print server of the test's own.

#include "LoginSession.h"
#include "PrivateCups.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/ByteFileHelper.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "reports/clsReport.h"
#include "reports/modReports.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <utility>

using namespace tandrel;
using tandrel::test::TestDatabase;

namespace {

// Both are single objects shared by all the tests in the program, so rows, logins and recorded
// messages left by one test reach the next unless SetUp clears them.
TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

// The same moment as the default editdate of putRow, 2004-03-15 14:05:09, in the catalogue's
// month-first notation. The two must change together, or no copy dated with this text would count
// as current.
const QString kEditDate = QStringLiteral("03/15/2004 02:05:09 PM");
const QString kSummary = QStringLiteral("Work Order Summary.rpt");

// A text that EditDateValue refuses becomes an invalid QDateTime here rather than a failure.
QDateTime stamp(const QString& text) { return EditDateValue(text).value_or(QDateTime()); }

// Template bytes of a given length: every byte value, zero bytes among them.
QByteArray templateBytes(int length, int seed) {
    QByteArray bytes(length, '\0');
    // With length 64 and seed 3 the bytes run 3, 10, 17 and so on. As 7 is odd, a value comes back
    // only after 256 bytes, so templates of 256 bytes or more hold every value, and two different
    // seeds below 256 give bytes that differ at every position.
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + seed) % 256);
    return bytes;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

// A file with these bytes and this last-modified time.
void putFile(const QString& path, const QByteArray& bytes, const QDateTime& modified) {
    QFile f(path);
    // A failed assertion here leaves only this helper: the calling test is marked as failed but
    // runs on with whatever file there is.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
    // Written out first, or the close would date the file anew.
    ASSERT_TRUE(f.flush());
    // The time is set through the open file, so this has to come before f goes out of scope.
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

QDateTime modified(const QString& path) { return QFileInfo(path).lastModified(); }

// A catalogue row put in place as the superuser; an empty byte array and an
// empty text are stored as none. Its id.
int putRow(const QString& file, const QByteArray& bytes, const QString& text = {},
           const QString& editdate = QStringLiteral("2004-03-15 14:05:09")) {
    // The bytes travel as hexadecimal digits and are turned back by the server's decode, so zero
    // bytes and quotes cannot break the statement.
    const QString image = bytes.isEmpty() ? QStringLiteral("NULL")
                                          : QStringLiteral("decode('%1', 'hex')").arg(QString::fromLatin1(bytes.toHex()));
    const QString templateText = text.isEmpty() ? QStringLiteral("NULL") : test::lit(text);
    const QString date = editdate.isEmpty() ? QStringLiteral("NULL") : test::lit(editdate);
    // All the arguments are strings, the size included, so that one arg call fills every marker in
    // a single pass and a percent sign inside a text is not taken for a marker. The size is that
    // of the bytes alone: a row with only a text gets 0. Category 1 comes from SetUpTestSuite.
    return db().query(QStringLiteral("INSERT INTO report (filename, categoryid, description, template, editdate, size, "
                                     "templateimage, lastupdateuser) VALUES (%1, 1, 'Stored for the test', %2, %3, %4, %5, "
                                     "'dbo') RETURNING id")
                          .arg(test::lit(file), templateText, date, QString::number(bytes.size()), image))
        .value(0)
        .toInt();
}

QString rowOf(const QString& file, const QString& columns) {
    // Takes the first row only. Several columns come back joined by a bar, such as "Changed
    // meanwhile|64", and a file name without a row gives an empty text.
    return db().query(QStringLiteral("SELECT %1 FROM report WHERE filename = %2").arg(columns, test::lit(file))).value(0);
}

// Gives each test an empty report table, a new temporary folder as gReportsFolder and no recorded
// messages. The categories and the reader's login are made once and stay for later tests.
class Catalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        // The parameterised suites inherit this function, so it runs again for each of them. The
        // exchange returns false the first time and true afterwards, which keeps the two
        // categories from being inserted twice.
        if (!std::exchange(loaded, true))
            db().exec(QStringLiteral("INSERT INTO reportcategory (categoryid, description) VALUES "
                                     "(1, 'Work Orders'), (2, 'Lists')"));
    }
    void SetUp() override {
        db().exec(QStringLiteral("DELETE FROM report"));
        // Done before and after each test because runAsReader overwrites the login held in
        // OdbcConnectionInfo, which would otherwise carry over.
        db().useForOdbc();
        ASSERT_TRUE(reports.isValid());
        // The closing slash is needed: local and the tests build paths by putting the file name
        // straight after the folder.
        gReportsFolder = reports.path() + QLatin1Char('/');
        prompts().clear();
    }
    void TearDown() override { db().useForOdbc(); }

    // The program runs as a login that may not use the catalogue window: a
    // login of the program without a user row.
    void runAsReader() {
        static QString login;
        // A database login outlasts the test that made it, so it is created at the first call and
        // reused. The password given here and the one set below must stay the same.
        if (login.isEmpty())
            login = db().createLogin(QStringLiteral("reader"), QStringLiteral("Reader-pw-1"), false);
        OdbcConnectionInfo.LoginName = login;
        OdbcConnectionInfo.Password = QStringLiteral("Reader-pw-1");
    }

    QString local(const QString& file) const { return gReportsFolder + file; }

    // Each test has its own fixture object, so the folder is new every time and is removed with
    // its contents when the fixture is destroyed.
    QTemporaryDir reports;
};

// ---- the local copy ----

enum class Copy { None, StoredDateAndSize, OneSecondNewer, OneSecondOlder, OneByteLonger, OneByteShorter };

// One state of the local copy before the call. With replaced true the copy must end up with the
// stored bytes, otherwise it must keep its own.
struct SyncCase {
    std::string name;
    Copy copy;
    bool replaced;
};

// GoogleTest finds this by the type of its argument and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const SyncCase& c, std::ostream* os) { *os << c.name; }

class LocalCopy : public Catalogue, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(LocalCopy, IsKeptOnlyWithTheStoredDateAndSize) {
    const SyncCase& c = GetParam();
    const QByteArray stored = templateBytes(64, 3);
    putRow(kSummary, stored);
    const QString path = local(kSummary);
    const QDateTime edited = stamp(kEditDate);
    // The copies' bytes differ from the stored ones, so that a kept copy
    // shows: the contents are never compared.
    switch (c.copy) {
    case Copy::None: break;
    // Date and length both match the row, 64 bytes at 02:05:09 PM, so the x bytes must survive
    // although they are not the stored ones.
    case Copy::StoredDateAndSize: putFile(path, QByteArray(64, 'x'), edited); break;
    // A copy newer than the row is replaced just like an older one. The date has to be equal, so a
    // check for "at least as new" would fail this case.
    case Copy::OneSecondNewer: putFile(path, QByteArray(64, 'x'), edited.addSecs(1)); break;
    case Copy::OneSecondOlder: putFile(path, QByteArray(64, 'x'), edited.addSecs(-1)); break;
    // The date matches here and the length is 65 against the stored 64, which shows that the date
    // alone does not make a copy current. The next case does the same from below with 63.
    case Copy::OneByteLonger: putFile(path, QByteArray(65, 'x'), edited); break;
    case Copy::OneByteShorter: putFile(path, QByteArray(63, 'x'), edited); break;
    }

    EXPECT_TRUE(SyncReportFile(kSummary, gReportsFolder)) << test::ShownMessages();
    EXPECT_EQ(contents(path), c.replaced ? stored : QByteArray(64, 'x'));
    // This holds for a rewritten copy too. Were it left with the time of writing, the following
    // call would find the dates apart and write the file again.
    EXPECT_EQ(modified(path), edited) << "the copy carries the stored edit date";
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(
    Copies, LocalCopy,
    ::testing::Values(SyncCase{"CurrentCopyKept", Copy::StoredDateAndSize, false},
                      SyncCase{"OneSecondNewerReplaced", Copy::OneSecondNewer, true},
                      SyncCase{"OneSecondOlderReplaced", Copy::OneSecondOlder, true},
                      SyncCase{"OneByteLongerReplaced", Copy::OneByteLonger, true},
                      SyncCase{"OneByteShorterReplaced", Copy::OneByteShorter, true},
                      SyncCase{"MissingCopyWritten", Copy::None, true}),
    tandrel::test::CaseName());

// One request that must leave no file behind, with the single message the user gets for it.
struct RefusalCase {
    std::string name;
    QString file;
    QString folder;  // under the reports folder; empty: the reports folder itself
    QString shown;   // the message, "%1" standing for the path written
    QString title;
    MsgIcon icon;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class NoCopy : public Catalogue, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NoCopy, IsMadeAndTheUserIsTold) {
    const RefusalCase& c = GetParam();
    putRow(kSummary, templateBytes(64, 3));
    const QString folder = gReportsFolder + c.folder;
    EXPECT_FALSE(SyncReportFile(c.file, folder));
    ASSERT_EQ(prompts().recorded().size(), 1) << test::ShownMessages();
    const PromptRecord& shown = prompts().recorded().first();
    // The path is filled in only where the text has a marker, as arg on a text without one just
    // prints a warning.
    const QString expected = c.shown.contains(QLatin1String("%1")) ? c.shown.arg(folder + kSummary) : c.shown;
    // Only the beginning is compared, so a message may go on after the expected text.
    EXPECT_TRUE(shown.text.startsWith(expected)) << shown.text.toStdString();
    EXPECT_EQ(shown.title, c.title);
    EXPECT_EQ(shown.icon, c.icon);
    // The folder must be empty afterwards, so a refused call may not leave an empty or
    // half-written file either.
    EXPECT_EQ(QDir(reports.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    // Looks in the parent of the temporary folder, which is where a name beginning with "../"
    // would have put the copy.
    EXPECT_FALSE(QFile::exists(QFileInfo(reports.path()).dir().filePath(kSummary))) << "nothing beside the folder";
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, NoCopy,
    ::testing::Values(
        RefusalCase{"NameWithAFolderRefused", QStringLiteral("../Work Order Summary.rpt"), {},
                    QStringLiteral("\"../Work Order Summary.rpt\" is not the name of a report file."),
                    QStringLiteral("Tandrel32"), MsgIcon::Information},
        RefusalCase{"NameNotInTheCatalogue", QStringLiteral("Work Order Summary2.rpt"), {},
                    QStringLiteral("Work Order Summary2.rpt does not exist in database."), kProgramTitle, MsgIcon::None},
        RefusalCase{"FolderThatCannotBeWritten", kSummary, QStringLiteral("no such folder/"),
                    QStringLiteral("Cannot write the file %1"), kProgramTitle, MsgIcon::Information}),
    tandrel::test::CaseName());

TEST_F(Catalogue, TwoUsersCopiesStayApart) {
    const QByteArray stored = templateBytes(64, 3);
    putRow(kSummary, stored);
    // Both users' folders lie below one reports folder, and each call is given the folder to work
    // in, without regard to gReportsFolder.
    const QString first = reports.path() + QStringLiteral("/Users/clerk1/reports/");
    const QString second = reports.path() + QStringLiteral("/Users/tech2/reports/");
    ASSERT_TRUE(QDir().mkpath(first) && QDir().mkpath(second));

    ASSERT_TRUE(SyncReportFile(kSummary, first));
    // The first call wrote into its own folder only.
    EXPECT_FALSE(QFile::exists(second + kSummary));
    // The first user's copy, edited in place (same date and length), is that
    // user's alone: the second user's copy is made from the catalogue.
    putFile(first + kSummary, QByteArray(64, 'e'), stamp(kEditDate));
    // Ten bytes against the stored 64 force a rewrite of the second copy. If it were taken from
    // the first user's folder it would hold the e bytes, and if the first copy were refreshed as
    // well, those would be gone.
    putFile(second + kSummary, QByteArray(10, 'x'), stamp(kEditDate));
    ASSERT_TRUE(SyncReportFile(kSummary, second));
    EXPECT_EQ(contents(second + kSummary), stored);
    EXPECT_EQ(contents(first + kSummary), QByteArray(64, 'e'));
}

TEST_F(Catalogue, AStoredEditDateThatIsNoDateRewritesTheCopy) {
    const QByteArray stored = templateBytes(64, 3);
    // The last argument makes the row's editdate NULL. The copy below has the right length, but
    // there is no stored date it could equal, so it has to be written again.
    putRow(kSummary, stored, {}, {});
    putFile(local(kSummary), QByteArray(64, 'x'), stamp(kEditDate));
    EXPECT_TRUE(SyncReportFile(kSummary, gReportsFolder)) << test::ShownMessages();
    EXPECT_EQ(contents(local(kSummary)), stored);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

TEST_F(Catalogue, ATextTemplateIsStoredAsBytesOnceByAnyUser) {
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report version=\"1\"><title>Bühl's list</title></report>\n");
    // The row starts with a text only: no bytes, size 0 and no edit date. All three must be filled
    // in by the first call.
    putRow(QStringLiteral("pmsdue.rpt"), {}, text, {});
    // Only the program's own connection changes to the reader. The db() helpers keep working as
    // the superuser, so rowOf can still check the result.
    runAsReader();
    const QString path = local(QStringLiteral("pmsdue.rpt"));
    putFile(path, QByteArray("an old copy"), stamp(kEditDate));

    ASSERT_TRUE(SyncReportFile(QStringLiteral("pmsdue.rpt"), gReportsFolder)) << test::ShownMessages();
    EXPECT_EQ(contents(path), text.toUtf8());
    // The size counts UTF-8 bytes, not characters: the ü takes two, so it is one more than the
    // length of the text. The final t says that the text column is NULL once the bytes are stored.
    EXPECT_EQ(rowOf(QStringLiteral("pmsdue.rpt"), QStringLiteral("encode(templateimage, 'hex'), size, template IS NULL")),
              QStringLiteral("%1|%2|t").arg(QString::fromLatin1(text.toUtf8().toHex())).arg(text.toUtf8().size()));
    // The row had no date before, so the conversion must have stored one and given the same one to
    // the file. The format spells it as GetFileDateTime does.
    EXPECT_EQ(rowOf(QStringLiteral("pmsdue.rpt"), QStringLiteral("to_char(editdate, 'MM/DD/YYYY HH12:MI:SS AM')")),
              GetFileDateTime(path))
        << "the copy is dated as stored";
    // The row names the reader, who may not use the catalogue window: the conversion ran under
    // that login and not under a more powerful one.
    EXPECT_EQ(rowOf(QStringLiteral("pmsdue.rpt"), QStringLiteral("lastupdateuser")), OdbcConnectionInfo.LoginName);

    // Converted once: the next call finds the copy current.
    const QString token = rowOf(QStringLiteral("pmsdue.rpt"), QStringLiteral("lastupdatedate"));
    ASSERT_TRUE(SyncReportFile(QStringLiteral("pmsdue.rpt"), gReportsFolder));
    // A write to the row changes lastupdatedate, so an equal token shows that the second call left
    // the row alone.
    EXPECT_EQ(rowOf(QStringLiteral("pmsdue.rpt"), QStringLiteral("lastupdatedate")), token);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
}

TEST_F(Catalogue, TenBytesOrFewerAreNeverWrittenAsATemplate) {
    // No text to fall back on: nothing is written, the file that stands in
    // the folder stays, and the user is told.
    putRow(QStringLiteral("stub.rpt"), QByteArray::fromHex("0102030405"));
    // The user's own file has another length than the row's five bytes, so it is not current, yet
    // it may not be overwritten or removed when there is nothing to replace it with.
    putFile(local(QStringLiteral("stub.rpt")), QByteArray("the user's own file"), stamp(kEditDate));
    EXPECT_FALSE(SyncReportFile(QStringLiteral("stub.rpt"), gReportsFolder));
    EXPECT_EQ(test::MessageTexts(), QStringList{QStringLiteral("stub.rpt has no template stored in the database.")});
    EXPECT_EQ(contents(local(QStringLiteral("stub.rpt"))), QByteArray("the user's own file"));

    // A text the catalogue refuses to keep as bytes: the copy is the text.
    prompts().clear();
    // The text is four bytes long, under the limit for stored templates. The row therefore keeps
    // its two bytes, as checked below, while the local copy is still written from the text.
    putRow(QStringLiteral("tiny.rpt"), QByteArray::fromHex("0102"), QStringLiteral("<r/>"));
    EXPECT_TRUE(SyncReportFile(QStringLiteral("tiny.rpt"), gReportsFolder)) << test::ShownMessages();
    EXPECT_EQ(contents(local(QStringLiteral("tiny.rpt"))), QByteArray("<r/>"));
    EXPECT_EQ(rowOf(QStringLiteral("tiny.rpt"), QStringLiteral("encode(templateimage, 'hex')")), QStringLiteral("0102"));
}

// ---- file times ----

TEST_F(Catalogue, OnlyTheLastModifiedTimeIsSetAndOnlyFromADate) {
    const QString path = local(QStringLiteral("dated.rpt"));
    putFile(path, QByteArray("contents"), stamp(QStringLiteral("01/02/2020 03:04:05 AM")));
    // The last access, set apart, stays as it was.
    struct timespec times[2] = {{1000000000, 0}, {0, UTIME_OMIT}};
    // The first entry sets the last access to 1000000000 seconds, and UTIME_OMIT leaves the
    // modification time as putFile set it.
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);

    EXPECT_TRUE(SetFileDateTime(path, kEditDate));
    EXPECT_EQ(GetFileDateTime(path), kEditDate);
    struct stat st;
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // File times are commonly set in pairs, so a call that wrote both would show up here as a
    // changed access time.
    EXPECT_EQ(st.st_atim.tv_sec, 1000000000);

    // An empty text, a day-first date, a year-first date and a 30th of February. Each must be
    // refused and leave the file's date as it was, not set it to some default.
    for (const char* notADate : {"", "15.03.2004 14:05:09", "2004-03-15 14:05:09", "02/30/2004 01:00:00 AM"}) {
        EXPECT_FALSE(SetFileDateTime(path, QLatin1String(notADate))) << notADate;
        EXPECT_EQ(GetFileDateTime(path), kEditDate) << notADate;
    }
    // The text "contents" has eight bytes. A missing file also has a length, 0, so a length of 0
    // does not tell a missing file from an empty one, whereas its date is an empty text.
    EXPECT_EQ(GetFileLength(path), 8);
    EXPECT_EQ(GetFileLength(local(QStringLiteral("missing.rpt"))), 0);
    EXPECT_EQ(GetFileDateTime(local(QStringLiteral("missing.rpt"))), QString());
}

// ---- the catalogue round trip ----

TEST_F(Catalogue, ATemplateIsStoredChangedReadBackAndDeleted) {
    QTemporaryDir elsewhere;
    // The source lies outside gReportsFolder, so Add has to read it through OriginalLocation.
    const QString source = elsewhere.filePath(QStringLiteral("Asset Tags.rpt"));
    // At 300 bytes the template holds every byte value, so a byte altered on the way to the
    // database or back would show.
    const QByteArray first = templateBytes(300, 1);
    putFile(source, first, stamp(QStringLiteral("06/07/2023 03:12:48 PM")));

    clsReport added;
    added.Filename = QStringLiteral("Asset Tags.rpt");
    added.CategoryID = 1;
    added.Description = QStringLiteral("Tags for the nurses' station");
    added.OriginalLocation = source;
    added.System = true;
    ASSERT_TRUE(added.Add());

    clsReport r;
    r.Filename = QStringLiteral("ASSET TAGS.RPT");  // letter case aside
    ASSERT_TRUE(r.LoadByFilename());
    EXPECT_EQ(r.Buffer(), first);
    // The loaded record takes the spelling of the row and drops the one it was searched with.
    EXPECT_EQ(r.Filename, QStringLiteral("Asset Tags.rpt"));
    EXPECT_EQ(r.Description, QStringLiteral("Tags for the nurses' station"));
    EXPECT_EQ(r.CategoryID, 1);
    EXPECT_TRUE(r.System);
    EXPECT_FALSE(r.ShowOnQRT);
    // Neither the size nor the edit date was set on the added record: Add took both from the
    // source file.
    EXPECT_EQ(r.Size, 300);
    EXPECT_EQ(r.EditDate, QStringLiteral("06/07/2023 03:12:48 PM"));
    EXPECT_EQ(r.LastUpdateUser, OdbcConnectionInfo.LoginName);
    EXPECT_EQ(r.Template, QString());

    // The fields change; the stored template stays.
    r.Description = QStringLiteral("Asset tags");
    r.CategoryID = 2;
    r.ShowOnQRT = true;
    const QString before = r.LastUpdateDate;
    ASSERT_TRUE(r.Save()) << test::ShownMessages();
    // Save brings the new token into the record. Without it the next Save of the same object would
    // be refused as stale.
    EXPECT_NE(r.LastUpdateDate, before);
    clsReport byId;
    byId.ID = r.ID;
    ASSERT_TRUE(byId.Load());
    EXPECT_EQ(byId.Description, QStringLiteral("Asset tags"));
    EXPECT_EQ(byId.CategoryID, 2);
    EXPECT_TRUE(byId.ShowOnQRT);
    EXPECT_EQ(byId.LastUpdateDate, r.LastUpdateDate);
    // Loading by ID leaves the buffer empty, while LoadByFilename fills it. Code that needs the
    // template must use the latter.
    EXPECT_TRUE(byId.Buffer().isEmpty()) << "Load reads no template";
    // Saving the fields alone must not empty the stored template or its size.
    EXPECT_EQ(rowOf(r.Filename, QStringLiteral("encode(templateimage, 'hex'), size")),
              QString::fromLatin1(first.toHex()) + QStringLiteral("|300"));

    // Checked out and edited in the local copy: the edited bytes are stored
    // with their date, and another user's copy of the old template is
    // replaced by them.
    QTemporaryDir otherUser;
    // Makes the other user's copy from the 300-byte template, so that there is an outdated one to
    // replace later.
    ASSERT_TRUE(SyncReportFile(r.Filename, otherUser.path() + QLatin1Char('/')));
    r.CheckedOut = 1;
    // The test has put no copy into gReportsFolder yet, so this stores the check-out by itself.
    // The edited file follows and is picked up by the next Save.
    ASSERT_TRUE(r.Save()) << test::ShownMessages();
    const QByteArray edited = templateBytes(400, 2);
    putFile(local(r.Filename), edited, stamp(QStringLiteral("07/01/2023 09:00:00 AM")));
    ASSERT_TRUE(r.Save()) << test::ShownMessages();
    clsReport reread;
    reread.Filename = r.Filename;
    ASSERT_TRUE(reread.LoadByFilename());
    EXPECT_EQ(reread.Buffer(), edited);
    EXPECT_EQ(reread.Size, 400);
    EXPECT_EQ(reread.EditDate, QStringLiteral("07/01/2023 09:00:00 AM"));
    EXPECT_EQ(reread.CheckedOut, 1);
    // The other copy has 300 bytes dated June 7 against 400 bytes dated July 1 in the row, so both
    // date and length call for a new one.
    ASSERT_TRUE(SyncReportFile(r.Filename, otherUser.path() + QLatin1Char('/')));
    EXPECT_EQ(contents(otherUser.filePath(r.Filename)), edited);

    // The transfer takes names and descriptions as long as the catalogue's.
    const QString longName = QString(251, QLatin1Char('n')) + QStringLiteral(".rpt");
    // The name above has 251 letters and four for the extension, 255 in all, as many as the
    // description below.
    const QByteArray third = templateBytes(50, 9);
    reread.Filename = longName;
    reread.Description = QString(255, QLatin1Char('d'));
    reread.CheckedOut = 0;
    reread.setBuffer(third);
    // Given with a one-digit month, day and hour on purpose: it must come back as 08/02/2023
    // 04:05:06 PM.
    reread.EditDate = QStringLiteral("8/2/2023 4:05:06 PM");
    // The transfer sends the buffer under the record's ID, so the same row gets a new name. The
    // size read back is the buffer's 50 and not the 400 loaded before.
    ASSERT_TRUE(reread.Transfer_Report());
    clsReport renamed;
    renamed.Filename = longName;
    ASSERT_TRUE(renamed.LoadByFilename());
    EXPECT_EQ(renamed.Description, QString(255, QLatin1Char('d')));
    EXPECT_EQ(renamed.Buffer(), third);
    EXPECT_EQ(renamed.Size, 50);
    EXPECT_EQ(renamed.EditDate, QStringLiteral("08/02/2023 04:05:06 PM"));
    EXPECT_EQ(renamed.CheckedOut, 0);

    // Deleted, with its link to a screen.
    db().exec(QStringLiteral("INSERT INTO linkedreport (reportid, formname) VALUES (%1, 'EQUIPMENT')").arg(renamed.ID));
    ASSERT_TRUE(renamed.Delete());
    clsReport gone;
    gone.Filename = longName;
    EXPECT_FALSE(gone.LoadByFilename());
    // The row in linkedreport must go with the report, or it would point to an ID that no longer
    // exists.
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM linkedreport")).value(0), QStringLiteral("0"));
    EXPECT_FALSE(renamed.Save()) << "a deleted record is no longer written";
}

TEST_F(Catalogue, AStaleTokenIsRefused) {
    putRow(kSummary, templateBytes(64, 3));
    clsReport mine, theirs;
    mine.Filename = theirs.Filename = kSummary;
    ASSERT_TRUE(mine.LoadByFilename());
    // Both records now hold the same token. The Save of theirs gives the row a new one, which
    // leaves mine with a token that matches nothing.
    ASSERT_TRUE(theirs.LoadByFilename());
    theirs.Description = QStringLiteral("Changed meanwhile");
    ASSERT_TRUE(theirs.Save());

    mine.Description = QStringLiteral("Mine");
    EXPECT_FALSE(mine.Save());
    // Counted before the transfer and the deletion are tried, so that this is the message of the
    // refused Save alone.
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Database Message"));
    EXPECT_TRUE(prompts().recorded().first().text.contains(QLatin1String("changed by another user")))
        << test::ShownMessages();
    // Eighty bytes are well over the least length, so the transfer can only be refused for its
    // token.
    mine.setBuffer(templateBytes(80, 4));
    EXPECT_FALSE(mine.Transfer_Report());
    EXPECT_FALSE(mine.Delete());
    EXPECT_EQ(rowOf(kSummary, QStringLiteral("description, size")), QStringLiteral("Changed meanwhile|64"));
}

TEST_F(Catalogue, TenBytesOrFewerAreNeverStoredAsATemplate) {
    QTemporaryDir elsewhere;
    // The limit is tested at both ends: an empty file and one of exactly ten bytes.
    for (int length : {0, 10}) {
        const QString file = elsewhere.filePath(QStringLiteral("short%1.rpt").arg(length));
        putFile(file, templateBytes(length, 5), stamp(kEditDate));
        clsReport r;
        r.Filename = QFileInfo(file).fileName();
        r.CategoryID = 1;
        r.OriginalLocation = file;
        try {
            r.Add();
            // Reached only when Add returns. Add reports a refusal by throwing, unlike Save,
            // Transfer_Report and Delete, which return false.
            ADD_FAILURE() << length << " bytes stored as a template";
        } catch (const TandrelError& e) {
            EXPECT_TRUE(e.description().contains(QLatin1String("more than 10"))) << e.description().toStdString();
        }
    }
    EXPECT_EQ(db().query(QStringLiteral("SELECT count(*) FROM report")).value(0), QStringLiteral("0"));

    const QByteArray stored = templateBytes(11, 6);  // the least a template holds
    putRow(kSummary, stored);
    clsReport r;
    r.Filename = kSummary;
    ASSERT_TRUE(r.LoadByFilename());
    // One byte less than the row already holds and exactly the largest length that is refused.
    r.setBuffer(templateBytes(10, 7));
    EXPECT_FALSE(r.Transfer_Report());
    // Loaded again so that the Save below starts from the row's own template and not from the
    // refused buffer.
    ASSERT_TRUE(r.LoadByFilename());
    r.CheckedOut = 1;
    putFile(local(kSummary), templateBytes(10, 8), stamp(QStringLiteral("01/01/2024 10:00:00 AM")));
    // The limit also covers the edited copy that Save reads for a checked-out report, so a
    // truncated local file cannot replace the stored template.
    EXPECT_FALSE(r.Save());
    EXPECT_EQ(rowOf(kSummary, QStringLiteral("encode(templateimage, 'hex'), size")),
              QString::fromLatin1(stored.toHex()) + QStringLiteral("|11"));
}

TEST_F(Catalogue, OnlyTheCatalogueWindowsUsersChangeTheCatalogue) {
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath(QStringLiteral("new.rpt"));
    putFile(source, templateBytes(40, 1), stamp(kEditDate));
    putRow(kSummary, templateBytes(64, 3));
    runAsReader();

    clsReport added;
    added.Filename = QStringLiteral("new.rpt");
    added.CategoryID = 1;
    added.OriginalLocation = source;
    // The source file has 40 bytes and the category exists, so the login is what stops this.
    EXPECT_THROW(added.Add(), TandrelError);
    clsReport r;
    r.Filename = kSummary;
    ASSERT_TRUE(r.LoadByFilename()) << "anybody reads the catalogue";
    r.Description = QStringLiteral("Renamed by a reader");
    EXPECT_FALSE(r.Save());
    EXPECT_TRUE(test::MessageTexts().value(0).contains(QLatin1String("not allowed access"))) << test::ShownMessages();
    r.setBuffer(templateBytes(80, 4));
    EXPECT_FALSE(r.Transfer_Report()) << "a row with a template of its own keeps it";
    EXPECT_FALSE(r.Delete());
    // A row that keeps its template as text takes only that text as bytes.
    putRow(QStringLiteral("legacy.rpt"), QByteArray::fromHex("01"), QStringLiteral("<report>the stored text</report>"));
    // The single stored byte does not count as a template, so this row is one that any user may
    // still convert from its text.
    clsReport legacy;
    legacy.Filename = QStringLiteral("legacy.rpt");
    ASSERT_TRUE(legacy.LoadByFilename());
    legacy.setBuffer(QByteArray("<report>anything a reader likes</report>"));
    // The conversion open to everyone must not become a way to store other contents: the bytes
    // sent differ from the row's text and are refused, and the row keeps its one byte.
    EXPECT_FALSE(legacy.Transfer_Report());
    EXPECT_EQ(rowOf(QStringLiteral("legacy.rpt"), QStringLiteral("encode(templateimage, 'hex')")), QStringLiteral("01"));
    EXPECT_EQ(db().query(QStringLiteral("SELECT filename || '|' || description || '|' || size FROM report "
                                        "WHERE filename = '%1'").arg(kSummary)),
              QStringList{kSummary + QStringLiteral("|Stored for the test|64")});
}

TEST_F(Catalogue, NothingIsWrittenBeforeTheRecordIsLoaded) {
    clsReport r;
    // The ID and the name match a real row and the buffer is long enough. The only thing lacking
    // is a load, and so a token.
    r.ID = putRow(kSummary, templateBytes(64, 3));
    r.Filename = kSummary;
    r.setBuffer(templateBytes(80, 4));
    const QStringList sent = test::LoggedTexts([&] {
        EXPECT_FALSE(r.Save());
        EXPECT_FALSE(r.Transfer_Report());
        EXPECT_FALSE(r.Delete());
    });
    // An empty log means that the record itself refuses the three calls and nothing reaches the
    // server.
    EXPECT_EQ(sent, QStringList());
    EXPECT_EQ(rowOf(kSummary, QStringLiteral("size")), QStringLiteral("64"));

    clsReport missing;
    missing.ID = 999999;
    missing.Description = QStringLiteral("as it was");
    EXPECT_FALSE(missing.Load());
    // A failed Load leaves the fields as they were instead of clearing them.
    EXPECT_EQ(missing.Description, QStringLiteral("as it was"));
}

// ---- the call texts ----

TEST(ReportCallTexts, AreSpelledAsTheCatalogueReadsThem) {
    clsReport r;
    r.ID = 12;
    r.Filename = QStringLiteral("Work Order Summary.rpt");
    r.CategoryID = 3;
    r.Description = QStringLiteral("Work order summary");
    // EditDate is brought into the padded form, 03/15/2004 02:05:09 PM, while LastUpdateDate goes
    // out exactly as it was read, since it serves as the token to be compared.
    r.EditDate = QStringLiteral("3/15/2004 2:05:09 PM");
    r.Size = 48128;
    r.ShowOnQRT = true;
    r.LastUpdateDate = QStringLiteral("3/20/2004 9:12:44 AM");
    r.LastUpdateUser = QStringLiteral("clerk1");
    EXPECT_EQ(QStringLiteral("exec updReport ") + r.ReportParams(),
              QStringLiteral("exec updReport @ID= 12, @Filename= 'Work Order Summary.rpt', @CategoryID= 3, "
                             "@Description= 'Work order summary', @Template= '', @CheckedOut= 0, "
                             "@EditDate= '03/15/2004 02:05:09 PM', @Size= 48128, @system= 0, @ShowOnQRT= 1, "
                             "@LastUpdateDate= '3/20/2004 9:12:44 AM', @LastUpdateUser= 'clerk1'"));

    r.Filename = QStringLiteral("Nurses' tags.rpt");
    // An empty description becomes Null, whereas the empty template above became an empty text in
    // quotes. An empty edit date is Null as well.
    r.Description.clear();
    // The spaces at both ends must survive, and the quote is doubled, as it is in the file name.
    r.Template = QStringLiteral(" it's kept ");
    r.EditDate.clear();
    r.System = true;
    EXPECT_EQ(r.ReportParams(),
              QStringLiteral("@ID= 12, @Filename= 'Nurses'' tags.rpt', @CategoryID= 3, @Description= Null, "
                             "@Template= ' it''s kept ', @CheckedOut= 0, @EditDate= Null, @Size= 48128, @system= 1, "
                             "@ShowOnQRT= 1, @LastUpdateDate= '3/20/2004 9:12:44 AM', @LastUpdateUser= 'clerk1'"));
    // The bytes include a zero and 27, the code of a quote. As hexadecimal digits neither needs
    // any escaping.
    EXPECT_EQ(TemplateBytesLiteral(QByteArray::fromHex("00ff3c27")), QStringLiteral("'\\x00ff3c27'"));
}

TEST(ReportCallTexts, EditDatesHaveOneFormWhateverTheLocale) {
    // A QLocale made without arguments is a copy of the current default, kept here so that it can
    // be put back.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(EditDateText(QDateTime(QDate(2004, 3, 15), QTime(14, 5, 9))), kEditDate);
    // The twelve-hour clock has no hour 0: five past midnight is 12:05 AM, and noon below is 12:00
    // PM.
    EXPECT_EQ(EditDateText(QDateTime(QDate(2004, 3, 15), QTime(0, 5, 9))), QStringLiteral("03/15/2004 12:05:09 AM"));
    EXPECT_EQ(EditDateText(QDateTime(QDate(2004, 3, 15), QTime(12, 0, 0))), QStringLiteral("03/15/2004 12:00:00 PM"));
    // The default locale belongs to the whole process, so the German one must not remain for later
    // tests.
    QLocale::setDefault(previous);
    // Reading is more lenient than writing: single digits and a small "pm" are accepted. The month
    // comes first, so this is the fifth of March.
    EXPECT_EQ(EditDateValue(QStringLiteral("3/5/2004 2:05:09 pm")), QDateTime(QDate(2004, 3, 5), QTime(14, 5, 9)));
    // Besides the other notations these are a month 13, the hours 00 and 14, which do not exist
    // with AM or PM, and a time without seconds.
    for (const char* refused : {"15.03.2004 14:05:09", "2004-03-15 14:05:09", "13/01/2004 01:00:00 AM",
                                "03/15/2004 00:05:09 AM", "03/15/2004 14:05:09", "03/15/2004 02:05 PM"})
        EXPECT_FALSE(EditDateValue(QLatin1String(refused))) << refused;
}

TEST_F(Catalogue, AnEditedTemplateRefusedOnceIsSentAgainByTheNextSave) {
    putRow(kSummary, templateBytes(64, 3));
    clsReport r;
    r.Filename = kSummary;
    ASSERT_TRUE(r.LoadByFilename());
    r.CheckedOut = 1;
    const QByteArray edited = templateBytes(400, 9);
    putFile(local(kSummary), edited, stamp(QStringLiteral("01/01/2024 10:00:00 AM")));
    r.CategoryID = 99; // no such category: refused
    // The refused call already had the edited file in hand. It must not be noted as sent, or the
    // next Save would store the fields and leave the old 64 bytes in place.
    EXPECT_FALSE(r.Save());
    r.CategoryID = 1;
    // The local file has not been touched since, so its 400 bytes go now only because the first
    // attempt did not count.
    ASSERT_TRUE(r.Save()) << test::ShownMessages();
    EXPECT_EQ(rowOf(kSummary, QStringLiteral("size")), QStringLiteral("400"));
    EXPECT_EQ(rowOf(kSummary, QStringLiteral("encode(templateimage, 'hex')")), QString::fromLatin1(edited.toHex()));
}

TEST_F(Catalogue, ASaveSendsItsCallText) {
    putRow(kSummary, templateBytes(64, 3));
    clsReport r;
    r.Filename = kSummary;
    ASSERT_TRUE(r.LoadByFilename());
    r.CheckedOut = 1;
    const QByteArray edited = templateBytes(20, 1);
    putFile(local(kSummary), edited, stamp(QStringLiteral("01/01/2024 10:00:00 AM")));
    // Read before the Save, which replaces it in the record. The call text must carry the old one.
    const QString token = r.LastUpdateDate;
    // An assertion inside the lambda leaves only the lambda, so the number of texts is checked
    // separately below.
    const QStringList sent = test::LoggedTexts([&] { ASSERT_TRUE(r.Save()) << test::ShownMessages(); });
    ASSERT_EQ(sent.size(), 1);
    // The ID is filled in first and the other two markers together. The size and the date are
    // those of the edited file, not the 64 bytes loaded, and the user is still the one read from
    // the row.
    EXPECT_EQ(sent.first(),
              QStringLiteral("exec updReport @ID= %1, @Filename= 'Work Order Summary.rpt', @CategoryID= 1, "
                             "@Description= 'Stored for the test', @Template= '\\x%2', @CheckedOut= 1, "
                             "@EditDate= '01/01/2024 10:00:00 AM', @Size= 20, @system= 0, @ShowOnQRT= 0, "
                             "@LastUpdateDate= '%3', @LastUpdateUser= 'dbo'")
                  .arg(r.ID)
                  .arg(QString::fromLatin1(edited.toHex()), token))
        << "the edited bytes go in hexadecimal, never as text";
}

// ---- the file component ----

TEST(ByteFiles, ComeBackByteForByteAndSayWhyTheyCannot) {
    QTemporaryDir dir;
    ByteFileHelper files;
    // Longer than 65536 bytes, so the contents do not fit into one 64 KiB block.
    const QByteArray bytes = templateBytes(70000, 11);
    const QString path = dir.filePath(QStringLiteral("copy.rpt"));
    ASSERT_TRUE(files.BytesToFile(path, bytes));
    QByteArray back;
    ASSERT_TRUE(files.ReadFileToBytes(path, back));
    EXPECT_EQ(back, bytes);
    ASSERT_TRUE(files.TextToFile(path, QStringLiteral("Bühl")));
    // The text replaces the 70000 bytes at the same path. Its five bytes in UTF-8 must be all that
    // is left, so the file has to be cut and not just overwritten at the start.
    EXPECT_EQ(contents(path), QStringLiteral("Bühl").toUtf8());

    EXPECT_FALSE(files.ReadFileToBytes(dir.filePath(QStringLiteral("missing.rpt")), back));
    // The error text names the path, which lets a caller show it without adding the file itself.
    EXPECT_TRUE(files.ErrorText().contains(dir.filePath(QStringLiteral("missing.rpt")))) << files.ErrorText().toStdString();
    EXPECT_FALSE(files.BytesToFile(dir.filePath(QStringLiteral("no folder/x.rpt")), bytes));
    EXPECT_FALSE(files.ReadFileToBytes(dir.path(), back)) << "a folder is no file";
}

// ---- printing without a preview ----

const char* const kPlainTemplate = R"xml(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" savedData="false">
  <title>Plain</title>
  <page paper="letter" orientation="portrait"/>
  <reportHeader height="400">
    <special x="0" y="0" width="8000" height="300" kind="title"/>
  </reportHeader>
</report>
)xml";

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // If the tool cannot be started or takes longer than 20 seconds, the text comes back empty or
    // incomplete and the comparison that uses it fails.
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(Catalogue, AReportIsPrintedOnTheCurrentOrTheNamedPrinter) {
    // Declared first, so the private print server is there for every printer call below and ends
    // with the test.
    test::PrivateCups cups;
    ASSERT_EQ(cups.error(), QString());
    ASSERT_EQ(cups.addQueue(QStringLiteral("Ward3Laser")), QString());
    // The marker texts show whether a failed call writes to its arguments. It must leave all three
    // alone.
    QString device = QStringLiteral("kept"), driver = QStringLiteral("kept"), port = QStringLiteral("kept");
    EXPECT_FALSE(ReadDefaultPrinter(device, driver, port)) << "no default printer yet";
    EXPECT_EQ(device + driver + port, QStringLiteral("keptkeptkept"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QStringLiteral("Ward3Laser")}), 0);
    ASSERT_TRUE(ReadDefaultPrinter(device, driver, port));
    EXPECT_EQ(device, QStringLiteral("Ward3Laser"));

    putFile(local(QStringLiteral("plain.rpt")), QByteArray(kPlainTemplate), stamp(kEditDate));
    // This setting makes the print call look up the current printer, so it has to be written
    // before RunCrystalReport.
    WriteIni(QStringLiteral("Printer Configuration"), QStringLiteral("Find Active Printer"), QStringLiteral("1"),
             ProgramFile(QStringLiteral("Tandrel32.ini")));
    bool current = true;
    // Emptied so that the name found afterwards can only have come from the lookup inside the
    // print call.
    device.clear(), driver.clear(), port.clear();
    RunCrystalReport(QStringLiteral("plain.rpt"), QStringLiteral("Printed from the catalogue"), QString(), {}, current,
                     driver, device, port);
    EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(device, QStringLiteral("Ward3Laser")) << "the current printer is read where the installation asks";
    QStringList jobs = cups.jobs(1);
    ASSERT_EQ(jobs.size(), 1);
    // The template's own title is "Plain". Finding the other text shows that the title handed to
    // the call is the one printed.
    EXPECT_TRUE(pdfText(jobs.first()).contains(QLatin1String("Printed from the catalogue")));

    // Nothing is printed when the printer, the file or its name is refused.
    struct Refused {
        const char* file;
        const char* device;
        const char* shown;
    };
    // Each case has one thing wrong and the rest in order, so the message shows which check
    // refused it: the queue, the missing file, or a name with a folder in it.
    for (const Refused& c : {Refused{"plain.rpt", "NoSuchQueue", "The printer NoSuchQueue is not installed."},
                             Refused{"gone.rpt", "Ward3Laser", "File does not exist."},
                             Refused{"../plain.rpt", "Ward3Laser", "\"../plain.rpt\" is not the name of a report file."}}) {
        prompts().clear();
        // With false the printer named in device is used instead of the current one.
        bool named = false;
        device = QLatin1String(c.device);
        RunCrystalReport(QLatin1String(c.file), QStringLiteral("Refused"), QString(), {}, named, driver, device, port);
        ASSERT_EQ(prompts().recorded().size(), 1) << c.file;
        EXPECT_EQ(prompts().recorded().first().text, QLatin1String(c.shown));
        EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Tandrel32"));
    }
    // Asks for two jobs and still finds one, the first report, so none of the refused calls sent
    // anything to a printer.
    EXPECT_EQ(cups.jobs(2, 1500).size(), 1);
}

} // namespace
