// The class code documents' windows offscreen, against the real database:
// the documents dialog (a new document chosen through the file dialog and
// stored byte for byte, an empty file refused, the enabling by mode, the
// position after Next and Previous, also once the last row was deleted, a
// delete refused as stale, unsaved input asked about), the extraction to a
// folder (the replace question answered Yes, No and Cancel, hidden files
// asked about too, a stop in mid-list, a folder that is missing or cannot be
// written, a copy that fails in mid-list, stored names that would leave the
// folder) and the file copy dialog with drives and a formatter of the test's
// own (a fixed drive never formatted, a format that fails stopping the copy,
// the question that names the device). Each window saves a screenshot.

#include "FileBytes.h"
#include "ModalScript.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/Globals.h"
#include "common/modDrives.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/FolderTree.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/StateTimer.h"
#include "equipment/windows/DocumentCopy.h"
#include "equipment/windows/frmClassCodeFile.h"
#include "equipment/windows/frmFileCopy.h"
#include "equipment/windows/frmFileCopy2.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace tandrel;
using tandrel::test::CaseName;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }
QString one(const QString& sql) { return db().query(sql).value(0); }
QStringList messages() { return test::MessageTexts(); }

using test::BytesOf;
using test::WriteBytes;

// NUL and 0xFF among text.
QByteArray binary(const char* text) { return QByteArray("\0\xff", 2) + text + QByteArray("\xff\0", 2); }

// Three documents of INFPUMP, listed a, b, c; AHU has none.
void storeDocuments() {
    db().exec(
        QStringLiteral("DELETE FROM classcodefile;"
                       "INSERT INTO classcodefile (classcodeid, filename, description, info, lastupdatedate) VALUES "
                       "('INFPUMP', 'a-manual.pdf', 'Manual', '\\x00ff61ff00', '2024-03-05 14:07:09.120'),"
                       "('INFPUMP', 'b-drawing.dwg', 'Drawing', '\\x00ff62ff00', '2024-03-05 14:07:09.120'),"
                       "('INFPUMP', 'c-checklist.txt', 'Checklist', '\\x00ff63ff00', '2024-03-05 14:07:09.120')"));
}

void saveShot(QWidget& window, const QString& name) {
    window.show();
    QApplication::processEvents();
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    EXPECT_TRUE(window.grab().save(shots + QLatin1Char('/') + name));
}

class Documents : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        db().exec(QStringLiteral("INSERT INTO classcode (classcodeid, description) VALUES "
                                 "('INFPUMP', 'Infusion pump'), ('AHU', 'Air handler') ON CONFLICT DO NOTHING"));
    }
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        db().useForOdbc();
        gMajorLocID = QStringLiteral("MAIN");
        gFilesFolder = folder.filePath(QStringLiteral("files")) + QLatin1Char('/');
        chosen = folder.filePath(QStringLiteral("chosen")) + QLatin1Char('/');
        target = folder.filePath(QStringLiteral("target"));
        for (const QString& f : {gFilesFolder, chosen, target})
            QDir().mkpath(f);
        storeDocuments();
        prompts().clear();
    }
    QTemporaryDir folder;
    QString chosen;
    QString target;
};

// Opens a window modally through display, runs act once it is open, and
// closes it if act left it open.
void withModal(QDialog& window, const std::function<void()>& display, const std::function<void()>& act) {
    bool reached = false;
    WhenModalOpens([&](QWidget* modal) {
        reached = modal == &window;
        if (reached)
            act();
        if (modal->isVisible())
            static_cast<QDialog*>(modal)->done(0);
    });
    display();
    EXPECT_TRUE(reached) << "the window never opened modally";
}

// ---- the documents dialog ----

class DocumentsDialog : public Documents {
protected:
    void open(const QString& classCode, const QString& fileName, const std::function<void()>& act) {
        withModal(
            dlg, [&] { dlg.Display(classCode, fileName); },
            [&] {
                dlg.tmrPartsUsed()->tick();
                act();
            });
    }
    bool enabled(const QString& key) { return dlg.tlbParts()->button(key)->isEnabled(); }
    QString shownName() const { return dlg.txtFilename()->text(); }
    void command(const QString& key) {
        dlg.RunFileCommand(key);
        dlg.tmrPartsUsed()->tick();
    }
    frmClassCodeFile dlg;
};

