// The class code screen and the risk class and risk group screens, offscreen
// on the real database: the enabling tables, the detail tabs queried once per
// record, a refused delete from the list, the filter, the equipment jump, the
// history, the documents' ticks, and the risk screens' flows and score.

#include "EquipmentListFixture.h"

#include "equipment/clsAsheClass.h"
#include "equipment/clsClassCode.h"
#include "equipment/windows/frmAsheClass.h"
#include "equipment/windows/frmAsheGroup.h"
#include "equipment/windows/frmClassCodeFilter.h"
#include "equipment/windows/frmClassCodeList.h"

#include "common/widgets/DatePicker.h"
#include "common/widgets/FieldEdit.h"
#include "common/widgets/modForms.h"

#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

namespace tandrel::test::equipment {
namespace {

const char* const kClassCodes = R"sql(
INSERT INTO ashegroup (ashegroup, description, active) VALUES ('LIFESUP', 'Life support', 'Y'),
    ('RETIRED', 'Old scheme', 'N') ON CONFLICT DO NOTHING;
INSERT INTO ashevalue (factor, value, description) VALUES ('EQP', 10, 'Life support'), ('EQP', 2, 'General'),
    ('APP', 5, 'Death'), ('MR', 3, 'Average'), ('FAIL', 1, 'Moderate'), ('USE', 1, 'Occasional')
    ON CONFLICT DO NOTHING;
INSERT INTO asheclass (asheclass, description, ashegroup, risk_eqp, risk_app, risk_mr, risk_fail, risk_use) VALUES
    ('LS1', 'Life support class', 'LIFESUP', 10, 5, 3, 1, 1), ('OLD1', 'Old class', 'RETIRED', 2, 5, 3, 1, 1)
    ON CONFLICT DO NOTHING;
UPDATE classcode SET asheclass = 'LS1', laborreq = 2.5 WHERE classcodeid = 'INFPUMP';
INSERT INTO classcode (classcodeid, description) VALUES ('SPARE', 'Spare type') ON CONFLICT DO NOTHING;
INSERT INTO note (noteid, majorlocid, classcodeid, description, createdate, createdby) VALUES
    (9101, 'MAIN', 'INFPUMP', 'Latch recall', '2024-07-15 09:42:00', 'tech1') ON CONFLICT DO NOTHING;
INSERT INTO classcodesolutioncategory (solutioncategoryid, classcodeid, description) VALUES
    (9301, 'INFPUMP', 'Power') ON CONFLICT DO NOTHING;
INSERT INTO classcodesolution (classcodesolutionid, classcodeid, solutioncategoryid, description) VALUES
    (9401, 'INFPUMP', 9301, 'Replace the power cord') ON CONFLICT DO NOTHING;
INSERT INTO classcodefile (classcodeid, filename, description, info) VALUES
    ('INFPUMP', 'manual.pdf', 'Manual', '\x25504446'), ('INFPUMP', 'check.txt', 'Checklist', '\x414243')
    ON CONFLICT DO NOTHING;
)sql";

class ClassCodeScreen : public frmClassCodeList {
protected:
    bool RunSortChooser(int) override { return false; }
    bool RunColumnChooser(int) override { return false; }
};

class ClassCodeListDb : public EquipmentListDb {
protected:
    void SetUp() override {
        EquipmentListDb::SetUp();
        // Each time: the items' reload empties the notes by its cascade.
        db().exec(QString::fromUtf8(kClassCodes));
    }
    static std::unique_ptr<frmClassCodeList> openCodes() {
        auto s = std::make_unique<ClassCodeScreen>();
        s->resize(1100, 680);
        s->show();
        s->Form_Load();
        s->stateTimer()->stop();
        s->stateTimer()->tick();
        prompts().clear();
        return s;
    }
    static void showCode(frmClassCodeList& s, const QString& code) {
        s.tabMain()->setTab(kListTab);
        s.flxList()->setRow(s.flxList()->findRow(code, 1, 0));
        ASSERT_TRUE(s.tabMain()->setTab(kDetailsTab)) << test::ShownMessages();
        s.stateTimer()->tick();
        ASSERT_EQ(s.currentKey(), code);
    }
};

TEST_F(ClassCodeListDb, DetailsButtonsFollowTheModeAndChangedTables) {
    auto s = openCodes();
    struct Case {
        const char* name;
        std::function<void(frmClassCodeList&)> step;
        QMap<QString, bool> enabled;
    };
    const Case cases[] = {
        {"none",
         [](frmClassCodeList&) {},
         {{"new", true}, {"save", false}, {"delete", false}, {"refresh", false}, {"next", false}, {"cancel", false}}},
        {"shown",
         [this](frmClassCodeList& screen) { showCode(screen, QStringLiteral("INFPUMP")); },
         {{"new", true}, {"save", false}, {"delete", true}, {"refresh", true}, {"next", true}, {"cancel", false}}},
        {"shown, changed",
         [](frmClassCodeList& screen) { text(screen, "txtFields_1")->setText(QStringLiteral("Infusion pump, large")); },
         {{"new", false}, {"save", true}, {"delete", false}, {"cancel", true}}},
        // The discarded changes clear the flag after the mode's rules: save
        // and cancel wait for the first change.
        {"new after a discard",
         [](frmClassCodeList& screen) {
             prompts().queueAnswer(MsgResult::Yes);
             screen.RunClassCodeCommand(QStringLiteral("new_classcode"));
         },
         {{"new", false}, {"save", false}, {"delete", false}, {"refresh", false}, {"cancel", false}}},
        {"new, changed",
         [](frmClassCodeList& screen) { text(screen, "txtFields_0")->setText(QStringLiteral("NEWTYPE")); },
         {{"new", false}, {"save", true}, {"delete", false}, {"refresh", false}, {"cancel", true}}},
    };
    for (const Case& c : cases) {
        c.step(*s);
        s->stateTimer()->tick();
        for (auto it = c.enabled.begin(); it != c.enabled.end(); ++it)
            EXPECT_EQ(s->button(kDetailsTab, it.key())->isEnabled(), it.value())
                << c.name << " " << it.key().toStdString();
    }
}

TEST_F(ClassCodeListDb, EachDetailTabIsQueriedOncePerRecord) {
    auto s = openCodes();
    showCode(*s, QStringLiteral("INFPUMP"));
    auto notesQueries = [&s] {
        const QStringList log = LoggedTexts([&s] {
            s->tabDetails()->setTab(frmClassCodeList::kNotes);
            s->tabDetails()->setTab(frmClassCodeList::kGeneral);
            s->tabDetails()->setTab(frmClassCodeList::kNotes);
        });
        return log.filter(QStringLiteral("retclasscodenotes"), Qt::CaseInsensitive).size();
    };
    EXPECT_EQ(notesQueries(), 1);
    EXPECT_EQ(s->grid("flxNotes")->rows(), 2);
    EXPECT_EQ(notesQueries(), 0);
    s->tabDetails()->setTab(frmClassCodeList::kSolutions);
    EXPECT_EQ(s->grid("flxSolutionCategory")->rows(), 2);
    EXPECT_EQ(s->grid("flxSolutions")->rows(), 2);
    s->grab().save(shotPath("classcode_solutions.png"));
    s->tabDetails()->setTab(frmClassCodeList::kGeneral);
    s->grab().save(shotPath("classcode_details.png"));
}

TEST_F(ClassCodeListDb, ARefusedDeleteFromTheListLeavesTheShownRecordToSave) {
    auto s = openCodes();
    showCode(*s, QStringLiteral("SPARE"));
    const QString token = s->currentClassCode()->LastUpdateDate;
    // INFPUMP is used by equipment: the database refuses its deletion.
    s->tabMain()->setTab(kListTab);
    ASSERT_EQ(s->tabMain()->tab(), kListTab) << test::ShownMessages();
    s->flxList()->setRow(s->flxList()->findRow(QStringLiteral("INFPUMP"), 1, 0));
    const QString infpump =
        QStringLiteral("SELECT description || lastupdatedate FROM classcode WHERE classcodeid = 'INFPUMP'");
    const QString before = one(infpump);
    prompts().queueAnswer(MsgResult::Yes);
    s->RunClassCodeCommand(QStringLiteral("delete_classcode"));
    EXPECT_THAT(test::ShownMessages(), ::testing::HasSubstr("still used")) << test::ShownMessages();
    EXPECT_EQ(one(infpump), before);
    EXPECT_GE(s->flxList()->findRow(QStringLiteral("INFPUMP"), 1, 0), 1);
    ASSERT_EQ(s->currentClassCode()->ClassCodeID, QStringLiteral("SPARE"));
    EXPECT_EQ(s->currentClassCode()->LastUpdateDate, token);
    EXPECT_EQ(s->ClassCodeMode(), kModeShown);
    // The fields shown still save to the class code they came from.
    text(*s, "txtFields_1")->setText(QStringLiteral("Spare type, renamed"));
    s->RunClassCodeCommand(QStringLiteral("save_classcode"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM classcode WHERE classcodeid = 'SPARE'")),
              QStringLiteral("Spare type, renamed"));
    EXPECT_EQ(one(infpump), before);
}

TEST_F(ClassCodeListDb, AClassCodeInUseIsRefusedAndKeepsWhatWasTyped) {
    auto s = openCodes();
    showCode(*s, QStringLiteral("INFPUMP"));
    const QString stored =
        QStringLiteral("SELECT description || lastupdatedate FROM classcode WHERE classcodeid = 'INFPUMP'");
    const QString before = one(stored);
    text(*s, "txtFields_1")->setText(QStringLiteral("Infusion pump, typed"));
    s->stateTimer()->tick();
    prompts().queueAnswer(MsgResult::Yes); // go on without saving
    prompts().queueAnswer(MsgResult::Yes); // delete
    s->RunClassCodeCommand(QStringLiteral("delete_classcode"));
    EXPECT_THAT(test::ShownMessages(), ::testing::HasSubstr("still used by 2 equipment item(s)"));
    EXPECT_EQ(one(stored), before);
    EXPECT_EQ(s->ClassCodeMode(), kModeShown);
    EXPECT_EQ(s->tabMain()->tab(), kDetailsTab);
    EXPECT_EQ(text(*s, "txtFields_1")->text(), QStringLiteral("Infusion pump, typed"));
    EXPECT_TRUE(s->changed());
    // What was typed still saves.
    s->RunClassCodeCommand(QStringLiteral("save_classcode"));
    EXPECT_FALSE(s->changed()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT description FROM classcode WHERE classcodeid = 'INFPUMP'")),
              QStringLiteral("Infusion pump, typed"));
}

// Another user deleted the class code: its row says so and shows nothing, and
// the one on show cannot be saved back into being.
TEST_F(ClassCodeListDb, AClassCodeDeletedMeanwhileSaysSoAndIsNotSavedAgain) {
    auto s = openCodes();
    db().exec(QStringLiteral("DELETE FROM classcode WHERE classcodeid = 'SPARE'"));
    s->flxList()->setRow(s->flxList()->findRow(QStringLiteral("SPARE"), 1, 0));
    EXPECT_FALSE(s->tabMain()->setTab(kDetailsTab) && s->currentKey() == QLatin1String("SPARE"));
    EXPECT_EQ(messages(), QStringList{"The record no longer exists"});
    EXPECT_EQ(s->mode(), kModeNone);
    EXPECT_EQ(s->currentKey(), QString());

    prompts().clear();
    db().exec(QString::fromUtf8(kClassCodes));
    showCode(*s, QStringLiteral("SPARE"));
    db().exec(QStringLiteral("DELETE FROM classcode WHERE classcodeid = 'SPARE'"));
    text(*s, "txtFields_1")->setText(QStringLiteral("Typed meanwhile"));
    s->Action(QStringLiteral("save_classcode"));
    EXPECT_FALSE(messages().isEmpty());
    EXPECT_EQ(text(*s, "txtFields_1")->text(), QStringLiteral("Typed meanwhile"));
    EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM classcode WHERE classcodeid = 'SPARE'")), QStringLiteral("0"));
}

TEST_F(ClassCodeListDb, FilterWritesOnOkOnlyAndAFrameCloseIsCancel) {
    ini(frmClassCodeFilter::kSection, QStringLiteral("UseFilter"), QStringLiteral("0"));
    struct Case {
        const char* name;
        std::function<void(frmClassCodeFilter&)> close;
        bool result;
        QString useFilter;
    };
    const Case cases[] = {
        {"ok",
         [](frmClassCodeFilter& d) {
             d.optUse()->setChecked(true);
             d.chkClassCode()->setChecked(true);
             d.txtClassCode()->setText(QStringLiteral("INF"));
             d.cmdOK()->click();
         },
         true, QStringLiteral("1")},
        {"cancel",
         [](frmClassCodeFilter& d) {
             d.optNoFilter()->setChecked(true);
             d.cmdCancel()->click();
         },
         false, QStringLiteral("1")},
        {"frame",
         [](frmClassCodeFilter& d) {
             d.optNoFilter()->setChecked(true);
             d.close();
         },
         false, QStringLiteral("1")},
    };
    frmClassCodeFilter dialog;
    for (const Case& c : cases) {
        QTimer::singleShot(0, &dialog, [&] { c.close(dialog); });
        EXPECT_EQ(dialog.GetClassCodeFilter(), c.result) << c.name;
        EXPECT_EQ(inIni(frmClassCodeFilter::kSection, QStringLiteral("UseFilter")), c.useFilter) << c.name;
    }
    EXPECT_EQ(inIni(frmClassCodeFilter::kSection, QStringLiteral("Code")), QStringLiteral("INF"));
    EXPECT_EQ(ClassCodeFilterCaption(), QStringLiteral("Class Code: INF; Active: N"));
    ini(frmClassCodeFilter::kSection, QStringLiteral("UseFilter"), QStringLiteral("0"));
    ini(frmClassCodeFilter::kSection, QStringLiteral("Active"), QString());
}

TEST_F(ClassCodeListDb, EquipmentJumpClearsAStaleFilterBeforeOpening) {
    ini(kFilter, QStringLiteral("Model"), QStringLiteral("Sigma"));
    ini(kFilter, QStringLiteral("ClassCodeID"), QStringLiteral("MONITOR"));
    auto s = openCodes();
    showCode(*s, QStringLiteral("INFPUMP"));
    s->tabDetails()->setTab(frmClassCodeList::kEquipment);
    DataGrid* g = s->grid("flxEquipment");
    ASSERT_EQ(g->rows(), 3); // PUMP-1, PUMP-2 at MAIN
    g->setRow(2);
    // Without the right to open the screen, only its keys are written.
    s->flxEquipment_DblClick();
    EXPECT_EQ(inIni(kFilter, QStringLiteral("UseFilter")), QStringLiteral("1"));
    EXPECT_EQ(inIni(kFilter, QStringLiteral("EquipmentID")), QStringLiteral("PUMP-2"));
    EXPECT_EQ(inIni(kFilter, QStringLiteral("Model")), QString());
    EXPECT_EQ(inIni(kFilter, QStringLiteral("ClassCodeID")), QString());
}

TEST_F(ClassCodeListDb, HistoryOverARangeAndTheFilesTickRule) {
    auto s = openCodes();
    s->grab().save(shotPath("classcode_list.png"));
    showCode(*s, QStringLiteral("INFPUMP"));
    s->tabDetails()->setTab(frmClassCodeList::kHistory);
    s->txtStart()->setDate(QDate(2000, 1, 1));
    s->txtEndDate()->setDate(QDate(2000, 1, 2));
    const QStringList log = LoggedTexts([&s] { s->tabButton("cmdHistory")->click(); });
    EXPECT_EQ(log.filter(QStringLiteral("01/01/2000")).size(), 1) << log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(s->grid("flxHistory")->rows(), 1);

    s->tabDetails()->setTab(frmClassCodeList::kFiles);
    DataGrid* files = s->grid("flxFiles");
    ASSERT_EQ(files->rows(), 3);
    QPushButton* makeDisk = s->tabButton("cmdMakeDisk");
    EXPECT_FALSE(makeDisk->isEnabled());
    QStringList extracted;
    s->extractFiles = [&extracted](const QString&, const QStringList& names) { extracted = names; };
    files->setCellChecked(2, 0, true);
    s->FileTickChanged(2);
    EXPECT_TRUE(makeDisk->isEnabled());
    files->setCellChecked(1, 0, true);
    s->FileTickChanged(1);
    files->setCellChecked(2, 0, false);
    s->FileTickChanged(2);
    EXPECT_TRUE(makeDisk->isEnabled());
    s->cmdMakeDisk_Click();
    EXPECT_EQ(extracted, QStringList{files->textMatrix(1, 2)});
    files->setCellChecked(1, 0, false);
    s->FileTickChanged(1);
    EXPECT_FALSE(makeDisk->isEnabled());
}

// ---- the risk screens ----

class RiskScreensDb : public ClassCodeListDb {
protected:
    void SetUp() override {
        ClassCodeListDb::SetUp();
        static bool registered = false;
        if (!std::exchange(registered, true))
            db().exec(QStringLiteral(
                "SELECT tr_register_permission_objects(ARRAY['frmAsheClass', 'frmAsheClass.cmdNew', "
                "'frmAsheClass.cmdApply', 'frmAsheClass.cmdDelete', 'frmAsheClass.cmdSearch', 'frmAsheGroup', "
                "'frmAsheGroup.cmdNew', 'frmAsheGroup.cmdApply', 'frmAsheGroup.cmdDelete', "
                "'frmAsheGroup.cmdSearch'])"));
        OdbcConnectionInfo.AppGroupID = 1;
    }
};

TEST_F(RiskScreensDb, NewApplyAndDeleteOnBothScreens) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<MaintenanceFrame>()> open;
        QString code;
        QString table;
        QString key;
    };
    const Case cases[] = {
        {"class", [] { return std::unique_ptr<MaintenanceFrame>(new frmAsheClass()); }, QStringLiteral("T1"),
         QStringLiteral("asheclass"), QStringLiteral("asheclass")},
        {"group", [] { return std::unique_ptr<MaintenanceFrame>(new frmAsheGroup()); }, QStringLiteral("TG"),
         QStringLiteral("ashegroup"), QStringLiteral("ashegroup")},
    };
    OdbcConnectionInfo.Administrator = true;
    for (const Case& c : cases) {
        auto s = c.open();
        s->show();
        s->Form_Load();
        s->stateTimer()->stop();
        s->stateTimer()->tick();
        s->New();
        s->stateTimer()->tick();
        s->codeField()->setText(c.code);
        s->descField()->setText(QStringLiteral("Test entry"));
        s->statusList()->setListIndex(0);
        s->Apply();
        EXPECT_FALSE(s->changed()) << c.name << test::ShownMessages();
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = '%3'").arg(c.table, c.key, c.code)),
                  QStringLiteral("1"))
            << c.name;
        if (c.table == QLatin1String("asheclass")) {
            auto* screen = static_cast<frmAsheClass*>(s.get());
            // The score shown is the database's.
            EXPECT_EQ(screen->lblScore()->text(),
                      one(QStringLiteral("SELECT risk_score FROM asheclass WHERE asheclass = 'T1'")));
            screen->grab().save(shotPath("risk_class.png"));
        }
        prompts().queueAnswer(MsgResult::Yes);
        s->Delete();
        EXPECT_EQ(one(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = '%3'").arg(c.table, c.key, c.code)),
                  QStringLiteral("0"))
            << c.name << test::ShownMessages();
        prompts().clear();
    }
}

