// What the Equipment List does with a whole item, against the test
// database: the copy under a new id (from the toolbar and by name, as the
// main window's Edit menu calls it; of the shown item whatever row is
// selected; refused, cancelled, or of an item deleted meanwhile), the initial
// inspection work order by the settings 0, 1 and 2 answered Yes and No, the
// change of id (an id in use, letter case only, the row of the shown item),
// and one item shown for another screen with a stale filter and through the
// caller's own opening.

#include "EquipmentListFixture.h"
#include "LoginSession.h"

#include "common/widgets/KeyedStatusBar.h"
#include "common/widgets/KeyPreview.h"
#include "common/widgets/modForms.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPushButton>

using namespace tandrel;
using tandrel::test::CaseName;
using namespace tandrel::test::equipment;

namespace {

const QString kCopyQuestion = QStringLiteral("Do you wish to make a copy of the current equipment record?");
const QString kInspectionQuestion = QStringLiteral("Would you like to create an initial inspection work order?");

class EquipmentCopyDb : public EquipmentListDb {
protected:
    void SetUp() override {
        EquipmentListDb::SetUp();
        db().exec(QStringLiteral(
            "TRUNCATE workrequest, workrequestcounter RESTART IDENTITY CASCADE;"
            "DELETE FROM setting WHERE settingdesc = 'Bypass Confirmation Messages';"
            "INSERT INTO worktype (worktypeid, description) VALUES ('CM', 'Corrective'), ('INSP', 'Inspection') "
            "ON CONFLICT DO NOTHING"));
    }
    static void setting(const char* name, const char* value) {
        db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                                 "('Equipment Screen', %1, %2)")
                      .arg(test::lit(QLatin1String(name)), test::lit(QLatin1String(value))));
    }
    // The copy asked for and answered: Yes to the question, then the id.
    static void answerCopy(const std::optional<QString>& id) {
        prompts().clear();
        prompts().queueAnswer(MsgResult::Yes);
        prompts().queueInput(id);
    }
    static QStringList inputsAsked() {
        QStringList asked;
        for (const PromptRecord& r : prompts().recorded())
            if (r.kind == PromptRecord::Kind::Input)
                asked << r.title + QLatin1String(": ") + r.text;
        return asked;
    }
    static QString workOrders() {
        return one(QStringLiteral(
            "SELECT string_agg(concat_ws('|', equipmentid, requestorname, reqphone, minorlocid, costcenterid, "
            "location, worktype, assignto, description), ';') FROM workrequest"));
    }
    static QString count(const char* id) {
        return one(
            QStringLiteral("SELECT count(*) FROM equipment WHERE equipmentid = %1").arg(test::lit(QLatin1String(id))));
    }
};

// ---- the copy ----

TEST_F(EquipmentCopyDb, TheShownItemIsCopiedUnderTheTypedIdAndShown) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    answerCopy(QStringLiteral(" PUMP-9 "));
    s->Action(QStringLiteral("copy"));
    ASSERT_EQ(messages(), QStringList{kCopyQuestion}) << test::ShownMessages();
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Copy Event???"));
    EXPECT_EQ(inputsAsked(),
              QStringList{"Create New Equipment: Enter the new EIN number or hit cancel to exit this process"});
    const QString columns = QStringLiteral("description, classcodeid, costcenterid, model, serialno, user8, cost");
    EXPECT_EQ(stored(QStringLiteral("PUMP-9"), columns), stored(QStringLiteral("PUMP-1"), columns));
    EXPECT_EQ(ids(*s).value(0), QStringLiteral("PUMP-9")) << "its row on top";
    EXPECT_EQ(s->flxList()->row(), 1);
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-9"));
    EXPECT_EQ(text(*s, "txtFields_0")->text(), QStringLiteral("PUMP-9"));
    EXPECT_FALSE(s->changed());
    EXPECT_EQ(workOrders(), QString()) << "no inspection without the setting";
}