TEST_F(DocumentsDialog, OpensReadyForANewDocumentAndStoresTheChosenFileByteForByte) {
    WriteBytes(chosen + QStringLiteral("service manual.pdf"), binary("manual"));
    open(QStringLiteral("INFPUMP"), {}, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Class Code Files"));
        EXPECT_EQ(dlg.mode(), frmClassCodeFile::kModeNew);
        EXPECT_EQ(dlg.txtClassCodeID()->text(), QStringLiteral("INFPUMP"));
        EXPECT_TRUE(shownName().isEmpty());
        EXPECT_TRUE(dlg.txtDescription()->text().isEmpty());
        EXPECT_EQ(dlg.documents().size(), 3);
        EXPECT_FALSE(enabled(QStringLiteral("save")));
        EXPECT_TRUE(enabled(QStringLiteral("new")));
        for (const char* off : {"delete", "refresh"})
            EXPECT_FALSE(enabled(QLatin1String(off))) << off;
        for (const char* on : {"previous", "next"})
            EXPECT_TRUE(enabled(QLatin1String(on))) << on;
        EXPECT_TRUE(dlg.txtDescription()->isEnabled());
        EXPECT_TRUE(dlg.cmdBrowse()->isEnabled());

        // The chosen file's name replaces what was typed.
        dlg.txtDescription()->setText(QStringLiteral("typed"));
        prompts().queueInput(chosen + QStringLiteral("service manual.pdf"));
        dlg.cmdBrowse_Click();
        const PromptRecord asked = prompts().recorded().last();
        EXPECT_EQ(asked.kind, PromptRecord::Kind::OpenFile);
        EXPECT_EQ(asked.title, QStringLiteral("Select File"));
        EXPECT_EQ(asked.text, QStringLiteral("All files (*.*)|*.*"));
        EXPECT_EQ(shownName(), chosen + QStringLiteral("service manual.pdf"));
        EXPECT_EQ(dlg.txtDescription()->text(), QStringLiteral("service manual.pdf"));
        dlg.tmrPartsUsed()->tick();
        EXPECT_TRUE(enabled(QStringLiteral("save")));
        EXPECT_FALSE(enabled(QStringLiteral("new")));

        command(QStringLiteral("save"));
        EXPECT_EQ(dlg.mode(), frmClassCodeFile::kModeShown) << test::ShownMessages();
        EXPECT_FALSE(dlg.changed());
        EXPECT_EQ(dlg.documents().size(), 4);
        EXPECT_EQ(dlg.documents().last(), QStringLiteral("INFPUMP\tservice manual.pdf\tservice manual.pdf"));
        EXPECT_EQ(dlg.position(), 4);
        EXPECT_EQ(shownName(), QStringLiteral("service manual.pdf"));
        EXPECT_TRUE(enabled(QStringLiteral("delete")));
        EXPECT_FALSE(dlg.txtDescription()->isEnabled());
        // The field that takes the focus shows its whole text chosen.
        dlg.txtFilename()->setFocus();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return dlg.txtFilename()->selectedText() == QStringLiteral("service manual.pdf"); }));
        saveShot(dlg, QStringLiteral("classcode_files.png"));

        // Previous goes to the row before the new one; New asks nothing now.
        command(QStringLiteral("previous"));
        EXPECT_EQ(shownName(), QStringLiteral("c-checklist.txt"));
        prompts().clear();
        command(QStringLiteral("new"));
        EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
        EXPECT_EQ(dlg.mode(), frmClassCodeFile::kModeNew);
    });
    EXPECT_EQ(
        one(QStringLiteral("SELECT encode(info, 'hex') FROM classcodefile WHERE filename = 'service manual.pdf'")),
        QString::fromLatin1(binary("manual").toHex()));
    EXPECT_EQ(one(QStringLiteral("SELECT lastupdateuser FROM classcodefile WHERE filename = 'service manual.pdf'")),
              db().login());
}

TEST_F(DocumentsDialog, AnEmptyFileIsRefusedWithItsMessageAndTheInputKept) {
    WriteBytes(chosen + QStringLiteral("empty.txt"), {});
    open(QStringLiteral("AHU"), {}, [&] {
        prompts().queueInput(chosen + QStringLiteral("empty.txt"));
        dlg.cmdBrowse_Click();
        dlg.txtDescription()->setText(QStringLiteral("nothing in it"));
        command(QStringLiteral("save"));
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral(
                      "The file specified does not contain any information.  Please select another file.")});
        EXPECT_EQ(prompts().recorded().last().title, QStringLiteral("Tandrel"));
        EXPECT_EQ(dlg.mode(), frmClassCodeFile::kModeNew);
        EXPECT_TRUE(dlg.changed());
        EXPECT_EQ(dlg.txtDescription()->text(), QStringLiteral("nothing in it"));

        // Unsaved input is asked about; No keeps it.
        prompts().clear();
        prompts().queueAnswer(MsgResult::No);
        command(QStringLiteral("new"));
        ASSERT_EQ(prompts().recorded().size(), 1);
        EXPECT_EQ(prompts().recorded().last().title, QStringLiteral("Save Changes?"));
        EXPECT_EQ(dlg.txtDescription()->text(), QStringLiteral("nothing in it"));
        // And it keeps the dialog open too.
        prompts().queueAnswer(MsgResult::No);
        dlg.reject();
        EXPECT_TRUE(dlg.isVisible());
        dlg.done(0);
    });
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM classcodefile WHERE classcodeid = 'AHU'")), QStringLiteral("0"));
}