TEST_F(RiskScreensDb, ARiskClassOrGroupInUseIsRefusedAndKeepsWhatWasTyped) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<MaintenanceFrame>()> open;
        QString code;
        QString stored;
        const char* message;
    };
    const Case cases[] = {
        {"class", [] { return std::unique_ptr<MaintenanceFrame>(new frmAsheClass()); }, QStringLiteral("LS1"),
         QStringLiteral("SELECT description || lastupdatedate FROM asheclass WHERE asheclass = 'LS1'"),
         "still used by 1 class code(s)"},
        {"group", [] { return std::unique_ptr<MaintenanceFrame>(new frmAsheGroup()); }, QStringLiteral("LIFESUP"),
         QStringLiteral("SELECT description || lastupdatedate FROM ashegroup WHERE ashegroup = 'LIFESUP'"),
         "still used by 1 risk class(es)"},
    };
    OdbcConnectionInfo.Administrator = true;
    for (const Case& c : cases) {
        auto s = c.open();
        s->show();
        s->Form_Load();
        s->stateTimer()->stop();
        s->searchCode()->setText(c.code);
        s->Search();
        ASSERT_EQ(s->mode(), MaintenanceFrame::Shown) << c.name << test::ShownMessages();
        const QString before = one(c.stored);
        s->descField()->setText(QStringLiteral("Typed, not saved"));
        prompts().clear();
        prompts().queueAnswer(MsgResult::Yes);
        s->Delete();
        EXPECT_THAT(test::ShownMessages(), ::testing::HasSubstr(c.message)) << c.name;
        EXPECT_EQ(one(c.stored), before) << c.name;
        EXPECT_EQ(s->mode(), MaintenanceFrame::Shown) << c.name;
        EXPECT_EQ(s->descField()->text(), QStringLiteral("Typed, not saved")) << c.name;
        EXPECT_TRUE(s->changed()) << c.name;
        prompts().clear();
    }
}

TEST_F(RiskScreensDb, AClassWhoseGroupIsNotListedKeepsIt) {
    OdbcConnectionInfo.Administrator = true;
    frmAsheClass s;
    s.show();
    s.Form_Load();
    s.stateTimer()->stop();
    // The class is active; only its group is not.
    s.searchCode()->setText(QStringLiteral("OLD1"));
    s.Search();
    ASSERT_EQ(s.mode(), MaintenanceFrame::Shown) << test::ShownMessages();
    EXPECT_EQ(s.cmbAsheGroup()->value(), QStringLiteral("RETIRED"));
    s.descField()->setText(QStringLiteral("Old class, renamed"));
    s.Apply();
    EXPECT_EQ(one(QStringLiteral("SELECT ashegroup || '|' || description FROM asheclass WHERE asheclass = 'OLD1'")),
              QStringLiteral("RETIRED|Old class, renamed"));
}

} // namespace
} // namespace tandrel::test::equipment
