// The small files of the sessions: the program file the install set carries
// (its creator and version, as the handheld reads them), the table a desktop
// or installed file stands for, and an id counter that is lost.

#include "SessionFixture.h"

#include "handheld/session/SessionErrors.h"

using namespace tandrel;
using namespace tandrel::test;

namespace {

struct ProgramCase {
    std::string name;
    QByteArray text;
    QString creator; // empty: no program file
    QString version;
};

const std::vector<ProgramCase> kPrograms = {
    {"AsWritten", "Creator=QKM2\nVersion=1.0.1\n", "QKM2", "1.0.1"},
    {"KeysInAnyCaseWithBlanksAndCarriageReturns", "  version = 2.10.3 \r\n creator= QRTV\r\n", "QRTV", "2.10.3"},
    {"UnderASectionBesideOtherLines", "[Program]\r\nName=Tandrel.PRC\r\nCreator=QKM2\r\nVersion=1.0\r\n", "QKM2",
     "1.0"},
    {"ARuntimeLibrary", "[Runtime]\nName=SF52RDK.prc\n", {}, {}},
    {"TheFirstLineOfAKeyCounts", "Creator=QKM2\nVersion=1.0.0\nVersion=9.9.9\nCreator=QRTV\n", "QKM2", "1.0.0"},
    {"NoCreator", "Version=1.0.1\n", {}, {}},
    {"NoVersion", "Creator=QKM2\n", {}, {}},
    {"AVersionOfAnotherShape", "Creator=QKM2\nVersion=1.0-beta\n", {}, {}},
    {"AVersionLongerThanTheConfigurationField", "Creator=QKM2\nVersion=1.2.3.4.5.6.7.8.9.10.11\n", {}, {}},
    {"ABinaryFile", QByteArray("Creator=QKM2\nVersion=1.0\n\0\x01", 28), {}, {}},
};

class ProgramFiles : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(ProgramFiles, CarryTheirCreatorAndVersion) {
    const ProgramCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tandrel.PRC"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.text);
    f.close();
    const std::optional<session::ProgramFile> program = session::ReadProgramFile(path);
    ASSERT_EQ(program.has_value(), !c.creator.isEmpty());
    if (program) {
        EXPECT_EQ(program->creator, c.creator);
        EXPECT_EQ(program->version, c.version);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ProgramFiles, ::testing::ValuesIn(kPrograms), CaseName());

TEST(ProgramFilesWritten, ReadBackAndRefuseAVersionOfAnotherShape) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("EQKM20100#TANDREL.PRC"));
    session::WriteProgramFile(path, QStringLiteral("QKM2"), QStringLiteral("3.6.12"));
    const std::optional<session::ProgramFile> program = session::ReadProgramFile(path);
    ASSERT_TRUE(program.has_value());
    EXPECT_EQ(program->version, QStringLiteral("3.6.12"));
    EXPECT_EQ(
        RaisedBy([&] { session::WriteProgramFile(path, QStringLiteral("QKM2"), QStringLiteral("3.6 beta")); }).number,
        session::kErrDeviceInput);
    EXPECT_EQ(session::ReadProgramFile(path)->version, QStringLiteral("3.6.12"));
    EXPECT_FALSE(session::ReadProgramFile(dir.filePath(QStringLiteral("none.prc"))).has_value());
}

TEST(FileTables, AFilesTableIsItsNameWithoutCreatorPrefixAndEnding) {
    const std::vector<std::tuple<QString, QString, QString>> cases = {
        {QStringLiteral("/a/TREVENT.MDB"), kTechnicians, QStringLiteral("TREVENT")},
        {QStringLiteral("/a/trupArts.mdb"), kTechnicians, QStringLiteral("TRUPARTS")},
        {QStringLiteral("/a/EQKM20100_TRWORKRE.PDB"), kTechnicians, QStringLiteral("TRWORKRE")},
        {QStringLiteral("eqkm20100_trversio.pdb"), kTechnicians, QStringLiteral("TRVERSIO")},
        // The application's own database is no table of it.
        {QStringLiteral("/i/EQKM20100$TANDREL.PDB"), kTechnicians, QString()},
        {QStringLiteral("/i/SF52RDK.prc"), kTechnicians, QString()},
        {QStringLiteral("/p/QRTWORKR.MDB"), kRequesters, QStringLiteral("QRTWORKR")},
        // Each application knows its own tables only.
        {QStringLiteral("/p/QRTWORKR.MDB"), kTechnicians, QString()},
        {QStringLiteral("/a/TREVENT.MDB"), kRequesters, QString()},
        {QStringLiteral("/a/EQRTV0100_QRTLABEL.PDB"), kRequesters, QStringLiteral("QRTLABEL")},
    };
    for (const auto& [path, creator, table] : cases)
        EXPECT_EQ(session::TableOfFile(path, creator), table) << path.toStdString() << " of " << creator.toStdString();
}

TEST(Ids, ALostCounterGivesNoIdLestOneBeGivenTwice) {
    SessionFolders folders;
    folders.MakeTechnicianDevice();
    HandheldDevice device(folders.device());
    const QStringList rows = device.Rows(QStringLiteral("TREVENT"));
    ASSERT_TRUE(QFile::remove(QDir(folders.device()).filePath(QStringLiteral("idcounter"))));
    const Raised refused = RaisedBy([&] { device.Enter(session::RecordKind::Work, {}); });
    EXPECT_EQ(refused.number, session::kErrDeviceFiles);
    EXPECT_TRUE(refused.description.contains(QLatin1String("id counter"))) << refused.description.toStdString();
    EXPECT_EQ(device.Rows(QStringLiteral("TREVENT")), rows);
}

} // namespace