TEST_F(DocumentsDialog, F11StepsWritingEachShownDocumentAndF4DoesNothingWhileDeleteIsOff) {
    open(QStringLiteral("INFPUMP"), {}, [&] {
        // Mode 1: delete is off, so F4 asks nothing.
        QTest::keyClick(dlg.txtDescription(), Qt::Key_F4);
        EXPECT_TRUE(prompts().recorded().isEmpty()) << test::ShownMessages();
        // F11 is Next: it steps while its button is enabled.
        for (const char* name : {"a-manual.pdf", "b-drawing.dwg", "c-checklist.txt"}) {
            QTest::keyClick(dlg.txtClassCodeID(), Qt::Key_F11);
            dlg.tmrPartsUsed()->tick();
            EXPECT_EQ(shownName(), QLatin1String(name));
            EXPECT_EQ(BytesOf(gFilesFolder + QLatin1String(name)).left(2), QByteArray("\0\xff", 2)) << name;
        }
        EXPECT_EQ(dlg.mode(), frmClassCodeFile::kModeShown);
        EXPECT_EQ(dlg.txtDescription()->text(), QStringLiteral("Checklist"));
    });
}

// Where Next and Previous go: from a shown document, after New, and after
// the shown document was deleted (the position then stays where it stood,
// and one past the end is taken as the last row).
struct Step {
    std::string name;
    QString shown;    // the document shown first; empty: New
    bool deleteFirst; // delete the shown document first
    QString command;
    QString expected; // the document shown then, or the message given
};

class Positions : public DocumentsDialog, public ::testing::WithParamInterface<Step> {};

TEST_P(Positions, FollowTheList) {
    const Step& s = GetParam();
    open(QStringLiteral("INFPUMP"), s.shown, [&] {
        if (s.deleteFirst) {
            prompts().queueAnswer(MsgResult::Yes);
            command(QStringLiteral("delete"));
            ASSERT_EQ(dlg.mode(), frmClassCodeFile::kModeNone) << test::ShownMessages();
            EXPECT_EQ(dlg.documents().size(), 2);
        }
        prompts().clear();
        command(s.command);
        if (s.expected.endsWith(QLatin1Char('.'))) {
            EXPECT_EQ(messages(), QStringList{s.expected});
        } else {
            EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
            EXPECT_EQ(shownName(), s.expected);
            EXPECT_EQ(dlg.mode(), frmClassCodeFile::kModeShown);
        }
    });
}

const QString kA = QStringLiteral("a-manual.pdf"), kB = QStringLiteral("b-drawing.dwg"),
              kC = QStringLiteral("c-checklist.txt");
const QString kLast = QStringLiteral("You are currently at the last record.");
const QString kFirst = QStringLiteral("You are currently at the first record.");

INSTANTIATE_TEST_SUITE_P(
    NextAndPrevious, Positions,
    ::testing::Values(Step{"NextFromTheFirst", kA, false, QStringLiteral("next"), kB},
                      Step{"PreviousFromTheLast", kC, false, QStringLiteral("previous"), kB},
                      Step{"NextOnTheLast", kC, false, QStringLiteral("next"), kLast},
                      Step{"PreviousOnTheFirst", kA, false, QStringLiteral("previous"), kFirst},
                      Step{"NextAfterNew", {}, false, QStringLiteral("next"), kA},
                      Step{"PreviousAfterNew", {}, false, QStringLiteral("previous"), kA},
                      Step{"NextAfterDeletingTheFirst", kA, true, QStringLiteral("next"), kC},
                      Step{"PreviousAfterDeletingTheFirst", kA, true, QStringLiteral("previous"), kB},
                      Step{"NextAfterDeletingTheMiddle", kB, true, QStringLiteral("next"), kC},
                      Step{"PreviousAfterDeletingTheMiddle", kB, true, QStringLiteral("previous"), kA},
                      Step{"NextAfterDeletingTheLast", kC, true, QStringLiteral("next"), kB},
                      Step{"PreviousAfterDeletingTheLast", kC, true, QStringLiteral("previous"), kB}),
    CaseName());

TEST_F(DocumentsDialog, DeletingTheOnlyDocumentLeavesNothingToStepTo) {
    db().exec(QStringLiteral("DELETE FROM classcodefile WHERE filename <> 'b-drawing.dwg'"));
    open(QStringLiteral("INFPUMP"), kB, [&] {
        prompts().queueAnswer(MsgResult::Yes);
        command(QStringLiteral("delete"));
        const PromptRecord asked = prompts().recorded().first();
        EXPECT_EQ(asked.text, QStringLiteral("Are you sure you want to delete the current record?"));
        EXPECT_EQ(asked.title, QStringLiteral("Delete Class Code File"));
        EXPECT_EQ(asked.buttons, MsgButtons::YesNo);
        prompts().clear();
        command(QStringLiteral("next"));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("There are no files assigned to this class code.")});
    });
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM classcodefile")), QStringLiteral("0"));
}

