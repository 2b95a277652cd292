// The PM instruction window against the real database, offscreen: the class
// code lists, the search by number and by class code, a row shown, an
// instruction added, changed, cancelled and deleted; hours and minutes and
// minutes as a table, the limit among them; a frequency the list does not
// offer kept through a save; a typed class code and a chosen description
// stored by their own code; Change ID onto a number the site has, of an
// instruction added since the search, and of one the search found; Expand
// and the long-text editor (its changed flag, Done and the close box that
// only hide it, UnloadMe); the schedule rebuild asked first; and the
// screenshots of the window and the editor.

#include "GridTexts.h"
#include "ModalScript.h"
#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "equipment/windows/frmPMInstruction.h"
#include "equipment/windows/frmWordProc.h"
#include "equipment/windows/modWordProc.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace tandrel;
using tandrel::test::TestDatabase;
using tandrel::test::WhenModalOpens;

namespace {

TestDatabase& db() { return TestDatabase::instance(); }
PromptService& prompts() { return PromptService::instance(); }

QString one(const QString& sql) { return db().query(sql).value(0); }
QStringList messages() { return test::MessageTexts(); }

// PUMP and XPUMP2 tell a code from one that contains it; PUMPA and PUMPB
// share their description; OLDCC is inactive, so the lists do not offer it,
// and OLD-1 still has it. VENT-SA falls due every 45 days, which the
// frequency list does not offer, and has a type that is not "R".
const char* const kFixture = R"sql(
TRUNCATE pmschedule, workrequest, pminstruction CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General') ON CONFLICT DO NOTHING;
DELETE FROM equipment;
DELETE FROM classcode;
INSERT INTO classcode (classcodeid, description, active) VALUES
    ('INFPUMP', 'Infusion pump', 'Y'), ('PUMP', 'Pump', 'Y'), ('XPUMP2', 'Booster pump', 'Y'),
    ('PUMPA', 'Sump pump', 'Y'), ('PUMPB', 'Sump pump', 'Y'), ('VENT', 'Ventilator', 'Y'),
    ('OLDCC', 'Retired type', 'N');
INSERT INTO pminstruction (majorlocid, instructionno, instructiontype, instructions, classcodeid, frequency,
                           estimatedtime, active) VALUES
    ('MAIN', 'INF-A', 'R', 'Annual performance verification.', 'INFPUMP', 365, 135, 'Y'),
    ('MAIN', 'OLD-1', 'R', 'Retired.', 'OLDCC', 30, 10, 'Y'),
    ('MAIN', 'PMP-Q', 'R', 'Quarterly pump check.', 'PUMP', 90, 30, 'Y'),
    ('MAIN', 'VENT-SA', 'X', 'Filters and O2 cell.', 'VENT', 45, 90, 'Y');
)sql";

