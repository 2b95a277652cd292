#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/modGridExport.h"
#include "SheetReader.h"
#include "TestSupport.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::readSheet;
using tandrel::test::reference;
using tandrel::test::serial;
using tandrel::test::Sheet;
using tandrel::test::SheetCell;

namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A list grid as the list windows fill it, never shown.
void fillWorkOrders(DataGrid& grid) {
    grid.setObjectName(QStringLiteral("flxList"));
    grid.setFormatString(QStringLiteral("|<Work Order     |<Status|^Done|<Requested|>Cost"));
    grid.setColHidden(0, true);
    grid.setColDataType(3, GridDataType::Boolean);
    grid.setColDataType(4, GridDataType::Date);
    grid.addItem(QStringLiteral("17\t100234\tO\t1\t01/15/2026\t12.50"));
    grid.addItem(QStringLiteral("18\t00123\tC\t0\tnot yet\t1,234.50"));
    grid.addItem(QStringLiteral("19\tWO-7\tR\t\t\t"));
    grid.addItem(QString::fromUtf8("20\tK\xC3\xB6ln, ward 3\tO\tTrue\t3/2/2026 14:30:00\t-0.75"));
    grid.setCellFontBold(3, 2, 3, 2, true);
    grid.subtotal(5, 0xFF, 0xFFFFFF, true);
}

// ---- the workbook ----

TEST(GridWorkbook, HoldsEveryCellAsTheGridHasIt) {
    QTemporaryDir dir;
    DataGrid grid;
    fillWorkOrders(grid);
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    SaveGridWorkbook(grid, path);
    const std::optional<Sheet> sheet = readSheet(path);
    ASSERT_TRUE(sheet) << "unzip could not read " << path.toStdString();

    struct Expect {
        int row, col;
        const char* type;
        QString value;
        bool bold = false;
    };
    const Expect expected[] = {
        {0, 1, "s", "Work Order", true},
        {0, 5, "s", "Cost", true},
        {1, 0, "n", "17"},
        {1, 1, "n", "100234"},
        {2, 1, "s", "00123"}, // leading zeros stay text
        {1, 3, "b", "1"},
        {2, 3, "b", "0"},
        {3, 3, "b", "0"}, // an empty tick cell is unticked
        {4, 3, "b", "1"},
        {2, 4, "s", "not yet"}, // a date column's other texts stay text
        {1, 5, "n", "12.5"},
        {2, 5, "s", "1,234.50"},
        {4, 5, "n", "-0.75"},
        {4, 1, "s", QString::fromUtf8("K\xC3\xB6ln, ward 3")},
        {3, 2, "s", "R", true},
        {5, 1, "s", "Grand Total", true},
        {5, 5, "n", "1246.25", true},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(reference(e.row, e.col).toStdString());
        ASSERT_TRUE(sheet->cells.contains(reference(e.row, e.col)));
        const SheetCell& cell = sheet->cells[reference(e.row, e.col)];
        EXPECT_EQ(cell.type, QString::fromLatin1(e.type));
        if (cell.type == u"n")
            EXPECT_DOUBLE_EQ(cell.value.toDouble(), e.value.toDouble());
        else
            EXPECT_EQ(cell.value, e.value);
        EXPECT_EQ(cell.bold, e.bold);
    }
    const SheetCell& requested = sheet->cells[QStringLiteral("E2")];
    EXPECT_DOUBLE_EQ(requested.value.toDouble(), serial(QDate(2026, 1, 15)));
    EXPECT_EQ(requested.numberFormat, QStringLiteral("mm/dd/yyyy"));
    EXPECT_NEAR(sheet->cells[QStringLiteral("E5")].value.toDouble(), serial(QDate(2026, 3, 2)) + 14.5 / 24, 1e-9);
    EXPECT_FALSE(sheet->cells.contains(QStringLiteral("F4"))) << "empty cells stay empty";

    // Every non-empty grid cell is in the sheet, and nothing else.
    int filled = 0;
    for (int r = 0; r < grid.rows(); ++r)
        for (int c = 0; c < grid.cols(); ++c)
            filled += !grid.textMatrix(r, c).isEmpty() || (r > 0 && !grid.isSubtotal(r) && c == 3);
    EXPECT_EQ(sheet->cells.size(), filled);

    ASSERT_EQ(sheet->columns.size(), grid.cols());
    EXPECT_TRUE(sheet->columns[0].hidden);
    for (int c = 1; c < grid.cols(); ++c)
        EXPECT_FALSE(sheet->columns[c].hidden) << c;
    EXPECT_GT(sheet->columns[1].width, sheet->columns[2].width) << "the grid's widths";
}