TEST_F(DocumentsDialog, ADeleteRefusedAsStaleKeepsTheDocumentUntilItIsReadAgain) {
    open(QStringLiteral("INFPUMP"), kB, [&] {
        db().exec(QStringLiteral("UPDATE classcodefile SET lastupdatedate = now() WHERE filename = 'b-drawing.dwg'"));
        prompts().queueAnswer(MsgResult::Yes);
        command(QStringLiteral("delete"));
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_TRUE(messages().last().endsWith(QStringLiteral("[ Error 50001 ]"))) << test::ShownMessages();
        EXPECT_EQ(dlg.mode(), frmClassCodeFile::kModeShown);
        EXPECT_EQ(shownName(), kB);
        EXPECT_EQ(dlg.documents().size(), 3);

        // Asked again, nothing is sent until the document is read again.
        prompts().clear();
        prompts().queueAnswer(MsgResult::Yes);
        EXPECT_TRUE(test::LoggedTexts([&] { command(QStringLiteral("delete")); }).isEmpty());
        EXPECT_EQ(prompts().recorded().size(), 1);
        command(QStringLiteral("refresh"));
        prompts().queueAnswer(MsgResult::Yes);
        command(QStringLiteral("delete"));
        EXPECT_EQ(dlg.mode(), frmClassCodeFile::kModeNone) << test::ShownMessages();
    });
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM classcodefile")), QStringLiteral("2"));
}

// ---- extraction to a folder ----

class Extraction : public Documents {
protected:
    // Opens the window on these names, chooses the target folder (unless
    // told otherwise) and runs act.
    void open(const std::optional<QStringList>& names, const std::function<void()>& act, bool choose = true) {
        withModal(
            dlg, [&] { dlg.Display(QStringLiteral("INFPUMP"), names); },
            [&] {
                if (choose) {
                    dlg.FolderTree1()->showFolder(target);
                    dlg.lblFolderName()->setText(target);
                }
                act();
            });
    }
    QString inTarget(const QString& name) const { return target + QLatin1Char('/') + name; }
    frmFileCopy2 dlg;
};

TEST_F(Extraction, StartDoesNothingWithoutAFolderOrWithoutNames) {
    open(
        {{kA, kB}},
        [&] {
            EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Extract To Folder..."));
            EXPECT_EQ(dlg.lblFiles()->text(), QStringLiteral("Ready to Copy 2 file(s)"));
            EXPECT_EQ(dlg.lblFolder()->text(), QStringLiteral("Folder/Dirs"));
            EXPECT_TRUE(dlg.lblFolderName()->text().isEmpty());
            dlg.cmdStart_Click();
            EXPECT_FALSE(dlg.lastOutcome());
        },
        false);
    open(std::nullopt, [&] {
        EXPECT_EQ(dlg.lblFiles()->text(), QStringLiteral("No files to copy"));
        dlg.cmdStart_Click();
        EXPECT_FALSE(dlg.lastOutcome());
    });
    EXPECT_TRUE(QDir(target).isEmpty());
}

TEST_F(Extraction, ChoosingAFolderInTheTreeNamesIt) {
    open(
        {{kA}},
        [&] {
            const QModelIndex at = static_cast<QFileSystemModel*>(dlg.FolderTree1()->model())->index(target);
            ASSERT_TRUE(at.isValid());
            dlg.FolderTree1()->setCurrentIndex(at);
            EXPECT_EQ(dlg.lblFolderName()->text(), target);
            dlg.cmdStart_Click();
            EXPECT_EQ(dlg.lastOutcome(), DocumentCopy::Outcome::Done);
            saveShot(dlg, QStringLiteral("extract_to_folder.png"));
        },
        false);
    EXPECT_EQ(BytesOf(inTarget(kA)), QByteArray("\0\xff"
                                                "a\xff\0",
                                                5));
}

// The replace question answered each way; a dotfile is asked about too.
struct Replace {
    std::string name;
    MsgResult answer;
    QString manual; // what a-manual.pdf holds afterwards
    bool drawingCopied;
    DocumentCopy::Outcome outcome;
    QString status;
};

class ReplaceQuestion : public Extraction, public ::testing::WithParamInterface<Replace> {};

