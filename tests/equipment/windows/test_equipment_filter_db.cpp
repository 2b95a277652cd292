// The Equipment List's filter dialog against the test database: what it
// shows of the stored section and what OK writes back (a stored status, the
// category apart from the option, "No Filter" emptying every criterion, a
// hidden work class that keeps applying, a category that matches no entry,
// a work group the list no longer offers), the option's rule over the boxes,
// Cancel, and the screen's filter command after OK and Cancel. A test saves a
// screenshot of the dialog.

#include "EquipmentListFixture.h"
#include "ModalScript.h"

#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyedStatusBar.h"
#include "equipment/windows/frmEquipmentFilter.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <iostream>
#include <map>
#include <string>

using namespace tandrel;
using tandrel::test::WhenModalOpens;
using namespace tandrel::test::equipment;

namespace {

const char* const kLists = R"sql(
INSERT INTO workgroup (workgroupid, description) VALUES ('FACIL', 'Facilities') ON CONFLICT DO NOTHING;
INSERT INTO workclass (workclassid, description) VALUES ('ELEC', 'Electrical'), ('MECH', 'Mechanical')
    ON CONFLICT DO NOTHING;
INSERT INTO utilitycode (utilitycodeid, description) VALUES ('WATER', 'Water'), ('STEAM', 'Steam')
    ON CONFLICT DO NOTHING;
)sql";

using Section = std::map<QString, QString>;

