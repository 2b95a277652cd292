#pragma once

// The Equipment List's test fixture: the site's reference codes and three
// items at MAIN (one at NORTH that never shows), the screen opened as the
// shell opens it with its enabling timer ticked by hand, and the helpers the
// screen's tests share.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"
#include "TestSupport.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "equipment/windows/frmEquipmentList.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

namespace tandrel::test::equipment {

inline TestDatabase& db() { return TestDatabase::instance(); }
inline PromptService& prompts() { return PromptService::instance(); }

const QString kScreen = QStringLiteral("Equipment Screen");
const QString kFilter = QStringLiteral("Equipment List Filter");

// The codes the items name, each list with an inactive code that the
// combos leave out; buildings B1 (two floors with rooms), B2 (no floors)
// and B3 (inactive, with an inactive floor and room).
const char* const kReference = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO minorloc (majorlocid, minorlocid, description) VALUES ('MAIN', 'ICU', 'Intensive care'),
    ('MAIN', 'ER', 'Emergency room') ON CONFLICT DO NOTHING;
INSERT INTO costcenter (majorlocid, costcenterid, description, active) VALUES
    ('MAIN', '4020', 'Intensive Care Unit', 'Y'), ('MAIN', '4030', 'Old Wing', 'N'), ('MAIN', '4040', 'Pharmacy', 'Y'),
    ('NORTH', '4020', 'North ICU', 'Y') ON CONFLICT DO NOTHING;
INSERT INTO department (departmentid, description, active) VALUES ('BIO', 'Biomedical engineering', 'Y'),
    ('OLDDEP', 'Closed department', 'N') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('BIOMED', 'Biomedical') ON CONFLICT DO NOTHING;
INSERT INTO employee (majorlocid, employeeid, lastname, firstname, active) VALUES
    ('MAIN', '1003', 'O''Brien', 'Patrick', 'Y'), ('MAIN', '1004', 'Walsh', 'Mary', 'N') ON CONFLICT DO NOTHING;
INSERT INTO classcode (classcodeid, description, workgroupid) VALUES ('INFPUMP', 'Infusion pump', 'BIOMED'),
    ('MONITOR', 'Patient monitor', 'BIOMED') ON CONFLICT DO NOTHING;
INSERT INTO manufacturer (manufacturerno, name) VALUES ('M1', 'Baxter') ON CONFLICT DO NOTHING;
INSERT INTO vendor (vendorno, name) VALUES ('V1', 'Medline') ON CONFLICT DO NOTHING;
INSERT INTO building (majorlocid, buildingid, description, active) VALUES ('MAIN', 'B1', 'Main block', 'Y'),
    ('MAIN', 'B2', 'Annex', 'Y'), ('MAIN', 'B3', 'Old block', 'N') ON CONFLICT DO NOTHING;
INSERT INTO floor (majorlocid, buildingid, floorid, description, active) VALUES
    ('MAIN', 'B1', 'F1', 'Ground floor', 'Y'), ('MAIN', 'B1', 'F2', 'First floor', 'Y'),
    ('MAIN', 'B3', 'F1', 'Old ground', 'N') ON CONFLICT DO NOTHING;
INSERT INTO room (majorlocid, buildingid, floorid, roomid, description, active) VALUES
    ('MAIN', 'B1', 'F1', 'R101', 'Room 101', 'Y'), ('MAIN', 'B1', 'F1', 'R102', 'Room 102', 'Y'),
    ('MAIN', 'B1', 'F2', 'R201', 'Room 201', 'Y'), ('MAIN', 'B3', 'F1', 'R901', 'Old room', 'N')
    ON CONFLICT DO NOTHING;
)sql";

// At MAIN: PUMP-1 with every field, PUMP-2 plain, OLD-1 deleted and naming
// the inactive codes. NORTH's N-1 never shows.
const char* const kItems = R"sql(
TRUNCATE equipment CASCADE;
DELETE FROM setting WHERE settingtype = 'Equipment Screen';
INSERT INTO equipment (majorlocid, equipmentid, description, classcodeid, costcenterid, departmentid, mfgname,
                       vendorno, minorlocid, model, serialno, physlocation, ponumber, referenceno, referenceno2,
                       user1, user2, user3, user8, buildingid, floorid, roomid, cost, lifeexpectancy, category,
                       status, warrexpdate, dateinservice, surveyable, utl, emergencypwr, assignto, schedulemonth,
                       scheduleperiod, scheduleday, comments, lastupdatedate, lastupdateuser) VALUES
    ('MAIN', 'PUMP-1', 'Infusion pump A', 'INFPUMP', '4020', 'BIO', 'M1', 'V1', 'ICU', 'Sigma 8000', 'SN-100',
     'Ward 4', 'PO-9', 'R-1', 'R-1b', 'first', 'second', 'third', 'eighth', 'B1', 'F1', 'R101', 1234.5, 10, 'LS',
     'A', '2026-06-30', '2020-01-15', 1, 0, 1, '1003', 3, '2', '3', 'Checked yearly', '2024-03-05 14:07:09.120',
     'admin');