TEST_P(ReplaceQuestion, DecidesWhatHappens) {
    const Replace& r = GetParam();
    WriteBytes(inTarget(kA), "the user's own");
    open({{kA, kB}}, [&] {
        prompts().queueAnswer(r.answer);
        dlg.cmdStart_Click();
        EXPECT_EQ(dlg.lastOutcome(), r.outcome) << test::ShownMessages();
        EXPECT_EQ(dlg.lblFiles()->text(), r.status);
        EXPECT_EQ(dlg.cmdCancel()->text(), QStringLiteral("&Close"));
    });
    const PromptRecord asked = prompts().recorded().first();
    EXPECT_EQ(asked.text, QStringLiteral("a-manual.pdf already exists. Do you want to replace it?"));
    EXPECT_EQ(asked.buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(asked.icon, MsgIcon::Question);
    EXPECT_EQ(QString::fromLatin1(BytesOf(inTarget(kA)).toHex()), r.manual);
    EXPECT_EQ(QFileInfo::exists(inTarget(kB)), r.drawingCopied);
    const bool done = r.outcome == DocumentCopy::Outcome::Done;
    EXPECT_EQ(messages().contains(QStringLiteral("Done!")), done);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReplaceQuestion,
    ::testing::Values(Replace{"Yes", MsgResult::Yes, QStringLiteral("00ff61ff00"), true, DocumentCopy::Outcome::Done,
                              QStringLiteral("Done!")},
                      Replace{"No", MsgResult::No, QString::fromLatin1(QByteArray("the user's own").toHex()), true,
                              DocumentCopy::Outcome::Done, QStringLiteral("Done!")},
                      Replace{"Cancel", MsgResult::Cancel, QString::fromLatin1(QByteArray("the user's own").toHex()),
                              false, DocumentCopy::Outcome::Cancelled, QStringLiteral("Cancelled by User!")}),
    CaseName());

TEST_F(Extraction, AHiddenFileIsAskedAboutAndStartAgainAsksForEveryFile) {
    db().exec(QStringLiteral(
        "INSERT INTO classcodefile (classcodeid, filename, info) VALUES ('INFPUMP', '.settings', '\\x41')"));
    WriteBytes(inTarget(QStringLiteral(".settings")), "hidden");
    open({{QStringLiteral(".settings"), kA, QStringLiteral("not-stored.pdf")}}, [&] {
        prompts().queueAnswer(MsgResult::No);
        dlg.cmdStart_Click();
        EXPECT_EQ(dlg.lastOutcome(), DocumentCopy::Outcome::Done);
        EXPECT_EQ(messages(), (QStringList{QStringLiteral(".settings already exists. Do you want to replace it?"),
                                           QStringLiteral("Done!")}));
        prompts().clear();
        dlg.cmdStart_Click();
        EXPECT_EQ(messages().size(), 3) << test::ShownMessages();
    });
    EXPECT_EQ(BytesOf(inTarget(QStringLiteral(".settings"))), QByteArray("hidden"));
    EXPECT_FALSE(QFileInfo::exists(inTarget(QStringLiteral("not-stored.pdf"))));
}

TEST_F(Extraction, TheStopButtonStopsAfterTheDocumentInHand) {
    open({{kA, kB, kC}}, [&] {
        QStringList statuses;
        // Pressed as soon as the copy lets events run.
        QTimer::singleShot(0, &dlg, [&] {
            EXPECT_EQ(dlg.cmdCancel()->text(), QStringLiteral("&Cancel"));
            dlg.cmdCancel()->click();
            EXPECT_TRUE(dlg.isVisible()) << "a running copy is stopped, the window stays";
        });
        dlg.cmdStart_Click();
        EXPECT_EQ(dlg.lastOutcome(), DocumentCopy::Outcome::Cancelled);
        EXPECT_EQ(dlg.lblFiles()->text(), QStringLiteral("Cancelled by User!"));
        EXPECT_EQ(dlg.cmdCancel()->text(), QStringLiteral("&Close"));
        EXPECT_EQ(dlg.pbFiles()->maximum(), 3);
        EXPECT_EQ(dlg.pbFiles()->value(), 1);
        // Now it closes the window.
        dlg.cmdCancel()->click();
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_TRUE(QFileInfo::exists(inTarget(kA)));
    EXPECT_FALSE(QFileInfo::exists(inTarget(kB)));
    EXPECT_FALSE(messages().contains(QStringLiteral("Done!")));
}

// Write protection that holds for the superuser too: the immutable flag.
bool protect(const QString& path, bool on) {
    QFile::setPermissions(path, on ? QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                   : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (geteuid() != 0)
        return true;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

TEST_F(Extraction, AFolderThatIsMissingOrCannotBeWrittenIsToldAndEndsTheCopy) {
    open({{kA, kB}}, [&] {
        ASSERT_TRUE(protect(target, true)) << "the file system keeps no immutable flag";
        dlg.cmdStart_Click();
        protect(target, false);
        EXPECT_EQ(dlg.lastOutcome(), DocumentCopy::Outcome::Failed);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages().first().contains(QStringLiteral("cannot be written"))) << test::ShownMessages();
        EXPECT_EQ(dlg.cmdCancel()->text(), QStringLiteral("&Close"));

        prompts().clear();
        dlg.lblFolderName()->setText(folder.filePath(QStringLiteral("gone")));
        dlg.cmdStart_Click();
        EXPECT_EQ(dlg.lastOutcome(), DocumentCopy::Outcome::Failed);
        EXPECT_EQ(
            messages(),
            QStringList{QStringLiteral("The folder %1 does not exist.").arg(folder.filePath(QStringLiteral("gone")))});
        EXPECT_EQ(dlg.cmdCancel()->text(), QStringLiteral("&Close"));
    });
    EXPECT_TRUE(QDir(target).isEmpty());
}

TEST_F(Extraction, AFileThatCannotBeReplacedEndsTheCopyWhereItStood) {
    // b-drawing.dwg stands there as a folder with something in it.
    QDir().mkpath(inTarget(kB) + QStringLiteral("/inside"));
    open({{kA, kB, kC}}, [&] {
        prompts().queueAnswer(MsgResult::Yes);
        dlg.cmdStart_Click();
        EXPECT_EQ(dlg.lastOutcome(), DocumentCopy::Outcome::Failed);
        EXPECT_EQ(dlg.lblFiles()->text(), QStringLiteral("Copying file b-drawing.dwg (2 of 3)"));
        EXPECT_EQ(dlg.cmdCancel()->text(), QStringLiteral("&Close"));
    });
    ASSERT_EQ(messages().size(), 2) << test::ShownMessages();
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("The file %1 cannot be replaced").arg(inTarget(kB))));
    EXPECT_TRUE(QFileInfo::exists(inTarget(kA)));
    EXPECT_FALSE(QFileInfo::exists(inTarget(kC)));
}

// Names stored before the table checked them: none is written anywhere, and
// the copy ends with the reason.
struct Unsafe {
    std::string name;
    QString stored;
};

class UnsafeNames : public Extraction, public ::testing::WithParamInterface<Unsafe> {
protected:
    static void SetUpTestSuite() {
        Documents::SetUpTestSuite();
        db().exec(QStringLiteral("ALTER TABLE classcodefile DROP CONSTRAINT IF EXISTS classcodefile_filename_check"));
    }
    static void TearDownTestSuite() {
        db().exec(QStringLiteral("DELETE FROM classcodefile; ALTER TABLE classcodefile ADD CONSTRAINT "
                                 "classcodefile_filename_check CHECK (filename::text !~ '[\\\\/:[:cntrl:]]' AND "
                                 "filename NOT IN ('.', '..'))"));
    }
};

TEST_P(UnsafeNames, AreNeverWrittenOutsideTheFolder) {
    const QString stored = GetParam().stored;
    QString sql = stored;
    sql.replace(QLatin1Char('\''), QStringLiteral("''"));
    db().exec(
        QStringLiteral("INSERT INTO classcodefile (classcodeid, filename, info) VALUES ('INFPUMP', E'%1', '\\x41')")
            .arg(sql.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                     .replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
    const QStringList before = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    open({{stored, kA}}, [&] {
        dlg.cmdStart_Click();
        EXPECT_EQ(dlg.lastOutcome(), DocumentCopy::Outcome::Failed);
        EXPECT_EQ(dlg.cmdCancel()->text(), QStringLiteral("&Close"));
    });
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QStringLiteral("is not a plain file name"))) << test::ShownMessages();
    EXPECT_TRUE(QDir(target).isEmpty());
    EXPECT_TRUE(QDir(gFilesFolder).isEmpty());
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/t6-escape.txt")));
}

INSTANTIATE_TEST_SUITE_P(Names, UnsafeNames,
                         ::testing::Values(Unsafe{"ParentFolder", QStringLiteral("../escape.txt")},
                                           Unsafe{"TwoUp", QStringLiteral("../../escape.txt")},
                                           Unsafe{"Absolute", QStringLiteral("/tmp/t6-escape.txt")},
                                           Unsafe{"Backslashes", QStringLiteral("..\\escape.txt")},
                                           Unsafe{"Dot", QStringLiteral(".")}, Unsafe{"DotDot", QStringLiteral("..")},
                                           Unsafe{"Newline", QStringLiteral("a\nb.txt")}),
                         CaseName());

// ---- the file copy dialog ----

// A formatter that records what it was asked and answers as told.
struct FakeFormatter : DiskFormatter {
    Result format(const DriveInfo& drive, int timeoutMs) override {
        asked << drive.device;
        timeout = timeoutMs;
        return answer;
    }
    QStringList asked;
    int timeout = 0;
    Result answer;
};

class FileCopy : public Documents {
protected:
    void SetUp() override {
        Documents::SetUp();
        fixed = folder.filePath(QStringLiteral("fixed"));
        stick = folder.filePath(QStringLiteral("stick"));
        QDir().mkpath(fixed + QStringLiteral("/docs"));
        QDir().mkpath(stick);
        SetDriveLister([this] {
            return QList<DriveInfo>{
                {fixed, QStringLiteral("/dev/fakedisk1"), {}, QStringLiteral("ext4"), DriveType::Fixed},
                {stick, QStringLiteral("/dev/fakestick1"), QStringLiteral("STICK"), QStringLiteral("vfat"),
                 DriveType::Removable}};
        });
        dlg.setFormatter(&formatter);
    }
    void TearDown() override { SetDriveLister({}); }
    void open(const std::optional<QStringList>& names, const std::function<void()>& act) {
        withModal(
            dlg, [&] { dlg.Display(QStringLiteral("INFPUMP"), names); }, act);
    }
    void chooseDrive(const QString& root) {
        const int at = dlg.cboDrive()->findText(root);
        ASSERT_GE(at, 0) << root.toStdString();
        dlg.cboDrive()->setCurrentIndex(at);
    }
    QString fixed, stick;
    FakeFormatter formatter;
    frmFileCopy dlg;
};

TEST_F(FileCopy, ListsTheDrivesAndOffersFormattingOnlyOnceARemovableOneIsChosen) {
    open({{kA, kB, kC}}, [&] {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("File Copy"));
        EXPECT_EQ(dlg.lblFiles()->text(), QStringLiteral("Ready to Copy 3 file(s)"));
        ASSERT_EQ(dlg.cboDrive()->count(), 2);
        EXPECT_EQ(dlg.cboDrive()->itemData(1).toInt(), DriveType::Removable);
        EXPECT_FALSE(dlg.chkFormatDrive()->isEnabled());

        // Start with no drive chosen.
        dlg.cboDrive()->setCurrentIndex(-1);
        dlg.cmdStart_Click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Select destination drive")});

        chooseDrive(fixed);
        EXPECT_FALSE(dlg.chkFormatDrive()->isEnabled());
        EXPECT_EQ(dlg.folderPath(), fixed);
        chooseDrive(stick);
        EXPECT_TRUE(dlg.chkFormatDrive()->isEnabled());
        EXPECT_EQ(dlg.folderPath(), stick);

        // A folder of the fixed drive, chosen in the list, is the destination.
        chooseDrive(fixed);
        const auto* folders = static_cast<QFileSystemModel*>(dlg.dirCopy()->model());
        EXPECT_TRUE(QTest::qWaitFor([&] { return folders->rowCount(dlg.dirCopy()->rootIndex()) == 1; }, 5000));
        dlg.dirCopy()->setCurrentIndex(folders->index(fixed + QStringLiteral("/docs")));
        EXPECT_EQ(dlg.folderPath(), fixed + QStringLiteral("/docs"));
        EXPECT_EQ(dlg.cboDrive()->currentText(), fixed);
        EXPECT_TRUE(dlg.dirCopy()->isEnabled());
        saveShot(dlg, QStringLiteral("file_copy.png"));
    });
}

TEST_F(FileCopy, FormatDriveOnAFixedDriveIsRefusedAndNothingIsCopied) {
    open({{kA}}, [&] {
        chooseDrive(stick);
        dlg.chkFormatDrive()->setChecked(true);
        chooseDrive(fixed);
        ASSERT_TRUE(dlg.chkFormatDrive()->isEnabled()) << "the box stays offered";
        prompts().clear();
        dlg.cmdStart_Click();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("Cannot format non-removable drives.")});
        EXPECT_EQ(prompts().recorded().last().icon, MsgIcon::Critical);
        EXPECT_FALSE(dlg.lastOutcome());
    });
    EXPECT_TRUE(formatter.asked.isEmpty());
    EXPECT_EQ(QDir(fixed).entryList(QDir::Files).size(), 0);
}