TEST(GridWorkbook, AnUnwritablePathIsAnError) {
    DataGrid grid;
    fillWorkOrders(grid);
    EXPECT_THROW(SaveGridWorkbook(grid, QStringLiteral("/nonexistent-folder/list.xlsx")), TandrelError);
}

// ---- the export ----

class GridExport : public ::testing::Test {
protected:
    QTemporaryDir dir;
    DataGrid grid;
    QStringList opened;
    bool terminalServer = false;
    QString chosen;
    QStringList dialogs; // proposed name and filter of each Save dialog
    bool opens = true;   // whether a program opens the export

    void SetUp() override {
        PromptService::instance().clear();
        fillWorkOrders(grid);
        grid.setRow(2);
        SetGridExportEnvironment({
            [this] { return terminalServer; },
            [this](const QString& proposed, const QString& filter) {
                dialogs << proposed + u'|' + filter;
                return chosen;
            },
            [this](const QString& path) {
                opened << path;
                return opens;
            },
        });
    }
    void TearDown() override {
        SetGridExportEnvironment({});
        PromptService::instance().clear();
    }
    const QList<PromptRecord>& prompts() { return PromptService::instance().recorded(); }
    QStringList exportFiles() const { return QDir(GridExportFolder()).entryList(QDir::Files, QDir::Name); }
};

TEST_F(GridExport, OpensEveryExportAsANewFileInThePrivateFolder) {
    ExportGridToExcel(grid);
    ExportGridToExcel(grid);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[0], opened[1]);
    const QFileInfo folder(GridExportFolder());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                      QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    for (const QString& path : opened) {
        const QFileInfo file(path);
        EXPECT_EQ(file.absolutePath(), folder.absoluteFilePath());
        EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("Tow"))) << path.toStdString();
        EXPECT_TRUE(file.fileName().endsWith(QStringLiteral(".xls"))) << path.toStdString();
        const std::optional<Sheet> sheet = readSheet(path);
        ASSERT_TRUE(sheet) << "earlier exports stay where they are";
        EXPECT_EQ(sheet->cells[QStringLiteral("B2")].value, QStringLiteral("100234"));
    }
    EXPECT_TRUE(prompts().isEmpty());
    EXPECT_EQ(grid.row(), 0);
}

TEST_F(GridExport, FollowsTheProgramsTerminalServerModeUnlessTold) {
    // The program's own mode decides where the export goes: the main window
    // sets the flag when the setting says so, and nobody passes it on.
    SetGridExportEnvironment({{},
                              [this](const QString& proposed, const QString& filter) {
                                  dialogs << proposed + u'|' + filter;
                                  return chosen;
                              },
                              [this](const QString& path) {
                                  opened << path;
                                  return true;
                              }});
    for (bool mode : {false, true}) {
        SCOPED_TRACE(mode ? "Terminal Server" : "desktop");
        gTerminalServer = mode;
        dialogs.clear();
        opened.clear();
        ExportGridToExcel(grid);
        EXPECT_EQ(dialogs.size(), mode ? 1 : 0) << "the Save dialog asks where the file goes";
        EXPECT_EQ(opened.size(), mode ? 0 : 1) << "the private copy is opened";
    }
    gTerminalServer = false;
}

struct ServerCase {
    std::string name;
    bool existing;
    std::optional<MsgResult> answer; // to the replace question; none: its default
    bool dialogCancelled;
    bool written;
    QStringList messages; // texts shown, "?" standing for the replace question
    bool rowMovesToHeader;
};