// The main window's Edit menu calls the copy by name; so does F9.
TEST_F(EquipmentCopyDb, TheEditMenuAndF9CopyTheShownItemWhateverRowIsSelected) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    // Back on the list, another row selected: the shown item stays.
    s->tabMain()->setTab(kListTab);
    s->flxList()->setRow(rowOf(*s, QStringLiteral("PUMP-2")));
    ASSERT_EQ(s->currentKey(), QStringLiteral("PUMP-1"));
    answerCopy(QStringLiteral("PUMP-8"));
    ASSERT_TRUE(QMetaObject::invokeMethod(s.get(), "CopyEquipment"));
    EXPECT_EQ(stored(QStringLiteral("PUMP-8"), QStringLiteral("description")), QStringLiteral("Infusion pump A"));

    s->tabMain()->setTab(kDetailsTab);
    answerCopy(QStringLiteral("PUMP-7"));
    s->keyPreview()->handleKey(Qt::Key_F9);
    EXPECT_EQ(stored(QStringLiteral("PUMP-7"), QStringLiteral("description")), QStringLiteral("Infusion pump A"))
        << "a copy of the copy";
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-7"));
}

TEST_F(EquipmentCopyDb, WithNoItemShownTheSelectedRowIsCopied) {
    auto s = open();
    s->flxList()->setRow(rowOf(*s, QStringLiteral("PUMP-2")));
    answerCopy(QStringLiteral("PUMP-6"));
    s->Action(QStringLiteral("copy"));
    EXPECT_EQ(stored(QStringLiteral("PUMP-6"), QStringLiteral("description")), QStringLiteral("Infusion pump B"));

    // Nothing shown and nothing selected.
    s->Action(QStringLiteral("cancel"));
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(kFilter, QStringLiteral("EquipmentID"), QStringLiteral("NONE%"));
    s->Action(QStringLiteral("refresh_equipment_list"));
    answerCopy(QStringLiteral("PUMP-5"));
    s->Action(QStringLiteral("copy"));
    EXPECT_EQ(messages(),
              (QStringList{kCopyQuestion, "There is no equipment record selected for the copy operation."}));
    EXPECT_EQ(count("PUMP-5"), QStringLiteral("0"));
}

TEST_F(EquipmentCopyDb, NoAnswerOrAnEmptyIdSendsNothing) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    // No to the question; Cancel and blanks at the id.
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    EXPECT_TRUE(sent([&] { s->Action(QStringLiteral("copy")); }).isEmpty());
    EXPECT_TRUE(inputsAsked().isEmpty());
    for (const std::optional<QString>& id : {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))}) {
        answerCopy(id);
        EXPECT_TRUE(sent([&] { s->Action(QStringLiteral("copy")); }).isEmpty());
        EXPECT_EQ(inputsAsked().size(), 1);
    }
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-1"));
}

TEST_F(EquipmentCopyDb, ARefusedCopyKeepsTheItemAndWhatIsTyped) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    text(*s, "txtFields_2")->setText(QStringLiteral("Typed"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::Yes); // the copy
    prompts().queueAnswer(MsgResult::Yes); // leave the edits unsaved
    prompts().queueInput(QStringLiteral("PUMP-2"));
    s->Action(QStringLiteral("copy"));
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 3) << test::ShownMessages();
    EXPECT_TRUE(shown.at(2).contains(QStringLiteral("PUMP-2")))
        << "the database names the id in use: " << test::ShownMessages();
    EXPECT_EQ(stored(QStringLiteral("PUMP-2"), QStringLiteral("description")), QStringLiteral("Infusion pump B"));
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-1"));
    EXPECT_EQ(text(*s, "txtFields_2")->text(), QStringLiteral("Typed"));
    EXPECT_TRUE(s->changed()) << "the typing is still guarded";
}

TEST_F(EquipmentCopyDb, ACopyOfAnItemDeletedMeanwhileMakesNothing) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    db().exec(QStringLiteral("DELETE FROM equipment WHERE equipmentid = 'PUMP-1'"));
    answerCopy(QStringLiteral("PUMP-4"));
    s->Action(QStringLiteral("copy"));
    EXPECT_EQ(messages(), (QStringList{kCopyQuestion, "The record no longer exists"}));
    EXPECT_EQ(count("PUMP-4"), QStringLiteral("0"));
}