TEST_F(FileCopy, AFormatIsAskedForByNameAndOneThatFailsStopsTheCopy) {
    formatter.answer = {false, {}, QStringLiteral("The drive /dev/fakestick1 was not formatted: Not authorized.")};
    open({{kA, kB}}, [&] {
        chooseDrive(stick);
        dlg.chkFormatDrive()->setChecked(true);
        prompts().clear();
        // Declined: nothing formatted, nothing copied.
        prompts().queueAnswer(MsgResult::No);
        dlg.cmdStart_Click();
        EXPECT_TRUE(formatter.asked.isEmpty());
        // Confirmed: the formatter fails.
        prompts().queueAnswer(MsgResult::Yes);
        dlg.cmdStart_Click();
        EXPECT_FALSE(dlg.lastOutcome());
    });
    const PromptRecord question = prompts().recorded().first();
    EXPECT_EQ(question.text,
              QStringLiteral("Formatting erases everything on the drive \"STICK\" (/dev/fakestick1, at %1). "
                             "Do you want to format it?")
                  .arg(stick));
    EXPECT_EQ(question.buttons, MsgButtons::YesNo);
    EXPECT_EQ(formatter.asked, QStringList{QStringLiteral("/dev/fakestick1")});
    EXPECT_EQ(formatter.timeout, kFormatTimeoutMs);
    EXPECT_TRUE(messages().last().startsWith(QStringLiteral("The drive /dev/fakestick1 was not formatted")))
        << test::ShownMessages();
    EXPECT_TRUE(QDir(stick).isEmpty());
}

