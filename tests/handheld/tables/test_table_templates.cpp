// The templates the build writes into the package folder, each checked
// against its table of the schema (and a file that disagrees with its table
// caught, whatever the disagreement); the schema's own shape as the sync
// programs rely on it; the file names; and table files made or copied being
// their owner's alone.

#include "TableFixture.h"

#include "handheld/tables/TableSchema.h"

#include <gtest/gtest.h>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <string>
#include <sys/stat.h>

using namespace tandrel;
using namespace tandrel::tables;
using tandrel::test::RaisedBy;
using tandrel::test::RawSql;
using tandrel::test::StoredRows;

namespace {

int modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

TEST(Templates, TheBuildWroteEveryTableAsTheSchemaSays) {
    const QDir package(QStringLiteral(TANDREL_PACKAGE_FOLDER));
    const std::vector<TemplateFile> files = TemplateFiles();
    EXPECT_EQ(files.size(), 31u * 2 + 11);
    for (const TemplateFile& file : files) {
        const QString path = package.filePath(file.path);
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QFileInfo(path).isFile());
        EXPECT_EQ(CompareWithSchema(path, file.table), QStringList());
        EXPECT_EQ(modeOf(path), 0600);
        EXPECT_EQ(StoredRows(path), QStringList());
    }
    EXPECT_TRUE(
        QFileInfo(package.filePath(QStringLiteral("AppPkg/Palm (0100 - QKM2)/EQKM20100_TRWORKRE.PDB"))).isFile());
    EXPECT_TRUE(QFileInfo(package.filePath(QStringLiteral("TRWORKRE.MDB"))).isFile());
    EXPECT_TRUE(QFileInfo(package.filePath(QStringLiteral("QRTWORKR.MDB"))).isFile());
}

// Files of the version table that differ from it, each in one way.
struct DisagreementCase {
    std::string name;
    const char* create;
    const char* found; // a word the difference names
};

const std::vector<DisagreementCase> kDisagreements = {
    {"AFieldLonger",
     R"(CREATE TABLE SFTABLE ("Name" TEXT(21), "Version" TEXT(30) CHECK ("Version" IS NULL OR (typeof("Version") = 'text' AND length("Version") <= 30))))",
     "TEXT(21)"},
    {"AFieldMissing", R"(CREATE TABLE SFTABLE ("Name" TEXT(20)))", "1 fields"},
    {"AnExtraField", R"(CREATE TABLE SFTABLE ("Name" TEXT(20), "Version" TEXT(30), "Note" TEXT(10)))", "3 fields"},
    {"AFieldRenamed", R"(CREATE TABLE SFTABLE ("Nom" TEXT(20), "Version" TEXT(30)))", "Nom"},
    {"AFieldOfAnotherType", R"(CREATE TABLE SFTABLE ("Name" TEXT(20), "Version" YESNO))", "YESNO"},
    {"FieldsInAnotherOrder", R"(CREATE TABLE SFTABLE ("Version" TEXT(30), "Name" TEXT(20)))", "Version"},
    {"TheChecksLeftOut", R"(CREATE TABLE SFTABLE ("Name" TEXT(20), "Version" TEXT(30)))", "checked"},
    {"NoTable", R"(CREATE TABLE other ("Name" TEXT(20)))", "SFTABLE"},
};

class Disagreement : public ::testing::TestWithParam<DisagreementCase> {};

