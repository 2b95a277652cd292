// The class code documents store against the real database: binary contents
// with NUL and 0xFF bytes added and loaded back byte for byte into the
// per-user files folder (replacing what stood there), the call texts with
// their literals, the session's login as the last change's, a file that is
// empty, missing or beyond the size limit refused before anything is sent, a
// delete refused as stale, and stored names that are no plain file names
// never written outside the folder.

#include "FileBytes.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "equipment/clsClassCodeFile.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <utility>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
QString one(const QString& sql) { return db().query(sql).value(0); }

using test::BytesOf;
using test::WriteBytes;

// Every byte value, NUL and 0xFF at both ends of each round.
QByteArray everyByte() {
    QByteArray bytes;
    for (int round = 0; round < 3; ++round) {
        bytes.append('\0');
        for (int b = 255; b >= 0; --b)
            bytes.append(char(b));
        bytes.append(char(0xFF));
    }
    return bytes;
}

QString storedHex(const QString& code, const QString& name) {
    return one(
        QStringLiteral("SELECT encode(info, 'hex') FROM classcodefile WHERE classcodeid = '%1' AND filename = '%2'")
            .arg(code, QString(name).replace(QLatin1Char('\''), QStringLiteral("''"))));
}

QString documentCount() { return one(QStringLiteral("SELECT count(*) FROM classcodefile")); }

class ClassCodeFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QStringLiteral("INSERT INTO classcode (classcodeid, description) VALUES "
                                     "('INFPUMP', 'Infusion pump'), ('AHU', 'Air handler')"));
    }
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        source = folder.filePath(QStringLiteral("chosen")) + QLatin1Char('/');
        gFilesFolder = folder.filePath(QStringLiteral("files")) + QLatin1Char('/');
        QDir().mkpath(source);
        QDir().mkpath(gFilesFolder);
        prompts().clear();
    }
    void TearDown() override { db().exec(QStringLiteral("DELETE FROM classcodefile")); }

    // A record of a file of these bytes in the chosen folder, ready to add.
    clsClassCodeFile fileOf(const QString& name, const QByteArray& bytes,
                            const QString& code = QStringLiteral("INFPUMP")) {
        WriteBytes(source + name, bytes);
        clsClassCodeFile record;
        record.ClassCodeID = code;
        record.Filename = name;
        record.FilePath = source;
        record.Description = QStringLiteral("Service manual");
        return record;
    }

    QTemporaryDir folder;
    QString source;
};

TEST_F(ClassCodeFiles, BinaryContentsRoundTripByteForByte) {
    clsClassCodeFile added = fileOf(QStringLiteral("manual.bin"), everyByte());
    ASSERT_TRUE(added.Add()) << test::ShownMessages();
    EXPECT_TRUE(added.isLoaded());
    EXPECT_FALSE(added.LastUpdateDate.isEmpty());
    EXPECT_EQ(storedHex(QStringLiteral("INFPUMP"), QStringLiteral("manual.bin")),
              QString::fromLatin1(everyByte().toHex()));

    // A file of the user's of that name in the files folder is replaced by
    // the stored bytes, on each load.
    WriteBytes(gFilesFolder + QStringLiteral("manual.bin"), "the user's own copy");
    for (int time = 0; time < 2; ++time) {
        clsClassCodeFile loaded;
        const QStringList sent = test::LoggedTexts(
            [&] { ASSERT_TRUE(loaded.Load(QStringLiteral("infpump"), QStringLiteral("MANUAL.BIN"), true)); });
        EXPECT_EQ(sent, QStringList{QStringLiteral("retClassCodeFile @classcodeid='infpump', @filename='MANUAL.BIN'")});
        EXPECT_EQ(loaded.ClassCodeID, QStringLiteral("INFPUMP"));
        EXPECT_EQ(loaded.Filename, QStringLiteral("manual.bin")) << "the stored name, as stored";
        EXPECT_EQ(loaded.Description, QStringLiteral("Service manual"));
        EXPECT_EQ(loaded.LastUpdateDate, added.LastUpdateDate);
        EXPECT_EQ(loaded.FilePath, gFilesFolder);
        EXPECT_EQ(BytesOf(gFilesFolder + QStringLiteral("manual.bin")).toHex(), everyByte().toHex());
        EXPECT_TRUE(loaded.isLoaded());
    }
}

TEST_F(ClassCodeFiles, ADocumentIsStoredUnderTheSessionsLogin) {
    clsClassCodeFile added = fileOf(QStringLiteral("checklist.txt"), "1. Inspect");
    ASSERT_TRUE(added.LastUpdateUser.isEmpty()) << "the documents dialog sends no user";
    ASSERT_TRUE(added.Add()) << test::ShownMessages();
    EXPECT_EQ(added.LastUpdateUser, OdbcConnectionInfo.LoginName);
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM classcodefile")), db().login());

    clsClassCodeFile loaded;
    ASSERT_TRUE(loaded.Load(QStringLiteral("INFPUMP"), QStringLiteral("checklist.txt")));
    EXPECT_EQ(loaded.LastUpdateUser, db().login());
}