TEST_F(FileCopy, AFormattedDriveGetsTheDocumentsWhereItIsMountedNow) {
    const QString remounted = folder.filePath(QStringLiteral("stick-new"));
    QDir().mkpath(remounted);
    formatter.answer = {true, remounted, {}};
    QDir().mkpath(stick + QStringLiteral("/manuals"));
    open({{kA, kB}}, [&] {
        chooseDrive(stick);
        ASSERT_TRUE(dlg.dirCopy()->showFolder(stick + QStringLiteral("/manuals")));
        dlg.chkFormatDrive()->setChecked(true);
        prompts().queueAnswer(MsgResult::Yes);
        dlg.cmdStart_Click();
        EXPECT_EQ(dlg.lastOutcome(), DocumentCopy::Outcome::Done) << test::ShownMessages();
    });
    EXPECT_EQ(BytesOf(remounted + QStringLiteral("/manuals/") + kB), QByteArray("\0\xff"
                                                                                "b\xff\0",
                                                                                5));
    EXPECT_TRUE(QFileInfo::exists(remounted + QStringLiteral("/manuals/") + kA));
}

TEST_F(FileCopy, WithoutNamesThereIsNothingToCopy) {
    open(std::nullopt, [&] {
        EXPECT_EQ(dlg.lblFiles()->text(), QStringLiteral("No files to copy"));
        chooseDrive(fixed);
        dlg.cmdStart_Click();
        EXPECT_FALSE(dlg.lastOutcome());
        EXPECT_TRUE(messages().isEmpty());
    });
}

