// The handheld package's settings record: the package folder and creator
// string it reads, and its two install lists, over real list files: the
// numbering from 0 and where a list ends, the key written back, a listed file
// that is missing, and the errors of a missing or empty list.

#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/modPaths.h"
#include "common/TandrelError.h"
#include "handheld/clsPalmSetting.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <string>

using tandrel::clsPalmSetting;
using tandrel::TandrelError;
using tandrel::test::TestDatabase;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }

TEST(PalmSetting, ReadsTheCreatorStringAndThePackageFolderBesideTheProgramFolder) {
    db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) "
                             "VALUES ('HotSync', 'CreatorString', 'QKM2')"));
    clsPalmSetting setting;
    setting.ReadHotSyncSettings();
    EXPECT_EQ(setting.CreatorString, QStringLiteral("QKM2"));
    EXPECT_EQ(setting.Directory, tandrel::ProgramFolder() + QStringLiteral("/../palmpilot/"));
    EXPECT_FALSE(QFileInfo::exists(setting.Directory)) << "the folder is not made when the settings are read";

    db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'HotSync'"));
    setting.ReadHotSyncSettings();
    EXPECT_EQ(setting.CreatorString, QString()) << "no setting, no creator";
    EXPECT_EQ(clsPalmSetting::Database(), QStringLiteral("TRSync.mdb"));
    EXPECT_EQ(clsPalmSetting::LogFile(), QStringLiteral("TRSync.log"));
}

// ---------------------------------------------------------------------------

struct ListCase {
    std::string name;
    bool patch;                 // patch.ini, else install.ini
    std::optional<QString> ini; // the list file's text; none: no list file
    QStringList files;          // files that exist in the install folder
    QStringList entries;        // the list read, as names in the install folder
    QString error;              // the error's text ("%1": the install folder), or "" for none
    QString keyWrittenBack;     // the key that ended the list, now in the file empty
};

class InstallLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(InstallLists, AreReadFromZeroToTheFirstKeyWithoutAValue) {
    const ListCase& c = GetParam();
    QTemporaryDir package;
    clsPalmSetting setting;
    setting.Directory = package.path() + QLatin1Char('/');
    const QString folder = setting.InstallFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& f : c.files) {
        QFile file(folder + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString listPath = folder + (c.patch ? QStringLiteral("patch.ini") : QStringLiteral("install.ini"));
    if (c.ini) {
        QFile list(listPath);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(c.ini->toUtf8());
    }
    // Entries read before a failure stay in the list.
    QStringList expected;
    for (const QString& e : c.entries)
        expected << folder + e;

    QString error;
    long number = 0;
    try {
        EXPECT_TRUE(c.patch ? setting.GetPatchFiles() : setting.GetInstallFiles());
    } catch (const TandrelError& e) {
        error = e.description();
        number = e.number();
    }
    EXPECT_EQ(error, c.error.contains(QLatin1String("%1")) ? c.error.arg(folder) : c.error);
    if (!c.error.isEmpty()) {
        EXPECT_EQ(number, -2147220504) << "0x800403E8";
    }
    EXPECT_EQ(c.patch ? setting.PatchFiles : setting.InstallFiles, expected);
    EXPECT_TRUE((c.patch ? setting.InstallFiles : setting.PatchFiles).isEmpty());

    QFile list(listPath);
    if (!c.ini) {
        EXPECT_FALSE(list.exists()) << "a missing list is not made";
        return;
    }
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(list.readAll()).split(QRegularExpression(QStringLiteral("\r?\n")));
    if (!c.keyWrittenBack.isEmpty()) {
        EXPECT_TRUE(lines.contains(c.keyWrittenBack + QLatin1Char('='))) << lines.join(QLatin1Char('|')).toStdString();
    }
}

const char* const kThree =
    "[PRC_Files]\r\nPrcFile0=Tandrel.PRC\r\nPrcFile1=SF52RDK.prc\r\nPrcFile2=EQKM20100_TREVENT.PDB\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallLists,
    ::testing::Values(
        ListCase{"ThreeEntries",
                 false,
                 QString::fromLatin1(kThree),
                 {"Tandrel.PRC", "SF52RDK.prc", "EQKM20100_TREVENT.PDB"},
                 {"Tandrel.PRC", "SF52RDK.prc", "EQKM20100_TREVENT.PDB"},
                 {},
                 "PrcFile3"},
        ListCase{"NumberedFromOne",
                 false,
                 QStringLiteral("[PRC_Files]\r\nPrcFile1=Tandrel.PRC\r\n"),
                 {"Tandrel.PRC"},
                 {},
                 "Installation file is empty.",
                 "PrcFile0"},
        // PrcFile3 is never read: the list ends at the gap.
        ListCase{
            "AGap",
            false,
            QStringLiteral("[PRC_Files]\r\nPrcFile0=Tandrel.PRC\r\nPrcFile1=SF52RDK.prc\r\nPrcFile3=Missing.prc\r\n"),
            {"Tandrel.PRC", "SF52RDK.prc"},
            {"Tandrel.PRC", "SF52RDK.prc"},
            {},
            "PrcFile2"},
        ListCase{"BlanksAroundAValueAndAValueOfBlanks",
                 false,
                 QStringLiteral("[PRC_Files]\r\nPrcFile0=   Tandrel.PRC  \r\nPrcFile1=   \r\nPrcFile2=SF52RDK.prc\r\n"),
                 {"Tandrel.PRC", "SF52RDK.prc"},
                 {"Tandrel.PRC"},
                 {},
                 "PrcFile1"},
        ListCase{"AMissingListedFile",
                 false,
                 QString::fromLatin1(kThree),
                 {"Tandrel.PRC", "EQKM20100_TREVENT.PDB"},
                 {"Tandrel.PRC"},
                 "%1SF52RDK.prc file not found.",
                 {}},
        ListCase{
            "AnEmptyList", false, QStringLiteral("[PRC_Files]\r\n"), {}, {}, "Installation file is empty.", "PrcFile0"},
        ListCase{"AnEmptyFile", false, QString(), {}, {}, "Installation file is empty.", "PrcFile0"},
        ListCase{"NoList", false, std::nullopt, {"Tandrel.PRC"}, {}, "Installation file not found.", {}},
        ListCase{"PatchList",
                 true,
                 QStringLiteral("[PRC_Files]\r\nPrcFile0=Tandrel.PRC\r\n"),
                 {"Tandrel.PRC"},
                 {"Tandrel.PRC"},
                 {},
                 "PrcFile1"},
        ListCase{"NoPatchList", true, std::nullopt, {}, {}, "Patch file not found.", {}},
        ListCase{
            "AnEmptyPatchList", true, QStringLiteral("[PRC_Files]\r\n"), {}, {}, "Patch file is empty.", "PrcFile0"},
        ListCase{"AMissingPatchFile",
                 true,
                 QStringLiteral("[PRC_Files]\r\nPrcFile0=Gone.prc\r\n"),
                 {},
                 {},
                 "%1Gone.prc file not found.",
                 {}}),
    tandrel::test::CaseName());

// A second read starts the list afresh.
TEST(InstallList, ASecondReadGivesTheListOnce) {
    QTemporaryDir package;
    clsPalmSetting setting;
    setting.Directory = package.path() + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(setting.InstallFolder()));
    QFile prc(setting.InstallFolder() + QStringLiteral("Tandrel.PRC"));
    ASSERT_TRUE(prc.open(QIODevice::WriteOnly));
    QFile list(setting.InstallFolder() + QStringLiteral("install.ini"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("[PRC_Files]\r\nPrcFile0=Tandrel.PRC\r\n");
    list.close();
    setting.GetInstallFiles();
    setting.GetInstallFiles();
    EXPECT_EQ(setting.InstallFiles, QStringList{setting.InstallFolder() + QStringLiteral("Tandrel.PRC")});
}

} // namespace