TEST_F(EquipmentCopyDb, WithConfirmationsBypassedOnlyTheUnsavedEditsAreAskedAbout) {
    ini(QStringLiteral("User Settings"), QStringLiteral("Bypass Confirmation Messages"), QStringLiteral("1"));
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    text(*s, "txtFields_2")->setText(QStringLiteral("Typed"));
    prompts().clear();
    prompts().queueAnswer(MsgResult::No);
    s->Action(QStringLiteral("copy"));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).title, QStringLiteral("Save Changes?"));
    EXPECT_TRUE(inputsAsked().isEmpty());
}

// ---- the initial inspection ----

struct InspectionCase {
    std::string name;
    const char* create; // the setting; nullptr: none
    const char* workType;
    std::optional<MsgResult> answer; // the question's, when asked
    bool made;
};

class EquipmentInspection : public EquipmentCopyDb, public ::testing::WithParamInterface<InspectionCase> {};

TEST_P(EquipmentInspection, FollowsACopyAsTheSettingsSay) {
    const InspectionCase& c = GetParam();
    if (c.create)
        setting("Create Work Order After Add", c.create);
    if (c.workType)
        setting("Work Type For New Equipment WO", c.workType);
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    answerCopy(QStringLiteral("PUMP-9"));
    if (c.answer)
        prompts().queueAnswer(*c.answer);
    s->Action(QStringLiteral("copy"));
    const QStringList shown = messages();
    EXPECT_EQ(shown.contains(kInspectionQuestion), c.answer.has_value()) << test::ShownMessages();
    const QString login = OdbcConnectionInfo.LoginName;
    EXPECT_EQ(workOrders(), c.made ? QStringLiteral("PUMP-9|%1|XXXXX|ICU|4020|Ward 4|%2|1003|Initial Equipment "
                                                    "Installation and Inspection")
                                         .arg(login, QLatin1String(c.workType ? c.workType : "CM"))
                                   : QString())
        << test::ShownMessages();
}

INSTANTIATE_TEST_SUITE_P(Table, EquipmentInspection,
                         ::testing::Values(InspectionCase{"no_setting", nullptr, nullptr, std::nullopt, false},
                                           InspectionCase{"zero", "0", nullptr, std::nullopt, false},
                                           InspectionCase{"another_value", "3", nullptr, std::nullopt, false},
                                           InspectionCase{"one_makes_it_unasked", "1", nullptr, std::nullopt, true},
                                           InspectionCase{"one_with_the_work_type_set", "1", "INSP", std::nullopt,
                                                          true},
                                           InspectionCase{"two_answered_yes", "2", nullptr, MsgResult::Yes, true},
                                           InspectionCase{"two_answered_no", "2", nullptr, MsgResult::No, false}),
                         CaseName());

// An item saved as new on the screen gets one too; without a physical
// location its cost centre's description stands for it.
TEST_F(EquipmentCopyDb, ANewItemWithoutLocationIsInspectedAtItsCostCentre) {
    setting("Create Work Order After Add", "1");
    auto s = open();
    s->Action(QStringLiteral("new_equipment"));
    text(*s, "txtFields_0")->setText(QStringLiteral("NEW-1"));
    text(*s, "txtFields_1")->setText(QStringLiteral("New pump"));
    text(*s, "txtCostCenterID")->setText(QStringLiteral("4040"));
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_EQ(count("NEW-1"), QStringLiteral("1")) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', equipmentid, costcenterid, location) FROM workrequest")),
              QStringLiteral("NEW-1|4040|Pharmacy"));

    // No cost centre either: no location.
    db().exec(QStringLiteral("TRUNCATE workrequest CASCADE"));
    answerCopy(QStringLiteral("NEW-2"));
    db().exec(QStringLiteral("UPDATE equipment SET costcenterid = NULL WHERE equipmentid = 'NEW-1'"));
    s->Action(QStringLiteral("refresh_equipment"));
    answerCopy(QStringLiteral("NEW-2"));
    s->Action(QStringLiteral("copy"));
    EXPECT_EQ(one(QStringLiteral("SELECT concat_ws('|', equipmentid, coalesce(costcenterid, '-'), "
                                 "coalesce(location, '-')) FROM workrequest")),
              QStringLiteral("NEW-2|-|-"))
        << test::ShownMessages();
}