class PMInstructions : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        gMajorLocID = QStringLiteral("MAIN");
        gFacade = std::make_unique<clsTandrel>();
        gMaxRowCount = 100;
        prompts().clear();
        window = std::make_unique<frmPMInstruction>();
        window->Form_Load();
        tick();
    }
    void TearDown() override {
        window.reset();
        OdbcConnectionInfo.AppGroupID = 0;
    }

    void tick() { window->stateTimer()->tick(); }
    void search(const QString& number = {}) {
        window->searchCode()->setText(number);
        window->Search();
        tick();
    }
    void pick(int row) {
        window->grid()->setRow(row);
        emit window->grid()->click();
        tick();
    }
    int rowOf(const QString& number) const { return window->grid()->findRow(number, 1, 0); }
    void choose(CodeCombo* combo, int index) {
        combo->setListIndex(index);
        emit combo->picked(index);
        tick();
    }
    int entry(CodeCombo* combo, const QString& text) const {
        for (int i = 0; i < combo->listCount(); ++i)
            if (combo->list(i) == text)
                return i;
        return -1;
    }
    QStringList listed() const {
        QStringList rows;
        for (int r = 1; r < window->grid()->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << window->grid()->textMatrix(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }
    // The details as the user sees them.
    QString details() const {
        auto shown = [](const CodeCombo* c) { return c->listIndex() < 0 ? QStringLiteral("-") : c->text(); };
        return QStringList{window->fldNumber()->text(),       window->fldClassCode()->text(),
                           shown(window->cmbClassCodeDesc()), shown(window->cmbType()),
                           shown(window->cmbFrequency()),     window->fldEstHours()->text(),
                           window->fldEstMinutes()->text(),   shown(window->cmbStatus())}
            .join(QLatin1Char('|'));
    }
    QString stored(const QString& number) const {
        return one(
            QStringLiteral("SELECT concat_ws('|', instructiontype, classcodeid, frequency, estimatedtime, active, "
                           "instructions) FROM pminstruction WHERE majorlocid = 'MAIN' AND instructionno = '%1'")
                .arg(number));
    }
    void apply() {
        window->Apply();
        tick();
    }

    std::unique_ptr<frmPMInstruction> window;
};

TEST_F(PMInstructions, OpensWithTheActiveClassCodesAndLocatedDetails) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("PM Instructions"));
    EXPECT_EQ(window->grid()->textMatrix(0, 0), QStringLiteral("Inst. No."));
    EXPECT_EQ(window->grid()->textMatrix(0, 3), QStringLiteral("Time"));
    EXPECT_EQ(window->cmbClassCodeDesc()->listCount(), 6) << "OLDCC is inactive";
    EXPECT_EQ(window->cmbSelClassCode()->listCount(), 6);
    EXPECT_EQ(window->cmbFrequency()->listCount(), 9);
    EXPECT_EQ(window->cmbFrequency()->itemData(8), 365);
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_TRUE(window->fldNumber()->isReadOnly());
    EXPECT_FALSE(window->cmbClassCodeDesc()->isEnabled());
    EXPECT_TRUE(window->cmbFrequency()->locked());
    EXPECT_FALSE(window->cmdChangeInstructionNo()->isEnabled());
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    EXPECT_TRUE(window->cmdUpdateSched()->isEnabled());
    EXPECT_FALSE(window->cmdEquipment()->isVisible());
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

TEST_F(PMInstructions, SearchesByNumberAndClassCodeAndShowsARow) {
    search();
    EXPECT_EQ(listed(),
              (QStringList{"INF-A|INFPUMP|365|135", "OLD-1|OLDCC|30|10", "PMP-Q|PUMP|90|30", "VENT-SA|VENT|45|90"}));
    // 135 minutes are 2 hours and 15; an inactive class code stays shown.
    EXPECT_EQ(details(), QStringLiteral("INF-A|INFPUMP|Infusion pump|Regional|Annual|2|15|Active"));
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    EXPECT_TRUE(window->cmdChangeInstructionNo()->isEnabled());
    pick(rowOf(QStringLiteral("OLD-1")));
    EXPECT_EQ(details(), QStringLiteral("OLD-1|OLDCC|Retired type|Regional|Monthly|0|10|Active"));
    // A type other than R shows no type; 45 days no frequency.
    pick(rowOf(QStringLiteral("VENT-SA")));
    EXPECT_EQ(details(), QStringLiteral("VENT-SA|VENT|Ventilator|-|-|1|30|Active"));

    search(QStringLiteral(" vent"));
    EXPECT_EQ(listed(), QStringList{"VENT-SA|VENT|45|90"});
    // A description chosen: its own code, not the first of that text.
    const int pump = entry(window->cmbSelClassCode(), QStringLiteral("PUMP\tPump"));
    ASSERT_GE(pump, 0);
    window->cmbSelClassCode()->setListIndex(pump);
    search();
    EXPECT_EQ(listed(), QStringList{"PMP-Q|PUMP|90|30"});
    // Typed: the first class code whose description begins so.
    window->cmbSelClassCode()->setText(QStringLiteral("infusion"));
    search();
    EXPECT_EQ(listed(), QStringList{"INF-A|INFPUMP|365|135"});
    window->cmbSelClassCode()->setText(QStringLiteral("Ventilator"));
    search(QStringLiteral("INF"));
    EXPECT_EQ(listed(), QStringList());
    EXPECT_EQ(messages().last(), QStringLiteral("No data was found which matches the existing criteria."));
}

