#pragma once

// The Part List's test fixture: the codes the parts name (each list with an
// inactive entry the combos leave out), three parts at MAIN and one at NORTH
// that shares a part number, the screen opened as the shell opens it with
// its enabling timer ticked by hand, and the helpers the tests share.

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
#include "common/widgets/FieldEdit.h"
#include "common/widgets/KeyedToolBar.h"
#include "common/widgets/NumberEdit.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/TabStrip.h"
#include "parts/windows/frmPartList.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>

namespace tandrel::test::parts {

inline TestDatabase& db() { return TestDatabase::instance(); }
inline PromptService& prompts() { return PromptService::instance(); }

const QString kScreen = QStringLiteral("Part Screen");
const QString kFilter = QStringLiteral("Part List Filter");
const QString kDiscard =
    QStringLiteral("The current data has been modified.  Do you wish to continue without saving your changes?");
const QString kSaveFirst = QStringLiteral("Please save or discard changes before continuing.");
const QString kDeleteQuestion = QStringLiteral("Do you wish to delete the current record?");

const char* const kReference = R"sql(
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('NORTH', 'Northfield')
    ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description, active) VALUES ('HVAC', 'Heating and ventilation', 'Y'),
    ('PLUMB', 'Plumbing', 'Y'), ('OLDWG', 'Retired group', 'N') ON CONFLICT DO NOTHING;
INSERT INTO manufacturer (manufacturerno, name, active) VALUES ('17', 'Acme Filters', 'Y'), ('18', 'Old Works', 'N'),
    ('19', 'Bolt Brothers', 'Y') ON CONFLICT DO NOTHING;
INSERT INTO vendor (vendorno, name, active) VALUES ('301', 'Filter Depot', 'Y'), ('302', 'Closed Supply', 'N'),
    ('303', 'Valve World', 'Y') ON CONFLICT DO NOTHING;
)sql";

// A-100 names every code (vendor 302 and manufacturer 18 inactive, work
// group OLDWG retired) and is kept at NORTH too; B-200 and C-300 are plain.
const char* const kParts = R"sql(
TRUNCATE parts CASCADE;
DELETE FROM linkedreport;
UPDATE majorloc SET shareparts = 0;
DELETE FROM setting WHERE settingtype = 'Option' AND settingdesc = 'Hide Work Group';
INSERT INTO parts (majorlocid, partno, description, qtyonhand, location1, avgcost, cost, reorderqty, keyword,
                   manufacturerno, altpartno1, active, workgroupid, vendorno, disposable, lastupdatedate,
                   lastupdateuser) VALUES
    ('MAIN', 'A-100', 'Air filter', 4, 'B12', 12.3456, 14, 2, 'filter hvac', '18', 'AF-1', 'Y', 'OLDWG', '302', 1,
     '2024-03-05 14:07:09.120', 'jdoe'),
    ('MAIN', 'B-200', 'Belt', 3, NULL, 5, 6, 0, NULL, '17', NULL, 'Y', 'HVAC', '301', 0, '2024-03-05 14:07:09.120',
     'jdoe'),
    ('MAIN', 'C-300', 'Coupling', 0, NULL, 1, 1, 0, NULL, NULL, NULL, 'N', NULL, NULL, 0, '2024-03-05 14:07:09.120',
     'jdoe'),
    ('NORTH', 'A-100', 'Air filter', 7, NULL, 12, 13, 0, NULL, NULL, NULL, 'Y', NULL, NULL, 0,
     '2024-03-05 14:07:09.120', 'jdoe');
INSERT INTO partsvendor (majorlocid, partno, vendorno) VALUES ('MAIN', 'A-100', '301'), ('MAIN', 'A-100', '303');
)sql";

inline QString one(const QString& sql) { return db().query(sql).value(0); }
inline QStringList messages() { return test::MessageTexts(); }

template <class T> T* child(QWidget& screen, const char* name) {
    T* w = screen.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// What the database holds of a part at MAIN, for the checks.
inline QString stored(const QString& partNo, const QString& columns) {
    return one(QStringLiteral("SELECT concat_ws('|', %1) FROM parts WHERE majorlocid = 'MAIN' AND partno = '%2'")
                   .arg(columns, partNo));
}

// Where a test saves a screenshot: "screenshots" in the folder it runs in.
inline QString shotPath(const char* name) {
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    return shots + QLatin1Char('/') + QLatin1String(name);
}

// The screen with the sort and column choosers answered Cancel; the filter
// dialog is the real one unless a test says what it answers.
class Screen : public frmPartList {
public:
    std::function<bool()> filterDialog;

protected:
    bool RunFilterDialog() override { return filterDialog ? filterDialog() : false; }
    bool RunSortChooser(int) override { return false; }
    bool RunColumnChooser(int) override { return false; }
};

class PartListDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kReference));
    }

    void SetUp() override {
        db().exec(QString::fromUtf8(kParts));
        db().loginWorksAt({QStringLiteral("MAIN")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("MAIN");
        gMaxRowCount = 100;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        PartListHooks() = {};
        prompts().clear();
    }
    void TearDown() override {
        PartListHooks() = {};
        gFacade.reset();
    }

    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }
    static QString inIni(const QString& section, const QString& key) { return ReadIni(section, key, gUserIni); }

    // The screen as the shell opens it; the tests tick its enabling timer.
    static std::unique_ptr<Screen> open() {
        auto s = std::make_unique<Screen>();
        s->resize(1000, 620);
        s->show();
        s->Form_Load();
        s->stateTimer()->stop();
        s->stateTimer()->tick();
        prompts().clear();
        return s;
    }
    static int rowOf(const frmPartList& s, const QString& partNo) { return s.flxList()->findRow(partNo, 1, 0); }
    static QStringList partNos(const frmPartList& s) {
        QStringList list;
        for (int r = 1; r < s.flxList()->rows(); ++r)
            list << s.flxList()->textMatrix(r, 0);
        return list;
    }
    // Selects a list row and brings the Details tab forward, as a click on
    // the row and on the tab do.
    static void show(frmPartList& s, const QString& partNo) {
        s.tabMain()->setTab(kListTab);
        s.flxList()->setRow(rowOf(s, partNo));
        ASSERT_TRUE(s.tabMain()->setTab(kDetailsTab)) << partNo.toStdString() << test::ShownMessages();
        s.stateTimer()->tick();
        ASSERT_EQ(s.currentKey(), partNo);
    }
    static QString buttonsOn(frmPartList& s) {
        QStringList on;
        for (const char* key : {"new", "save", "delete", "refresh", "quantity", "previous", "next", "cancel"})
            if (s.toolbar(kDetailsTab)->isButtonEnabled(QLatin1String(key)))
                on << QLatin1String(key);
        return on.join(QLatin1Char(' '));
    }
    static QStringList sent(const std::function<void()>& step) {
        return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec (add|upd|del)parts")));
    }
    // Typing into a field as the user does: the field's own change signals.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        field->insert(text);
    }

    QTemporaryDir folder;
};

} // namespace tandrel::test::parts