// ---- the change of id ----

TEST_F(EquipmentCopyDb, AnIdInUseIsRefusedAndEverythingStays) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    text(*s, "txtFields_2")->setText(QStringLiteral("Typed"));
    prompts().clear();
    prompts().queueInput(QStringLiteral("PUMP-2"));
    child<QPushButton>(*s, "cmdChangeEquipmentID")->click();
    EXPECT_EQ(inputsAsked(), QStringList{"Change Equipment ID: Enter new Equipment ID:"});
    ASSERT_EQ(messages().size(), 1) << "the database's refusal";
    EXPECT_EQ(count("PUMP-1"), QStringLiteral("1"));
    EXPECT_EQ(text(*s, "txtFields_0")->text(), QStringLiteral("PUMP-1"));
    EXPECT_EQ(text(*s, "txtFields_2")->text(), QStringLiteral("Typed"));
    EXPECT_TRUE(s->changed());
    EXPECT_EQ(ids(*s), (QStringList{"OLD-1", "PUMP-1", "PUMP-2"}));
}

TEST_F(EquipmentCopyDb, ALetterCaseChangeIsAChangeAndTheShownItemsRowIsRelabelled) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    // The selection moved to another row meanwhile.
    s->tabMain()->setTab(kListTab);
    s->flxList()->setRow(rowOf(*s, QStringLiteral("PUMP-2")));
    prompts().clear();
    prompts().queueInput(QStringLiteral("Pump-1"));
    child<QPushButton>(*s, "cmdChangeEquipmentID")->click();
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    EXPECT_EQ(one(QStringLiteral("SELECT equipmentid FROM equipment WHERE majorlocid = 'MAIN' AND equipmentid = "
                                 "'PUMP-1'")),
              QStringLiteral("Pump-1"));
    EXPECT_EQ(ids(*s), (QStringList{"OLD-1", "Pump-1", "PUMP-2"})) << "the shown item's row, not the selected one";
    EXPECT_EQ(text(*s, "txtFields_0")->text(), QStringLiteral("Pump-1"));
    EXPECT_FALSE(s->changed()) << "the id field was set by the screen";

    // Renamed again to a new id, it saves under that id.
    show(*s, QStringLiteral("Pump-1"));
    prompts().queueInput(QStringLiteral("PUMP-100"));
    child<QPushButton>(*s, "cmdChangeEquipmentID")->click();
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-100"));
    EXPECT_EQ(s->tabMain()->caption(kDetailsTab), QStringLiteral("Details [PUMP-100]"));
    text(*s, "txtFields_2")->setText(QStringLiteral("After the rename"));
    s->Action(QStringLiteral("save_equipment"));
    EXPECT_EQ(stored(QStringLiteral("PUMP-100"), QStringLiteral("description, model")),
              QStringLiteral("Infusion pump A|After the rename"))
        << test::ShownMessages();
}

TEST_F(EquipmentCopyDb, TheOldIdOrNoneChangesNothingAndOnlyAStoredItemIsRenamed) {
    auto s = open();
    show(*s, QStringLiteral("PUMP-1"));
    // The old id is offered: taken as it is, nothing is sent.
    prompts().clear();
    EXPECT_TRUE(sent([&] { s->cmdChangeEquipmentID_Click(); }).isEmpty());
    ASSERT_EQ(prompts().recorded().size(), 1);
    EXPECT_EQ(prompts().recorded().at(0).answer, QStringLiteral("PUMP-1"));
    prompts().queueInput(std::nullopt);
    EXPECT_TRUE(test::LoggedTexts([&] { s->cmdChangeEquipmentID_Click(); })
                    .filter(QStringLiteral("Change_EquipmentID"), Qt::CaseInsensitive)
                    .isEmpty())
        << "Cancel";
    // A new item and none: nothing is asked.
    for (const char* command : {"new_equipment", "cancel"}) {
        s->Action(QLatin1String(command));
        prompts().clear();
        s->cmdChangeEquipmentID_Click();
        EXPECT_TRUE(prompts().recorded().isEmpty()) << command;
    }
}