class EquipmentFilterDb : public EquipmentListDb {
protected:
    static void SetUpTestSuite() {
        EquipmentListDb::SetUpTestSuite();
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kLists));
    }
    void SetUp() override {
        EquipmentListDb::SetUp();
        db().exec(QStringLiteral("DELETE FROM setting WHERE settingtype = 'Option'"));
    }

    // The section as the file holds it, key by key (a read would write a
    // missing key back).
    static Section section() {
        QFile file(gUserIni);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        Section keys;
        bool inside = false;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('[')))
                inside = line.trimmed() == QLatin1Char('[') + kFilter + QLatin1Char(']');
            else if (inside && line.contains(QLatin1Char('=')))
                keys[line.section(QLatin1Char('='), 0, 0).trimmed()] = line.section(QLatin1Char('='), 1).trimmed();
        }
        return keys;
    }
    static void store(const Section& keys) {
        for (const auto& [key, value] : keys)
            ini(kFilter, key, value);
    }
    // Every key empty but these, "UseFilter" "0" unless given.
    static Section written(const Section& set) {
        Section keys;
        for (const QString& key : frmEquipmentFilter::CriterionKeys())
            keys[key] = QString();
        keys[frmEquipmentFilter::kUseFilter] = QStringLiteral("0");
        for (const auto& [key, value] : set)
            keys[key] = value;
        return keys;
    }

    // Opens the dialog on the stored section, lets look and act on it, and
    // gives GetEquipmentFilter's result.
    static bool run(const std::function<void(frmEquipmentFilter&)>& act) {
        frmEquipmentFilter dialog;
        WhenModalOpens([&](QWidget* modal) {
            ASSERT_EQ(modal, &dialog);
            act(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        return dialog.GetEquipmentFilter();
    }
    static QStringList ticked(const frmEquipmentFilter& d) {
        QStringList keys;
        for (const QString& key : frmEquipmentFilter::CriterionKeys())
            if (d.criterionBox(key)->isChecked())
                keys << key;
        return keys;
    }
};

std::string described(const Section& keys) {
    std::string text;
    for (const auto& [key, value] : keys)
        text += key.toStdString() + '=' + value.toStdString() + "; ";
    return text;
}

TEST_F(EquipmentFilterDb, AStoredStatusIsShownAndWrittenBackAsItWas) {
    store(written({{"Status", "D"}, {"UseFilter", "1"}}));
    const Section before = section();
    const bool ok = run([](frmEquipmentFilter& d) {
        EXPECT_TRUE(d.optUse()->isChecked());
        EXPECT_EQ(ticked(d), QStringList{"Status"});
        EXPECT_EQ(d.criterionList(QStringLiteral("Status"))->text(), QStringLiteral("Deleted"));
        EXPECT_FALSE(d.criterionField(QStringLiteral("EquipmentID"))->isEnabled()) << "its box is not ticked";
        d.cmdOK()->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(section(), before);
}

TEST_F(EquipmentFilterDb, TheActiveBoxStaysTickedWithoutACategory) {
    store(written({{"Status", "A"}, {"UseFilter", "1"}}));
    run([](frmEquipmentFilter& d) {
        EXPECT_TRUE(d.criterionBox(QStringLiteral("Status"))->isChecked());
        EXPECT_EQ(d.criterionList(QStringLiteral("Status"))->text(), QStringLiteral("Active"));
        EXPECT_FALSE(d.criterionBox(QStringLiteral("Category"))->isChecked());
        EXPECT_FALSE(d.criterionField(QStringLiteral("Category"))->isEnabled());
        d.cmdCancel()->click();
    });
}

TEST_F(EquipmentFilterDb, NoFilterWritesEveryCriterionEmpty) {
    // Criteria on both sides of the option's rule.
    store(written({{"UseFilter", "1"},
                   {"ClassCodeID", "INFPUMP"},
                   {"CostCenterName", "4020"},
                   {"Category", "LS"},
                   {"WorkClassID", "ELEC"},
                   {"UtilityCodeID", "WATER"}}));
    const bool ok = run([](frmEquipmentFilter& d) {
        d.criterionBox(QStringLiteral("EquipmentID"))->setChecked(true);
        d.criterionText(QStringLiteral("EquipmentID"))->setText(QStringLiteral("PUMP-1"));
        d.optNoFilter()->setChecked(true);
        // The option leaves the four criteria that stand apart as they were.
        EXPECT_FALSE(d.criterionBox(QStringLiteral("EquipmentID"))->isEnabled());
        EXPECT_FALSE(d.criterionField(QStringLiteral("ClassCodeID"))->isEnabled());
        for (const char* key : {"CostCenterName", "Category", "WorkClassID", "UtilityCodeID"}) {
            EXPECT_TRUE(d.criterionBox(QLatin1String(key))->isEnabled()) << key;
            EXPECT_TRUE(d.criterionField(QLatin1String(key))->isEnabled()) << key;
        }
        d.cmdOK()->click();
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(section(), written({})) << described(section());
}

TEST_F(EquipmentFilterDb, TheOptionEnablesTheItemsOwnBoxesAndTheTickedFields) {
    store(written({{"Model", "Sigma 8000"}}));
    run([](frmEquipmentFilter& d) {
        EXPECT_TRUE(d.optNoFilter()->isChecked());
        EXPECT_FALSE(d.criterionBox(QStringLiteral("Model"))->isEnabled());
        EXPECT_FALSE(d.criterionField(QStringLiteral("Model"))->isEnabled());
        d.optUse()->setChecked(true);
        for (const char* key : {"EquipmentID", "Description", "ClassCodeID", "MfgName", "WorkgroupID", "CostCenterID",
                                "Model", "SerialNo", "Status"})
            EXPECT_TRUE(d.criterionBox(QLatin1String(key))->isEnabled()) << key;
        EXPECT_TRUE(d.criterionField(QStringLiteral("Model"))->isEnabled()) << "ticked";
        EXPECT_FALSE(d.criterionField(QStringLiteral("SerialNo"))->isEnabled()) << "not ticked";
        EXPECT_EQ(d.criterionText(QStringLiteral("Model"))->text(), QStringLiteral("Sigma 8000"));

        // A box ticked enables its field and, for the two lists, chooses
        // the first entry; unticked, the value stays.
        d.criterionBox(QStringLiteral("Category"))->setChecked(true);
        EXPECT_EQ(d.criterionList(QStringLiteral("Category"))->text(), QStringLiteral("Fire Systems"));
        d.criterionBox(QStringLiteral("Model"))->setChecked(false);
        EXPECT_FALSE(d.criterionField(QStringLiteral("Model"))->isEnabled());
        EXPECT_EQ(d.criterionText(QStringLiteral("Model"))->text(), QStringLiteral("Sigma 8000"));
        d.cmdOK()->click();
    });
    EXPECT_EQ(section(), written({{"UseFilter", "1"}, {"Category", "FS"}})) << described(section());
}

TEST_F(EquipmentFilterDb, AHiddenWorkClassStaysTickedAndIsWrittenAgain) {
    db().exec(QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES "
                             "('Option', 'Hide WorkClass Code', '1')"));
    store(written({{"UseFilter", "1"}, {"WorkClassID", "ELEC"}, {"UtilityCodeID", "STEAM"}}));
    run([](frmEquipmentFilter& d) {
        EXPECT_TRUE(d.criterionBox(QStringLiteral("WorkClassID"))->isHidden());
        EXPECT_TRUE(d.criterionField(QStringLiteral("WorkClassID"))->isHidden());
        EXPECT_TRUE(d.criterionBox(QStringLiteral("WorkClassID"))->isChecked());
        EXPECT_FALSE(d.criterionBox(QStringLiteral("UtilityCodeID"))->isHidden()) << "its own setting is off";
        d.cmdOK()->click();
    });
    EXPECT_EQ(section(), written({{"UseFilter", "1"}, {"WorkClassID", "ELEC"}, {"UtilityCodeID", "STEAM"}}))
        << described(section());
}

TEST_F(EquipmentFilterDb, ACategoryThatMatchesNoEntryKeepsItsStoredValue) {
    store(written({{"UseFilter", "1"}, {"Category", "LS"}, {"Model", "Old"}}));
    run([](frmEquipmentFilter& d) {
        EXPECT_EQ(d.criterionList(QStringLiteral("Category"))->text(), QStringLiteral("Life Support"));
        d.criterionList(QStringLiteral("Category"))->setListIndex(-1);
        d.criterionText(QStringLiteral("Model"))->setText(QStringLiteral("New"));
        d.cmdOK()->click();
    });
    EXPECT_EQ(section(), written({{"UseFilter", "1"}, {"Category", "LS"}, {"Model", "New"}})) << described(section());
}

TEST_F(EquipmentFilterDb, ACodeTheListNoLongerOffersStaysChosen) {
    store(written({{"UseFilter", "1"}, {"WorkgroupID", "GONE"}, {"CostCenterName", "4030"}, {"MfgName", "M1"}}));
    run([](frmEquipmentFilter& d) {
        CodeCombo* group = d.criterionList(QStringLiteral("WorkgroupID"));
        EXPECT_TRUE(group->text().contains(QStringLiteral("GONE"))) << group->text().toStdString();
        EXPECT_TRUE(group->text().contains(QStringLiteral("(no longer in the list)")));
        // The inactive cost centre is not in the site's list either.
        EXPECT_TRUE(d.criterionList(QStringLiteral("CostCenterName"))->text().contains(QStringLiteral("4030")));
        EXPECT_EQ(d.criterionList(QStringLiteral("MfgName"))->value(), QStringLiteral("M1"));
        d.cmdOK()->click();
    });
    EXPECT_EQ(section(),
              written({{"UseFilter", "1"}, {"WorkgroupID", "GONE"}, {"CostCenterName", "4030"}, {"MfgName", "M1"}}))
        << described(section());
}

TEST_F(EquipmentFilterDb, CancelAndTheCloseBoxWriteNothing) {
    store(written({{"UseFilter", "1"}, {"Model", "Sigma 8000"}}));
    const Section before = section();
    for (bool closeBox : {false, true}) {
        const bool ok = run([closeBox](frmEquipmentFilter& d) {
            d.criterionText(QStringLiteral("Model"))->setText(QStringLiteral("Changed"));
            d.optNoFilter()->setChecked(true);
            if (closeBox)
                d.close();
            else
                d.cmdCancel()->click();
        });
        EXPECT_FALSE(ok) << closeBox;
        EXPECT_EQ(section(), before) << closeBox;
    }
}

// The screen's filter command: OK describes the filter and refills the
// list, Cancel leaves both.
TEST_F(EquipmentFilterDb, TheScreenRefillsAfterOKOnly) {
    auto s = std::make_unique<frmEquipmentList>();
    s->resize(1100, 680);
    s->show();
    s->Form_Load();
    s->stateTimer()->stop();
    ASSERT_EQ(ids(*s).size(), 3);

    db().exec(QStringLiteral("UPDATE equipment SET model = 'Sigma 8000' WHERE equipmentid = 'PUMP-2'"));
    WhenModalOpens([](QWidget* modal) {
        auto* d = qobject_cast<frmEquipmentFilter*>(modal);
        ASSERT_NE(d, nullptr);
        d->criterionText(QStringLiteral("Model"))->setText(QStringLiteral("Sigma 8000"));
        d->cmdCancel()->click();
    });
    s->Action(QStringLiteral("apply_filter"));
    EXPECT_EQ(ids(*s).size(), 3);
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Filter: None"));

    WhenModalOpens([](QWidget* modal) {
        auto* d = qobject_cast<frmEquipmentFilter*>(modal);
        ASSERT_NE(d, nullptr);
        d->optUse()->setChecked(true);
        d->criterionBox(QStringLiteral("Model"))->setChecked(true);
        d->criterionText(QStringLiteral("Model"))->setText(QStringLiteral("Sigma 8000"));
        d->cmdOK()->click();
    });
    s->Action(QStringLiteral("apply_filter"));
    EXPECT_EQ(ids(*s), (QStringList{"PUMP-1", "PUMP-2"}));
    EXPECT_EQ(s->sbList()->panelText(QStringLiteral("filter")), QStringLiteral("Model: Sigma 8000"));
}

TEST_F(EquipmentFilterDb, ScreenshotOfTheDialog) {
    store(written({{"UseFilter", "1"}, {"ClassCodeID", "INFPUMP"}, {"Status", "A"}, {"WorkgroupID", "BIOMED"}}));
    run([](frmEquipmentFilter& d) {
        QApplication::processEvents();
        const QString path = shotPath("frmEquipmentFilter.png");
        EXPECT_TRUE(d.grab().save(path));
        std::cout << "screenshot: " << path.toStdString() << '\n';
        d.cmdCancel()->click();
    });
}

} // namespace