class GridExportServer : public GridExport, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(GridExportServer, AsksWhereToSaveAndWhetherToReplace) {
    const ServerCase& c = GetParam();
    terminalServer = true;
    grid.setTag(QStringLiteral("PartsReceivedList"));
    const QByteArray old("an old export");
    const QString target = dir.filePath(QStringLiteral("received.xls"));
    if (c.existing) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    chosen = c.dialogCancelled ? QString() : target;
    if (c.answer)
        PromptService::instance().queueAnswer(*c.answer);
    const QStringList before = exportFiles();

    ExportGridToExcel(grid);

    EXPECT_EQ(dialogs, QStringList{"PartsReceivedList.xls|*.*|All Files"});
    EXPECT_TRUE(opened.isEmpty());
    if (c.written) {
        const std::optional<Sheet> sheet = readSheet(target);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->cells[QStringLiteral("B1")].value, QStringLiteral("Work Order"));
    } else if (c.existing) {
        EXPECT_EQ(contents(target), old);
    } else {
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    QStringList shown;
    for (const PromptRecord& prompt : prompts()) {
        EXPECT_EQ(prompt.title, QStringLiteral("Tandrel"));
        if (prompt.text == target + QStringLiteral(" already exists. Do you want to replace it?")) {
            EXPECT_EQ(prompt.buttons, MsgButtons::YesNoCancel);
            EXPECT_EQ(prompt.icon, MsgIcon::Question);
            shown << QStringLiteral("?");
        } else {
            EXPECT_EQ(prompt.buttons, MsgButtons::Ok);
            EXPECT_EQ(prompt.icon, MsgIcon::None);
            shown << prompt.text;
        }
    }
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(grid.row(), c.rowMovesToHeader ? 0 : 2);
    // The temporary copy goes once it has been copied; nothing else is left.
    QStringList added = exportFiles();
    for (const QString& name : before)
        added.removeOne(name);
    EXPECT_LE(added.size(), c.written ? 0 : 1) << added.join(u' ').toStdString();
}

const QString kSaved = QStringLiteral("File has been saved to your local hard drive");

INSTANTIATE_TEST_SUITE_P(
    Answers, GridExportServer,
    ::testing::Values(ServerCase{"new_file", false, std::nullopt, false, true, {kSaved}, true},
                      ServerCase{"existing_replaced", true, MsgResult::Yes, false, true, {"?", kSaved}, true},
                      ServerCase{"existing_kept", true, MsgResult::No, false, false, {"?"}, true},
                      ServerCase{"existing_kept_by_default", true, std::nullopt, false, false, {"?"}, true},
                      ServerCase{"cancelled_at_the_question", true, MsgResult::Cancel, false, false, {"?"}, false},
                      ServerCase{"save_dialog_cancelled", false, std::nullopt, true, false, {}, true}),
    CaseName());

// ---- no program to open the export ----

struct UnopenedCase {
    std::string name;
    bool existing;                   // a file stands where the user saves
    std::optional<MsgResult> answer; // to the replace question; none: its default
    bool dialogCancelled;
    bool savedThere; // the export is where the user chose
    bool asked;      // the replace question came
};

class GridExportUnopened : public GridExport, public ::testing::WithParamInterface<UnopenedCase> {};