// ---- one item for another screen ----

TEST_F(EquipmentCopyDb, ShowEquipmentInfoClearsAStaleFilterAndShowsTheItem) {
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
    for (const char* key : {"Model", "Category", "WorkClassID", "UtilityCodeID", "CostCenterName"})
        ini(kFilter, QLatin1String(key), QStringLiteral("STALE"));
    auto s = open();
    EXPECT_TRUE(ids(*s).isEmpty());
    ASSERT_TRUE(QMetaObject::invokeMethod(s.get(), "ShowEquipmentInfo", Q_ARG(QString, QStringLiteral("PUMP-2")),
                                          Q_ARG(bool, false)));
    EXPECT_EQ(ids(*s), QStringList{"PUMP-2"});
    EXPECT_EQ(s->mode(), kModeShown);
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-2"));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("ID: PUMP-2"));
    for (const QString& key : {QStringLiteral("Model"), QStringLiteral("Category"), QStringLiteral("WorkClassID"),
                               QStringLiteral("UtilityCodeID"), QStringLiteral("CostCenterName")})
        EXPECT_EQ(inIni(kFilter, key), QString()) << key.toStdString();

    // Unsaved edits kept by the user: nothing changes.
    text(*s, "txtFields_2")->setText(QStringLiteral("Typed"));
    prompts().clear();
    s->ShowEquipmentInfo(QStringLiteral("PUMP-1"), false);
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(s->currentKey(), QStringLiteral("PUMP-2"));
    EXPECT_EQ(inIni(kFilter, QStringLiteral("EquipmentID")), QStringLiteral("PUMP-2"));

    // An item of another site: the list holds no row.
    prompts().queueAnswer(MsgResult::Yes);
    s->ShowEquipmentInfo(QStringLiteral("N-1"), false);
    EXPECT_TRUE(ids(*s).isEmpty());
    EXPECT_NE(s->mode(), kModeShown);
}

TEST_F(EquipmentCopyDb, AnotherScreenOpensTheScreenOnOneItem) {
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    SetMdiHost({&area, QIcon(), [] { return 0; }, [] {}});
    struct NoHost {
        ~NoHost() { SetMdiHost({}); }
    } noHost;
    db().exec(QStringLiteral("SELECT tr_register_permission_objects(ARRAY['frmEquipmentList']);"
                             "UPDATE apppermission SET allow = true WHERE appgroupid = 1"));
    OdbcConnectionInfo.AppGroupID = 1;
    RegisterEquipmentWindows();
    ini(kFilter, QStringLiteral("UseFilter"), QStringLiteral("1"));
    ini(kFilter, QStringLiteral("Category"), QStringLiteral("FS"));

    OpenEquipmentInfo(QStringLiteral("PUMP-1"));
    EXPECT_TRUE(messages().isEmpty()) << test::ShownMessages();
    auto* screen = qobject_cast<frmEquipmentList*>(ChildFormInstance(QStringLiteral("frmEquipmentList")));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->isLoaded());
    EXPECT_EQ(ids(*screen), QStringList{"PUMP-1"}) << "the caller's filter, no stale criterion in it";
    EXPECT_EQ(screen->currentKey(), QStringLiteral("PUMP-1"));
    EXPECT_EQ(screen->mode(), kModeShown);

    // Open already: the screen itself is asked.
    OpenEquipmentInfo(QStringLiteral("PUMP-2"));
    EXPECT_EQ(ids(*screen), QStringList{"PUMP-2"});
    EXPECT_EQ(screen->currentKey(), QStringLiteral("PUMP-2"));
    EXPECT_EQ(area.activeSubWindow(), screen->frame());
    screen->frame()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OdbcConnectionInfo.AppGroupID = 0;
}

} // namespace