TEST_F(ClassCodeFiles, ADocumentThatIsNotThereLoadsNothing) {
    clsClassCodeFile record;
    record.Description = QStringLiteral("kept");
    EXPECT_FALSE(record.Load(QStringLiteral("INFPUMP"), QStringLiteral("none.pdf")));
    EXPECT_FALSE(record.isLoaded());
    EXPECT_EQ(record.Description, QStringLiteral("kept"));
    EXPECT_TRUE(record.FilePath.isEmpty());
    EXPECT_TRUE(QDir(gFilesFolder).isEmpty());
    // Nothing to delete, and nothing sent for it.
    EXPECT_TRUE(test::LoggedTexts([&] { EXPECT_FALSE(record.Delete()); }).isEmpty());
}

// Each file refused before anything is sent: the record throws with the
// reason, the database has no row.
struct Refusal {
    std::string name;
    QString file;
    std::function<void(const QString& path)> make;
    QString expected; // a pattern of the error's text
};

class RefusedFiles : public ClassCodeFiles, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedFiles, AreRefusedBeforeAnythingIsSent) {
    const Refusal& c = GetParam();
    c.make(source + c.file);
    clsClassCodeFile record;
    record.ClassCodeID = QStringLiteral("INFPUMP");
    record.Filename = c.file;
    record.FilePath = source;
    try {
        record.Add();
        ADD_FAILURE() << "the addition went through";
    } catch (const TandrelError& e) {
        EXPECT_EQ(e.source(), QStringLiteral("clsClassCodeFile.Add"));
        EXPECT_TRUE(QRegularExpression(c.expected).match(e.description()).hasMatch()) << e.description().toStdString();
    }
    EXPECT_FALSE(record.isLoaded());
    EXPECT_EQ(documentCount(), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFiles,
    ::testing::Values(
        Refusal{
            "Empty", QStringLiteral("empty.txt"), [](const QString& p) { WriteBytes(p, {}); },
            QStringLiteral("^The file specified does not contain any information\\.  Please select another file\\.$")},
        Refusal{"Missing", QStringLiteral("gone.txt"), [](const QString&) {},
                QStringLiteral("^Cannot read the file .*gone\\.txt")},
        // A sparse file: as large as it says, without the disk space.
        Refusal{"LargerThanTheLimit", QStringLiteral("huge.iso"),
                [](const QString& p) {
                    QFile file(p);
                    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                    ASSERT_TRUE(file.resize(clsClassCodeFile::kMaxDocumentBytes + 1));
                },
                QStringLiteral("huge\\.iso is larger than 256 MB")},
        Refusal{"AFolder", QStringLiteral("folder.pdf"), [](const QString& p) { QDir().mkpath(p); },
                QStringLiteral("folder\\.pdf is not a file")},
        Refusal{"NameWithAControlCharacter", QStringLiteral("line\nbreak.txt"),
                [](const QString& p) { WriteBytes(p, "x"); }, QStringLiteral("cannot be stored")}),
    CaseName());

TEST_F(ClassCodeFiles, ADeleteSendsTheTokenAndIsRefusedWhenStale) {
    clsClassCodeFile added = fileOf(QStringLiteral("o'brien notes.txt"), "notes");
    ASSERT_TRUE(added.Add()) << test::ShownMessages();

    // Loaded, then changed by someone else: the delete is refused and shown.
    clsClassCodeFile loaded;
    ASSERT_TRUE(loaded.Load(QStringLiteral("INFPUMP"), QStringLiteral("o'brien notes.txt")));
    db().exec(QStringLiteral("UPDATE classcodefile SET lastupdatedate = lastupdatedate + interval '1 second'"));
    const QStringList sent = test::LoggedTexts([&] { EXPECT_FALSE(loaded.Delete()); });
    EXPECT_EQ(sent.value(0), QStringLiteral("exec delClassCodeFile   @classcodeid ='INFPUMP', @filename ='o''brien "
                                            "notes.txt', @lastupdatedate ='%1'")
                                 .arg(loaded.LastUpdateDate));
    ASSERT_FALSE(test::MessageTexts().isEmpty());
    EXPECT_TRUE(test::MessageTexts().last().endsWith(QStringLiteral("[ Error 50001 ]"))) << test::ShownMessages();
    EXPECT_EQ(documentCount(), QStringLiteral("1"));
    // The record stands for no document any more: a second delete sends nothing.
    EXPECT_FALSE(loaded.isLoaded());
    EXPECT_TRUE(test::LoggedTexts([&] { EXPECT_FALSE(loaded.Delete()); }).isEmpty());

    // Read again, it goes.
    clsClassCodeFile again;
    ASSERT_TRUE(again.Load(QStringLiteral("INFPUMP"), QStringLiteral("o'brien notes.txt")));
    prompts().clear();
    EXPECT_TRUE(again.Delete()) << test::ShownMessages();
    EXPECT_EQ(documentCount(), QStringLiteral("0"));
    EXPECT_TRUE(QFileInfo::exists(gFilesFolder + QStringLiteral("o'brien notes.txt"))) << "the written copy stays";
}

TEST_F(ClassCodeFiles, ADeleteRightAfterTheAddUsesTheTokenTheAddGot) {
    clsClassCodeFile added = fileOf(QStringLiteral("drawing.dwg"), "lines");
    ASSERT_TRUE(added.Add()) << test::ShownMessages();
    EXPECT_TRUE(added.Delete()) << test::ShownMessages();
    EXPECT_EQ(documentCount(), QStringLiteral("0"));
    EXPECT_FALSE(added.Delete());
}

TEST_F(ClassCodeFiles, TheSameNameTwiceIsRefusedByTheDatabase) {
    ASSERT_TRUE(fileOf(QStringLiteral("manual.pdf"), "one").Add());
    clsClassCodeFile second = fileOf(QStringLiteral("MANUAL.pdf"), "two");
    EXPECT_THROW(second.Add(), TandrelError);
    EXPECT_EQ(storedHex(QStringLiteral("INFPUMP"), QStringLiteral("manual.pdf")),
              QString::fromLatin1(QByteArray("one").toHex()));
}

// ---- names ----

struct NameCase {
    std::string name;
    QString text;
    bool storable;
};

class StoredNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(StoredNames, AreTakenOnlyAsOnePlainFileName) {
    const NameCase& c = GetParam();
    EXPECT_EQ(clsClassCodeFile::IsStorableName(c.text), c.storable);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    if (c.storable) {
        EXPECT_EQ(clsClassCodeFile::PathIn(folder.path(), c.text), folder.path() + QLatin1Char('/') + c.text);
    } else {
        EXPECT_THROW(clsClassCodeFile::PathIn(folder.path(), c.text), TandrelError);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, StoredNames,
    ::testing::Values(NameCase{"Plain", QStringLiteral("manual.pdf"), true},
                      NameCase{"WithBlanksAndApostrophe", QStringLiteral("O'Brien service notes.txt"), true},
                      NameCase{"Dotfile", QStringLiteral(".checklist"), true},
                      NameCase{"Longest", QString(128, QLatin1Char('a')), true}, NameCase{"Empty", QString(), false},
                      NameCase{"Dot", QStringLiteral("."), false}, NameCase{"DotDot", QStringLiteral(".."), false},
                      NameCase{"ParentFolder", QStringLiteral("../escape.txt"), false},
                      NameCase{"WindowsParentFolder", QStringLiteral("..\\escape.txt"), false},
                      NameCase{"Absolute", QStringLiteral("/etc/passwd"), false},
                      NameCase{"InAFolder", QStringLiteral("docs/manual.pdf"), false},
                      NameCase{"Drive", QStringLiteral("C:manual.pdf"), false},
                      NameCase{"Tab", QStringLiteral("a\tb.txt"), false},
                      NameCase{"Newline", QStringLiteral("a\nb.txt"), false},
                      NameCase{"Nul", QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"), false},
                      NameCase{"Delete", QStringLiteral("a\x7f"), false},
                      NameCase{"TooLong", QString(129, QLatin1Char('a')), false}),
    CaseName());

TEST_F(ClassCodeFiles, AStoredNameThatIsNoPlainFileNameIsNeverWritten) {
    // Rows that older programs may have stored before the table checked its
    // names.
    db().exec(QStringLiteral("ALTER TABLE classcodefile DROP CONSTRAINT classcodefile_filename_check"));
    db().exec(QStringLiteral("INSERT INTO classcodefile (classcodeid, filename, info) VALUES "
                             "('INFPUMP', '../escape.txt', '\\x41'), ('INFPUMP', '/tmp/t6-absolute.txt', '\\x41')"));
    for (const QString& name : {QStringLiteral("../escape.txt"), QStringLiteral("/tmp/t6-absolute.txt")}) {
        clsClassCodeFile record;
        EXPECT_THROW(record.Load(QStringLiteral("INFPUMP"), name), TandrelError) << name.toStdString();
        // It was found: it can still be deleted.
        EXPECT_TRUE(record.isLoaded());
        EXPECT_EQ(record.Filename, name);
        EXPECT_TRUE(record.Delete()) << test::ShownMessages();
    }
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("escape.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/t6-absolute.txt")));
    EXPECT_TRUE(QDir(gFilesFolder).isEmpty());
    EXPECT_EQ(documentCount(), QStringLiteral("0"));
    db().exec(
        QStringLiteral("ALTER TABLE classcodefile ADD CONSTRAINT classcodefile_filename_check CHECK "
                       "(btrim(filename) <> '' AND length(filename) <= 128 AND filename::text !~ '[\\\\/:[:cntrl:]]' "
                       "AND filename NOT IN ('.', '..'))"));
}

} // namespace