INSERT INTO equipment (majorlocid, equipmentid, description, classcodeid, costcenterid, status) VALUES
    ('MAIN', 'PUMP-2', 'Infusion pump B', 'INFPUMP', '4020', 'A'),
    ('NORTH', 'N-1', 'North monitor', NULL, NULL, 'A');
INSERT INTO equipment (majorlocid, equipmentid, description, classcodeid, costcenterid, departmentid, assignto,
                       buildingid, floorid, roomid, cost, status) VALUES
    ('MAIN', 'OLD-1', 'Old monitor', 'MONITOR', '4030', 'OLDDEP', '1004', 'B3', 'F1', 'R901', 0.125, 'D');
)sql";

inline QString one(const QString& sql) { return db().query(sql).value(0); }

inline QStringList messages() { return test::MessageTexts(); }

template <class T> T* child(QWidget& screen, const char* name) {
    T* w = screen.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}
inline QLineEdit* text(QWidget& s, const char* name) { return child<QLineEdit>(s, name); }
inline CodeCombo* combo(QWidget& s, const char* name) { return child<CodeCombo>(s, name); }
inline NumberEdit* number(QWidget& s, const char* name) { return child<NumberEdit>(s, name); }

// What the database holds of an item, for the checks.
inline QString stored(const QString& id, const QString& columns) {
    return one(QStringLiteral("SELECT concat_ws('|', %1) FROM equipment WHERE majorlocid = 'MAIN' "
                              "AND equipmentid = '%2'")
                   .arg(columns, id));
}

// Where a test saves a screenshot: "screenshots" in the folder it runs in.
inline QString shotPath(const char* name) {
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    return shots + QLatin1Char('/') + QLatin1String(name);
}

// The screen with the dialogs that its keys open answered Cancel.
class Screen : public frmEquipmentList {
protected:
    bool RunFilterDialog() override { return false; }
    bool RunSortChooser(int) override { return false; }
    bool RunColumnChooser(int) override { return false; }
};

// A user's choice in a list: the row, then the pick.
inline void pick(CodeCombo& c, const QString& value) {
    c.setValue(value);
    ASSERT_GE(c.listIndex(), 0) << value.toStdString();
    emit c.picked(c.listIndex());
}

inline QStringList values(const CodeCombo& c) {
    QStringList v;
    for (int i = 0; i < c.listCount(); ++i)
        v << c.part(i, 1);
    return v;
}

class EquipmentListDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kReference));
    }

    void SetUp() override {
        db().exec(QString::fromUtf8(kItems));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        OdbcConnectionInfo.Administrator = false;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
    }
    void TearDown() override {
        OdbcConnectionInfo.Administrator = false;
        gFacade.reset();
    }

    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }
    static QString inIni(const QString& section, const QString& key) { return ReadIni(section, key, gUserIni); }

    // The screen as the shell opens it; the tests tick its enabling timer.
    static std::unique_ptr<frmEquipmentList> open() {
        std::unique_ptr<frmEquipmentList> s = std::make_unique<Screen>();
        s->resize(1100, 680);
        s->show();
        s->Form_Load();
        s->stateTimer()->stop();
        s->stateTimer()->tick();
        prompts().clear();
        return s;
    }
    static int rowOf(const frmEquipmentList& s, const QString& id) { return s.flxList()->findRow(id, 1, 0); }
    static QStringList ids(const frmEquipmentList& s) {
        QStringList list;
        for (int r = 1; r < s.flxList()->rows(); ++r)
            list << s.flxList()->textMatrix(r, 0);
        return list;
    }
    // Selects a list row and brings the Details tab forward, as a click on
    // the row and on the tab do.
    static void show(frmEquipmentList& s, const QString& id) {
        s.tabMain()->setTab(kListTab);
        s.flxList()->setRow(rowOf(s, id));
        ASSERT_TRUE(s.tabMain()->setTab(kDetailsTab)) << id.toStdString() << test::ShownMessages();
        s.stateTimer()->tick();
        ASSERT_EQ(s.currentKey(), id);
    }
    static QString buttonsOn(frmEquipmentList& s) {
        QStringList on;
        for (const char* key : {"new", "save", "delete", "refresh", "image", "copy", "previous", "next", "cancel"})
            if (s.toolbar(kDetailsTab)->isButtonEnabled(QLatin1String(key)))
                on << QLatin1String(key);
        return on.join(QLatin1Char(' '));
    }
    static QString fields(frmEquipmentList& s) {
        return QStringLiteral("id %1, fields %2, custom %3, building %4")
            .arg(text(s, "txtFields_0")->isReadOnly() ? "locked" : "open",
                 text(s, "txtFields_1")->isEnabled() && text(s, "txtCostCenterID")->isEnabled() &&
                         combo(s, "cboAssignTo")->isEnabled() && number(s, "txtCost")->isEnabled()
                     ? "on"
                     : "off",
                 text(s, "txtFields_13")->isEnabled() ? "on" : "off",
                 text(s, "txtBuildingID")->isEnabled() ? "on" : "off");
    }
    static QStringList sent(const std::function<void()>& step) {
        return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec (add|upd|del)equipment")));
    }

    QTemporaryDir folder;
};

} // namespace tandrel::test::equipment