// ---- drive types ----

struct TypeCase {
    std::string name;
    QString fileSystem;
    QString device;
    bool removable;
    int type;
};

class DriveTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DriveTypes, FollowTheFileSystemAndTheKernelsFlag) {
    const TypeCase& c = GetParam();
    EXPECT_EQ(DriveTypeOf(c.fileSystem, c.device, c.removable), c.type);
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, DriveTypes,
    ::testing::Values(
        TypeCase{"Stick", QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"), true, DriveType::Removable},
        TypeCase{"Disk", QStringLiteral("ext4"), QStringLiteral("/dev/vda"), false, DriveType::Fixed},
        TypeCase{"Network", QStringLiteral("nfs4"), {}, false, DriveType::Remote},
        TypeCase{"Share", QStringLiteral("cifs"), {}, false, DriveType::Remote},
        TypeCase{"Disc", QStringLiteral("iso9660"), QStringLiteral("/dev/sr0"), true, DriveType::CdRom},
        TypeCase{"Memory", QStringLiteral("tmpfs"), {}, false, DriveType::RamDisk},
        TypeCase{"Zram", QStringLiteral("ext4"), QStringLiteral("/dev/zram0"), false, DriveType::RamDisk}),
    CaseName());

TEST(Drives, TheDriveOfAPathIsTheDeepestVolumeThatHoldsIt) {
    const QList<DriveInfo> drives{{QStringLiteral("/"), {}, {}, {}, DriveType::Fixed},
                                  {QStringLiteral("/media/u/STICK"), {}, {}, {}, DriveType::Removable}};
    EXPECT_EQ(GetDriveName(QStringLiteral("/media/u/STICK/docs"), drives), QStringLiteral("/media/u/STICK"));
    EXPECT_EQ(GetDriveName(QStringLiteral("/media/u/STICKY"), drives), QStringLiteral("/"));
    EXPECT_EQ(GetDriveName(QStringLiteral("/home"), drives), QStringLiteral("/"));
    EXPECT_FALSE(IsRemovableDevice(QStringLiteral("/dev/no-such-device")));
    DriveInfo fixedDrive{QStringLiteral("/"), QStringLiteral("/dev/vda"), {}, {}, DriveType::Fixed};
    FakeFormatter formatter;
    EXPECT_FALSE(FormatDisk(fixedDrive, formatter).formatted);
    EXPECT_TRUE(formatter.asked.isEmpty());
}

} // namespace