TEST_F(PMInstructions, AddsChangesCancelsAndDeletes) {
    search();
    window->New();
    tick();
    EXPECT_EQ(window->mode(), MaintenanceFrame::Adding);
    EXPECT_FALSE(window->fldNumber()->isReadOnly());
    EXPECT_EQ(details(), QStringLiteral("||-|-|-|||Active"));
    window->fldNumber()->setText(QStringLiteral("DEF-Q"));
    window->fldClassCode()->setText(QStringLiteral("vent"));
    choose(window->cmbType(), 0);
    choose(window->cmbFrequency(), 5);
    window->fldEstHours()->setText(QStringLiteral("1.5"));
    window->fldEstMinutes()->setText(QStringLiteral("0"));
    window->rtbInstructions()->setPlainText(QStringLiteral("Energy output at 50, 150 and 200 J."));
    tick();
    EXPECT_TRUE(window->applyButton()->isEnabled());
    apply();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("DEF-Q")), QStringLiteral("R|VENT|90|90|Y|Energy output at 50, 150 and 200 J."));
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    EXPECT_EQ(listed().first(), QStringLiteral("DEF-Q|VENT|90|90"));

    choose(window->cmbStatus(), 1);
    window->fldEstMinutes()->setText(QStringLiteral("20"));
    tick();
    EXPECT_FALSE(window->deleteButton()->isEnabled());
    apply();
    EXPECT_EQ(stored(QStringLiteral("DEF-Q")), QStringLiteral("R|VENT|90|110|N|Energy output at 50, 150 and 200 J."));
    EXPECT_EQ(listed().first(), QStringLiteral("DEF-Q|VENT|90|110"));

    // Cancel of a new entry keeps what was typed, locked; nothing stored.
    window->New();
    window->fldNumber()->setText(QStringLiteral("TYPED"));
    tick();
    window->Cancel();
    tick();
    EXPECT_EQ(window->mode(), MaintenanceFrame::NoneSelected);
    EXPECT_EQ(window->fldNumber()->text(), QStringLiteral("TYPED"));
    EXPECT_TRUE(window->fldNumber()->isReadOnly());
    EXPECT_EQ(one("SELECT count(*) FROM pminstruction WHERE instructionno = 'TYPED'"), QStringLiteral("0"));

    pick(rowOf(QStringLiteral("DEF-Q")));
    prompts().queueAnswer(MsgResult::Yes);
    window->Delete();
    tick();
    ASSERT_FALSE(prompts().recorded().isEmpty());
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Delete Record???"));
    EXPECT_EQ(one("SELECT count(*) FROM pminstruction WHERE instructionno = 'DEF-Q'"), QStringLiteral("0"));
    EXPECT_EQ(rowOf(QStringLiteral("DEF-Q")), -1);
}