TEST_P(GridExportUnopened, IsSavedWhereTheUserChoosesOrKept) {
    const UnopenedCase& c = GetParam();
    // The Save dialog as the program has it: the prompt service's, opened in
    // the user's documents folder.
    SetGridExportEnvironment({[] { return false; },
                              {},
                              [this](const QString& path) {
                                  opened << path;
                                  return false;
                              }});
    grid.setTag(QStringLiteral("OpenWorkOrders"));
    const QString target = dir.filePath(QStringLiteral("open orders.xls"));
    const QByteArray old("an old export");
    if (c.existing) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    PromptService::instance().queueInput(c.dialogCancelled ? std::nullopt : std::optional<QString>(target));
    if (c.answer)
        PromptService::instance().queueAnswer(*c.answer);

    ExportGridToExcel(grid);

    ASSERT_EQ(opened.size(), 1);
    const QString kept = opened.first();
    ASSERT_FALSE(prompts().isEmpty());
    const PromptRecord& dialog = prompts().first();
    EXPECT_EQ(dialog.kind, PromptRecord::Kind::SaveFile);
    EXPECT_EQ(dialog.text, QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                               .filePath(QStringLiteral("OpenWorkOrders.xls")));
    QStringList messages;
    for (const PromptRecord& prompt : prompts().mid(1))
        messages << prompt.text;
    const QString question = target + QStringLiteral(" already exists. Do you want to replace it?");
    const QString told = c.savedThere
                             ? QStringLiteral("No program could open the spreadsheet. It was saved to ") + target + u'.'
                             : QStringLiteral("No program could open the spreadsheet. It was kept at ") + kept + u'.';
    EXPECT_EQ(messages, c.asked ? QStringList({question, told}) : QStringList{told});
    const std::optional<Sheet> sheet = readSheet(c.savedThere ? target : kept);
    ASSERT_TRUE(sheet) << "the export is where the user was told";
    EXPECT_EQ(sheet->cells[QStringLiteral("B2")].value, QStringLiteral("100234"));
    EXPECT_EQ(QFileInfo::exists(kept), !c.savedThere) << "one copy, where the user was told";
    if (c.existing && !c.savedThere) {
        EXPECT_EQ(contents(target), old);
    }
    EXPECT_EQ(grid.row(), c.answer == MsgResult::Cancel ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, GridExportUnopened,
    ::testing::Values(UnopenedCase{"saved", false, std::nullopt, false, true, false},
                      UnopenedCase{"replacing", true, MsgResult::Yes, false, true, true},
                      UnopenedCase{"not_replacing", true, MsgResult::No, false, false, true},
                      UnopenedCase{"cancelled_at_the_question", true, MsgResult::Cancel, false, false, true},
                      UnopenedCase{"save_dialog_cancelled", false, std::nullopt, true, false, false}),
    CaseName());

// ---- the exports outlive the program ----

TEST(GridExportFolder, KeepsTheExportsWhenTheProgramEnds) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TANDREL_GRID_EXPORT_PROBE"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=GridExportProbe.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpressionMatch folder = QRegularExpression(QStringLiteral("probe folder: (.*)\n")).match(output);
    const QRegularExpressionMatch file = QRegularExpression(QStringLiteral("probe file: (.*)\n")).match(output);
    ASSERT_TRUE(folder.hasMatch() && file.hasMatch()) << output.toStdString();
    EXPECT_TRUE(file.captured(1).startsWith(folder.captured(1) + u'/'));
    EXPECT_NE(folder.captured(1), GridExportFolder());
    // The spreadsheet program may still be reading it: the export stays,
    // and so does its folder, readable by the user alone.
    const std::optional<Sheet> sheet = readSheet(file.captured(1));
    EXPECT_TRUE(sheet) << "gone: " << file.captured(1).toStdString();
    if (sheet) {
        EXPECT_EQ(sheet->cells[QStringLiteral("A2")].value, QStringLiteral("MAINT"));
    }
    EXPECT_EQ(QFileInfo(folder.captured(1)).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
    QDir(folder.captured(1)).removeRecursively();
}

// Run as a program of its own by the test above.
TEST(GridExportProbe, ExportsOnce) {
    if (qEnvironmentVariableIsEmpty("TANDREL_GRID_EXPORT_PROBE"))
        GTEST_SKIP() << "run by GridExportFolder.KeepsTheExportsWhenTheProgramEnds";
    DataGrid grid;
    grid.setFormatString(QStringLiteral("<Code"));
    grid.addItem(QStringLiteral("MAINT"));
    SetGridExportEnvironment({{}, {}, [](const QString& path) {
                                  EXPECT_TRUE(QFileInfo::exists(path));
                                  std::printf("probe file: %s\n", qPrintable(path));
                                  return true;
                              }});
    ExportGridToExcel(grid);
    std::printf("probe folder: %s\n", qPrintable(GridExportFolder()));
    std::fflush(stdout);
}

} // namespace
