/*
 * Resets the parts tables before each test, signs a user in at three sites and points the
 * program's globals at MAIN, so tests start from the same stock, vendors and sharing rows. Tests
 * then load a part, act on it inside a recorded step, and compare the result through short text
 * read straight from the database. The connection details, facade and prompt service are
 * process-wide, so SetUp must assign them again each time.
 */
#pragma once

// What the tests of a part's vendors, receipts and sharing share: the
// database of one hospital group and its user, the windows' helpers.

#include "Prompts.h"
#include "SqlLog.h"
#include "TestDatabase.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"
#include "common/widgets/CodeCombo.h"
#include "parts/clsParts.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <string>

namespace tandrel::test {

inline TestDatabase& db() { return TestDatabase::instance(); }
inline PromptService& prompts() { return PromptService::instance(); }

inline QString one(const QString& sql) { return db().query(sql).value(0); }
inline QStringList messages() { return test::MessageTexts(); }

// Runs the step and keeps just the logged statements that begin with lower-case "exec " and its
// space, so plain selects made along the way don't upset a comparison.
inline QStringList sentExec(const std::function<void()>& step) {
    return test::LoggedTexts(step).filter(QRegularExpression(QStringLiteral("^exec ")));
}

// The user works at MAIN, EAST and NORTH. A-100 is kept at MAIN and EAST
// (with stock, places, a work group and a vendor of its own there); NORTH
// does not keep it. FAR is a site the user does not work at.
inline const char* const kFixture = R"sql(
TRUNCATE partsord, partsvendor, parts, manufacturer, vendor CASCADE;
INSERT INTO majorloc (majorlocid, description) VALUES ('MAIN', 'Saint Brigid General'), ('EAST', 'Eastgate Clinic'),
    ('NORTH', 'Northfield'), ('FAR', 'Far Hills') ON CONFLICT DO NOTHING;
INSERT INTO workgroup (workgroupid, description) VALUES ('HVAC', 'Heating'), ('ELEC', 'Electrical')
    ON CONFLICT DO NOTHING;
INSERT INTO manufacturer (manufacturerno, name) VALUES ('17', 'Acme Filters'), ('18', 'Old Works');
INSERT INTO vendor (vendorno, name, active) VALUES ('301', 'Filter Depot', 'Y'), ('302', 'Belt Barn', 'Y'),
    ('1302', 'Belt Barn', 'Y'), ('309', 'Gone Supply', 'N');
INSERT INTO parts (majorlocid, partno, description, qtyonhand, location1, location2, location3, avgcost, cost,
                   reorderqty, keyword, manufacturerno, altpartno1, altpartno2, active, workgroupid, vendorno,
                   disposable) VALUES
    ('MAIN', 'A-100', 'Air filter 20x20', 10, 'B12', 'B13', NULL, 2.5, 3.25, 4, 'filter', '17', 'AF-20', 'X1', 'Y',
     'HVAC', '301', 1),
    ('EAST', 'A-100', 'Old text', 7, 'E1', 'E2', 'E3', 1.75, 2, 1, 'old', '18', NULL, NULL, 'N', 'ELEC', '302', 0);
)sql";

class PartVendors : public ::testing::Test {
protected:
    void SetUp() override {
        db().exec(QString::fromUtf8(kFixture));
        db().loginWorksAt({QStringLiteral("MAIN"), QStringLiteral("EAST"), QStringLiteral("NORTH")});
        db().useForOdbc();
        OdbcConnectionInfo.AppGroupID = 1;
        // The id is looked up by login name rather than fixed; toInt gives 0 if no number comes
        // back.
        OdbcConnectionInfo.AppUserID =
            one(QStringLiteral("SELECT appuserid FROM appuser WHERE loginname = '%1'").arg(db().login())).toInt();
        gMajorLocID = QStringLiteral("MAIN");
        gFacade = std::make_unique<clsTandrel>();
        gMaxRowCount = 100;
        // Cleared last, so messages() starts without anything prompted during setup.
        prompts().clear();
    }
    void TearDown() override { OdbcConnectionInfo.AppGroupID = 0; }

    // PartNo is the key and must be set before Load. A failed load marks the test as failed but
    // still returns the object.
    static clsParts part(const QString& partNo = QStringLiteral("A-100")) {
        clsParts p;
        p.PartNo = partNo;
        EXPECT_TRUE(p.Load(true));
        return p;
    }
    // Joined with ||, so a NULL in either column makes the whole result NULL instead of leaving a
    // gap.
    static QString stock(const QString& site = QStringLiteral("MAIN")) {
        return one(QStringLiteral("SELECT qtyonhand || '|' || avgcost FROM parts WHERE majorlocid = '%1' AND "
                                  "partno = 'A-100'")
                       .arg(site));
    }
    // Covers every part and site, and the fixture adds no links itself. The order is by text: 1302
    // comes before 301.
    static QString links() {
        return one(QStringLiteral("SELECT string_agg(vendorno, ',' ORDER BY vendorno) FROM partsvendor"));
    }
    static void shoot(QWidget& w, const char* file) {
        w.show();
        // Lets pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
        EXPECT_TRUE(w.grab().save(QDir::current().filePath(QStringLiteral("screenshots/") + QLatin1String(file))));
        w.hide();
    }
};

// Finds the first entry starting with the text, case-sensitively, or -1. Two vendors are named
// Belt Barn, so a prefix should tell them apart where that matters.
inline int entry(const CodeCombo* combo, const QString& text) {
    for (int i = 0; i < combo->listCount(); ++i)
        if (combo->list(i).startsWith(text))
            return i;
    return -1;
}

} // namespace tandrel::test