// Hours and minutes, the way Apply reads them and a row shows them.
TEST_F(PMInstructions, HoursAndMinutesAreMinutesUpToTheLimit) {
    struct Case {
        const char* hours;
        const char* minutes;
        std::optional<short> stored;
    };
    const Case cases[] = {
        {"2", "15", 135},           {"1.5", "0", 90},          {"", "45", 45},
        {"1 h", "x", 60},           {"0.01", "0", 1},          {"546", "7", 32767},
        {"546", "8", std::nullopt}, {"-1", "0", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frmPMInstruction::MinutesOf(QLatin1String(c.hours), QLatin1String(c.minutes)), c.stored)
            << c.hours << " h " << c.minutes << " min";

    search(QStringLiteral("PMP"));
    for (const Case& c : cases) {
        prompts().clear();
        window->fldEstHours()->setText(QLatin1String(c.hours));
        window->fldEstMinutes()->setText(QLatin1String(c.minutes));
        tick();
        apply();
        const QString time = one("SELECT estimatedtime FROM pminstruction WHERE instructionno = 'PMP-Q'");
        if (c.stored) {
            EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
            EXPECT_EQ(time, QString::number(*c.stored));
            // Shown again as hours and minutes.
            window->Cancel();
            search(QStringLiteral("PMP"));
            EXPECT_EQ(window->fldEstHours()->text(), QString::number(*c.stored / 60));
            EXPECT_EQ(window->fldEstMinutes()->text(), QString::number(*c.stored % 60));
        } else {
            ASSERT_EQ(messages().size(), 1) << c.hours;
            EXPECT_TRUE(messages().first().contains(QLatin1String("32,767 minutes"))) << test::ShownMessages();
            EXPECT_TRUE(window->changed()) << "Apply stays offered";
            EXPECT_EQ(window->fldEstHours()->text(), QLatin1String(c.hours)) << "what was typed stays";
            EXPECT_EQ(window->fldEstMinutes()->text(), QLatin1String(c.minutes));
            EXPECT_NE(time, QStringLiteral("32768"));
            window->Cancel();
            search(QStringLiteral("PMP"));
        }
    }
}

TEST_F(PMInstructions, AFrequencyTheListDoesNotOfferIsKeptThroughASave) {
    search(QStringLiteral("VENT"));
    EXPECT_EQ(window->cmbFrequency()->listIndex(), -1);
    window->rtbInstructions()->setPlainText(QStringLiteral("Filters, O2 cell and leak test."));
    tick();
    apply();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    // The type the list does not offer is not kept: none was chosen.
    EXPECT_EQ(stored(QStringLiteral("VENT-SA")), QStringLiteral("VENT|45|90|Y|Filters, O2 cell and leak test."));
}

// A typed code chooses the class code of exactly that code; Apply stores the
// chosen entry's own code.
TEST_F(PMInstructions, AClassCodeIsStoredByItsOwnCode) {
    search(QStringLiteral("PMP"));
    struct Typed {
        const char* text;
        const char* description; // "-" none
    };
    for (const Typed t : {Typed{"pump", "Pump"}, Typed{"PUM", "-"}, Typed{"xpump2", "Booster pump"},
                          Typed{"PUMPB", "Sump pump"}, Typed{"", "-"}}) {
        window->fldClassCode()->setText(QLatin1String(t.text));
        const CodeCombo* desc = window->cmbClassCodeDesc();
        EXPECT_EQ(desc->listIndex() < 0 ? QStringLiteral("-") : desc->text(), QLatin1String(t.description)) << t.text;
    }
    window->fldClassCode()->setText(QStringLiteral("pumpb"));
    tick();
    apply();
    EXPECT_EQ(one("SELECT classcodeid FROM pminstruction WHERE instructionno = 'PMP-Q'"), QStringLiteral("PUMPB"));

    // The second of two entries of the same description, chosen: its code.
    const int a = entry(window->cmbClassCodeDesc(), QStringLiteral("PUMPA\tSump pump"));
    ASSERT_GE(a, 0);
    choose(window->cmbClassCodeDesc(), a);
    EXPECT_EQ(window->fldClassCode()->text(), QStringLiteral("PUMPA"));
    apply();
    EXPECT_EQ(one("SELECT classcodeid FROM pminstruction WHERE instructionno = 'PMP-Q'"), QStringLiteral("PUMPA"));

    // A class code the list does not offer stays through a save.
    search(QStringLiteral("OLD"));
    window->fldEstMinutes()->setText(QStringLiteral("12"));
    tick();
    apply();
    EXPECT_EQ(stored(QStringLiteral("OLD-1")), QStringLiteral("R|OLDCC|30|12|Y|Retired."));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
}

TEST_F(PMInstructions, ChangeIdRenumbersTheShownInstructionOrSaysWhyNot) {
    search();
    // Onto a number the site has: the database says so, nothing moves.
    prompts().queueInput(QStringLiteral("VENT-SA"));
    window->cmdChangeInstructionNo()->click();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().first().contains(QLatin1String("PM instruction VENT-SA exists already at MAIN; INF-A keeps "
                                                          "its number.")))
        << test::ShownMessages();
    EXPECT_EQ(window->fldNumber()->text(), QStringLiteral("INF-A"));
    EXPECT_EQ(listed().first(), QStringLiteral("INF-A|INFPUMP|365|135"));
    EXPECT_EQ(prompts().recorded().first().title, QStringLiteral("Change Instruction No"));
    EXPECT_EQ(prompts().recorded().first().text, QStringLiteral("Enter new Instruction No:"));

    // Found by the search: its row moves to the end and is shown.
    prompts().clear();
    prompts().queueInput(QStringLiteral("INF-1Y"));
    window->cmdChangeInstructionNo()->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(listed(),
              (QStringList{"OLD-1|OLDCC|30|10", "PMP-Q|PUMP|90|30", "VENT-SA|VENT|45|90", "INF-1Y|INFPUMP|365|135"}));
    EXPECT_EQ(window->grid()->row(), 4);
    EXPECT_EQ(window->fldNumber()->text(), QStringLiteral("INF-1Y"));
    EXPECT_EQ(window->mode(), MaintenanceFrame::Shown);
    EXPECT_FALSE(window->changed());

    // Added since the search: its row is renamed as well, without an error.
    // No frequency chosen: the shown instruction's 365 days are stored.
    window->New();
    window->fldNumber()->setText(QStringLiteral("NEW-1"));
    window->fldClassCode()->setText(QStringLiteral("VENT"));
    tick();
    apply();
    ASSERT_EQ(listed().first(), QStringLiteral("NEW-1|VENT|365|0"));
    prompts().clear();
    prompts().queueInput(QStringLiteral("NEW-2"));
    window->cmdChangeInstructionNo()->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(rowOf(QStringLiteral("NEW-1")), -1);
    EXPECT_EQ(listed().last(), QStringLiteral("NEW-2|VENT|365|0"));
    EXPECT_EQ(window->fldNumber()->text(), QStringLiteral("NEW-2"));
    EXPECT_EQ(one("SELECT count(*) FROM pminstruction WHERE instructionno IN ('NEW-2', 'INF-1Y')"),
              QStringLiteral("2"));

    // An empty answer and the old number change nothing.
    prompts().clear();
    for (const char* answer : {"", "NEW-2"}) {
        prompts().queueInput(QLatin1String(answer));
        window->cmdChangeInstructionNo()->click();
    }
    EXPECT_EQ(test::LoggedTexts([] {}).size(), 0);
    EXPECT_EQ(window->fldNumber()->text(), QStringLiteral("NEW-2"));
}

