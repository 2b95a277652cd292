// The install folder of the handheld package as the build makes it, and as
// its rebuild script makes it again: the eleven files, the version the
// program files carry, the two table files, and the install lists that the
// settings record reads.

#include "TestSupport.h"

#include "handheld/clsPalmSetting.h"
#include "handheld/modInstallFiles.h"
#include "handheld/tables/TableFiles.h"
#include "handheld/tables/TableSchema.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

using namespace tandrel;

namespace {

const QString kPackage = QStringLiteral(TANDREL_PACKAGE_FOLDER "/");
const QString kVersion = QStringLiteral(TANDREL_VERSION);

QStringList programLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void checkInstallFolder(const QString& folder) {
    int programs = 0;
    for (const QString& name : HandheldInstallFiles())
        programs += KindOfInstallFile(name) == InstallFileKind::Program;
    EXPECT_EQ(programs, 3);
    for (const QString& name : HandheldInstallFiles()) {
        const QString path = folder + name;
        ASSERT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
        switch (KindOfInstallFile(name)) {
        case InstallFileKind::Table: {
            const QString table = name.section(QLatin1Char('_'), 1).section(QLatin1Char('.'), 0, 0);
            EXPECT_EQ(tables::CompareWithSchema(path, table), QStringList()) << name.toStdString();
            EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions())
                << "a table file is its owner's alone";
            break;
        }
        case InstallFileKind::Program:
            EXPECT_EQ(ReadProgramFileVersion(path), kVersion) << name.toStdString();
            EXPECT_TRUE(programLines(path).contains(QStringLiteral("Creator=QKM2"))) << name.toStdString();
            break;
        case InstallFileKind::Runtime:
            EXPECT_EQ(programLines(path), (QStringList{QStringLiteral("[Runtime]"), QStringLiteral("Name=") + name}));
            break;
        }
    }
}

TEST(InstallFolder, TheBuildMakesEveryFileWithTheProgramsVersion) {
    checkInstallFolder(kPackage + QStringLiteral("install/"));
    EXPECT_TRUE(QFileInfo(kPackage + QStringLiteral("Update_Handheld.bat")).isExecutable());
}

// The rebuild script, run in a package of its own, makes the folder again
// and the lists name every file: install.ini all eleven in order, patch.ini
// all but the tables.
TEST(InstallFolder, TheRebuildScriptMakesItAgainAndTheListsNameItsFiles) {
    QTemporaryDir package;
    const QString root = package.path() + QLatin1Char('/');
    const QString templates = root + QLatin1String(tables::kPalmPackageFolder) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(templates));
    for (const char* table : {"TREVENT", "TRUPARTS"}) {
        const QString name = tables::PalmTableFileName(QStringLiteral("QKM2"), QLatin1String(table));
        tables::CopyTableFile(kPackage + QLatin1String(tables::kPalmPackageFolder) + QLatin1Char('/') + name,
                              templates + name);
    }
    ASSERT_TRUE(
        QFile::copy(kPackage + QStringLiteral("Update_Handheld.bat"), root + QStringLiteral("Update_Handheld.bat")));
    // A program file spoilt since: the script puts it right.
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("install")));
    QFile spoilt(root + QStringLiteral("install/Tandrel.PRC"));
    ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly));
    spoilt.write("Version=0.0.1\r\n");
    spoilt.close();

    QProcess script;
    script.start(root + QStringLiteral("Update_Handheld.bat"), {});
    ASSERT_TRUE(script.waitForFinished(30000));
    ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();

    const QString folder = root + QStringLiteral("install/");
    checkInstallFolder(folder);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 11 + 2) << "the files and the lists, no more";

    clsPalmSetting setting;
    setting.Directory = root;
    EXPECT_TRUE(setting.GetInstallFiles());
    EXPECT_TRUE(setting.GetPatchFiles());
    QStringList all, patch;
    for (const QString& name : HandheldInstallFiles()) {
        all << folder + name;
        if (KindOfInstallFile(name) != InstallFileKind::Table)
            patch << folder + name;
    }
    EXPECT_EQ(setting.InstallFiles, all);
    EXPECT_EQ(setting.PatchFiles, patch);
}

// ---------------------------------------------------------------------------

struct VersionCase {
    std::string name;
    const char* text; // nullptr: no file
    const char* version;
};

class ProgramFileVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ProgramFileVersion, IsTheFirstVersionLine) {
    const VersionCase& c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Tandrel.PRC"));
    if (c.text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
    }
    EXPECT_EQ(ReadProgramFileVersion(path), QString::fromLatin1(c.version));
}

INSTANTIATE_TEST_SUITE_P(
    Files, ProgramFileVersion,
    ::testing::Values(VersionCase{"OurForm", "[Program]\r\nName=Tandrel.PRC\r\nVersion=1.2.3\r\n", "1.2.3"},
                      VersionCase{"KeyInAnyCaseAndBlanks", "[Program]\nversion = 2.0.14 \n", "2.0.14"},
                      VersionCase{"TheFirstLineCounts", "Version=1.0.0\nVersion=9.9.9\n", "1.0.0"},
                      VersionCase{"AKeyThatOnlyBeginsSo", "Versions=1.0.0\n", ""},
                      VersionCase{"NoVersionLine", "[Program]\nName=Tandrel.PRC\n", ""},
                      VersionCase{"NoFile", nullptr, ""}),
    tandrel::test::CaseName());

} // namespace