TEST_P(Disagreement, IsFound) {
    const DisagreementCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("TRVERSIO.MDB"));
    RawSql(path, c.create);
    const QStringList differences = CompareWithSchema(path, QStringLiteral("TRVERSIO"));
    ASSERT_FALSE(differences.isEmpty());
    EXPECT_TRUE(differences.join(QLatin1Char(' ')).contains(QLatin1String(c.found)))
        << differences.join(QLatin1Char(' ')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(VersionTable, Disagreement, ::testing::ValuesIn(kDisagreements), tandrel::test::CaseName());

TEST(Schema, HasTheTablesAndFieldsTheSyncProgramsUse) {
    // The technicians' tables in the order the main program refreshes them.
    EXPECT_EQ(TechnicianTables().join(QLatin1Char(' ')),
              QStringLiteral("TRBUILDI TRCCPROB TRCCSOL TRCCSCATEG TRCONFIG TRCOPY TRCOSTCE TREMPLOY TREQUIP TREVENT "
                             "TRFAILCO TRFLOOR TRMAJOR TRMINORL TRPARTS TRPCATEG TRPDESC TRPRIORI TRROOM TRSCATEG "
                             "TRSDESC TRSETTIN TRSUBSYS TRSYSTEM TRTMPFLO TRTMPROO TRUPARTS TRVERSIO TRWORKGR "
                             "TRWORKRE TRWORKTY"));
    EXPECT_EQ(ServiceRequestTables().size(), 11);
    // Reqferry inserts by position: each lookup table holds as many fields
    // as its download gives values.
    const std::vector<std::pair<const char*, size_t>> lookups = {{"QRTMAJOR", 2}, {"QRTCOSTC", 3}, {"QRTEQUIP", 3},
                                                                 {"QRTMINOR", 3}, {"QRTPCATE", 2}, {"QRTPDESC", 2},
                                                                 {"QRTWORKG", 2}, {"QRTLABEL", 9}};
    for (const auto& [table, count] : lookups)
        EXPECT_EQ(TableFields(QString::fromLatin1(table)).size(), count) << table;
    // Every name can stand in a statement's field list, once per table.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z][A-Za-z0-9]*$"));
    for (const QString& table : SchemaTables()) {
        QSet<QString> seen;
        for (const SchemaField& f : TableFields(table)) {
            const QString field = QString::fromLatin1(f.field);
            EXPECT_TRUE(name.match(field).hasMatch()) << table.toStdString() << "." << f.field;
            EXPECT_FALSE(seen.contains(field.toUpper())) << table.toStdString() << "." << f.field;
            seen.insert(field.toUpper());
            EXPECT_EQ(f.type == FieldType::Text, f.length > 0) << table.toStdString() << "." << f.field;
        }
    }
}

TEST(Schema, FileNames) {
    const struct {
        QString creator, table, name;
    } cases[] = {
        {QStringLiteral("QKM2"), QStringLiteral("TRWORKRE"), QStringLiteral("EQKM20100_TRWORKRE.PDB")},
        {QString(), QStringLiteral("TRWORKRE"), QStringLiteral("E0100_TRWORKRE.PDB")},
        {QStringLiteral("QKM2"), QStringLiteral("TRBUILDI.MDB"), QStringLiteral("EQKM20100_TRBUILDI.PDB")},
        {QStringLiteral("QKM2"), QStringLiteral("TRBUILDI.mdb"), QStringLiteral("EQKM20100_TRBUILDI.PDB")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PalmTableFileName(c.creator, c.table), c.name);
    EXPECT_EQ(MdbTableFileName(QStringLiteral("QRTWORKR")), QStringLiteral("QRTWORKR.MDB"));
}

TEST(TableFiles, MadeAndCopiedFilesAreTheOwnersAlone) {
    const mode_t mask = ::umask(0);
    QTemporaryDir dir;
    const QString made = QDir(dir.path()).filePath(QStringLiteral("TRVERSIO.MDB"));
    CreateTableFile(made, QStringLiteral("TRVERSIO"));
    EXPECT_EQ(modeOf(made), 0600);
    EXPECT_EQ(CompareWithSchema(made, QStringLiteral("TRVERSIO")), QStringList());
    // A file that exists is not made again, and no table beyond the schema's.
    EXPECT_EQ(RaisedBy([&] { CreateTableFile(made, QStringLiteral("TRVERSIO")); }).number, kErrEngine);
    EXPECT_EQ(RaisedBy([&] { CreateTableFile(made + QLatin1String("2"), QStringLiteral("TRNONE")); }).number,
              kErrNoSuchTable);
    EXPECT_FALSE(QFileInfo::exists(made + QLatin1String("2")));

    // A copy takes the target's place whole, the owner's alone.
    const QString target = QDir(dir.path()).filePath(QStringLiteral("user.MDB"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an earlier file");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    }
    CopyTableFile(made, target);
    EXPECT_EQ(modeOf(target), 0600);
    EXPECT_EQ(CompareWithSchema(target, QStringLiteral("TRVERSIO")), QStringList());
    // A source that is missing or no table file leaves the target as it was.
    const QString text = QDir(dir.path()).filePath(QStringLiteral("notes.txt"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("Name,Version\r\nTRBUILDI,1\r\n").repeated(200));
    }
    EXPECT_EQ(RaisedBy([&] { CopyTableFile(made + QLatin1String(".gone"), target); }).number, kErrFileNotFound);
    EXPECT_EQ(RaisedBy([&] { CopyTableFile(text, target); }).number, kErrNotATableFile);
    EXPECT_EQ(CompareWithSchema(target, QStringLiteral("TRVERSIO")), QStringList());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    ::umask(mask);
}

} // namespace