// ---------------------------------------------------------------------------
// The long-text editor.

TEST_F(PMInstructions, TheEditorTellsWhetherTheTextWasChangedAndOnlyHidesUntilUnloaded) {
    struct Case {
        const char* name;
        std::function<void(frmWordProc*)> act;
        const char* text;
        bool changed;
    };
    const Case cases[] = {
        {"done_untouched", [](frmWordProc* e) { e->cmdDone()->click(); }, "Check the door", false},
        {"typed_and_undone",
         [](frmWordProc* e) {
             QTest::keyClick(e->rtbWP(), Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(e->rtbWP(), QStringLiteral("x"));
             QTest::keyClick(e->rtbWP(), Qt::Key_Backspace);
             e->cmdDone()->click();
         },
         "Check the door", true},
        {"close_box_keeps_the_typing",
         [](frmWordProc* e) {
             QTest::keyClick(e->rtbWP(), Qt::Key_End, Qt::ControlModifier);
             QTest::keyClicks(e->rtbWP(), QStringLiteral(" and latch"));
             e->close();
         },
         "Check the door and latch", true},
    };
    for (const Case& c : cases) {
        QPointer<frmWordProc> seen;
        bool hiddenAndLoaded = false;
        WhenModalOpens([&](QWidget* modal) {
            seen = qobject_cast<frmWordProc*>(modal);
            ASSERT_TRUE(seen);
            EXPECT_EQ(seen->windowTitle(), QStringLiteral("PM Instructions"));
            EXPECT_FALSE(seen->findChild<QPushButton*>(QStringLiteral("cmdBold"))->isVisible());
            EXPECT_FALSE(seen->findChild<QPushButton*>(QStringLiteral("Command1"))->isVisible());
            c.act(seen);
            hiddenAndLoaded = seen && !seen->isVisible();
        });
        bool changed = !c.changed;
        const QString text =
            EditLongText(QStringLiteral("Check the door"), QStringLiteral("PM Instructions"), true, changed);
        EXPECT_EQ(text, QLatin1String(c.text)) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
        EXPECT_TRUE(hiddenAndLoaded) << c.name << ": Done and the close box hide the editor";
        // UnloadMe: gone once the events run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(seen.isNull()) << c.name;
    }

    // Its own operations: the edited flag is read once; an empty text.
    frmWordProc editor;
    editor.setWordProcText(QString(), false);
    bool dirty = true;
    EXPECT_EQ(editor.getWordProcText(dirty), QString());
    EXPECT_FALSE(dirty);
    editor.rtbWP()->setPlainText(QStringLiteral("typed"));
    EXPECT_EQ(editor.getWordProcText(dirty), QStringLiteral("typed"));
    EXPECT_TRUE(dirty);
    editor.getWordProcText(dirty);
    EXPECT_FALSE(dirty);
    EXPECT_EQ(editor.getWordProcTextRtf(), QStringLiteral("typed"));
}

TEST_F(PMInstructions, ExpandLeavesAnUnchangedInstructionUnchangedUnlessTheTextWasEdited) {
    search(QStringLiteral("PMP"));
    WhenModalOpens([](QWidget* modal) { qobject_cast<frmWordProc*>(modal)->cmdDone()->click(); });
    window->cmdExpand()->click();
    tick();
    EXPECT_FALSE(window->changed());
    EXPECT_FALSE(window->applyButton()->isEnabled());

    WhenModalOpens([](QWidget* modal) {
        auto* editor = qobject_cast<frmWordProc*>(modal);
        editor->rtbWP()->setPlainText(QStringLiteral("Quarterly pump check.\nAlso the seals."));
        editor->close();
    });
    window->cmdExpand()->click();
    tick();
    EXPECT_EQ(window->rtbInstructions()->toPlainText(), QStringLiteral("Quarterly pump check.\nAlso the seals."));
    EXPECT_TRUE(window->changed());
    apply();
    EXPECT_EQ(one("SELECT instructions FROM pminstruction WHERE instructionno = 'PMP-Q'"),
              QStringLiteral("Quarterly pump check.\nAlso the seals."));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(PMInstructions, UpdateSchedAsksAndRebuildsTheSchedule) {
    prompts().queueAnswer(MsgResult::Cancel);
    QStringList sent = test::LoggedTexts([&] { window->cmdUpdateSched()->click(); });
    EXPECT_TRUE(sent.filter(QStringLiteral("sp_buildallpmsched")).isEmpty());
    ASSERT_EQ(prompts().recorded().size(), 1);
    const PromptRecord& asked = prompts().recorded().first();
    EXPECT_EQ(asked.text, QStringLiteral("This process will re-calculate the entire PM schedule for the next 12 "
                                         "months.\r\nIt could take up to 15 minutes. Press Ok to continue of Cancel "
                                         "to exit."));
    EXPECT_EQ(asked.title, kProgramFileTitle);
    EXPECT_EQ(asked.buttons, MsgButtons::OkCancel);

    prompts().clear();
    prompts().queueAnswer(MsgResult::Ok);
    sent = test::LoggedTexts([&] { window->cmdUpdateSched()->click(); });
    EXPECT_EQ(sent.filter(QStringLiteral("sp_buildallpmsched")),
              QStringList{QStringLiteral("exec sp_buildallpmsched @majorlocid = 'MAIN'")});
    EXPECT_EQ(prompts().recorded().size(), 1) << "no message after the rebuild";
}

TEST_F(PMInstructions, Screenshots) {
    search();
    window->resize(900, 540);
    window->show();
    tick();
    QApplication::processEvents();
    EXPECT_EQ(test::CutTexts(*window->grid()), QStringList());
    ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
    EXPECT_TRUE(window->grab().save(QDir::current().filePath(QStringLiteral("screenshots/frmPMInstruction.png"))));

    frmWordProc editor;
    editor.setWindowTitle(QStringLiteral("PM Instructions"));
    editor.setWordProcText(window->rtbInstructions()->toPlainText(), false);
    editor.show();
    QApplication::processEvents();
    EXPECT_TRUE(editor.grab().save(QDir::current().filePath(QStringLiteral("screenshots/frmWordProc.png"))));
}

} // namespace
