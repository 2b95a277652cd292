#pragma once

// The part order, shipment and receipt windows on the real database: the
// depot KVPARTS and DEPOT2 take orders, SOUTH (the current site) orders from
// them, and the program's login works at SOUTH and KVPARTS.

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

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <utility>

namespace tandrel::test::partwindows {

inline TestDatabase& db() { return TestDatabase::instance(); }
inline PromptService& prompts() { return PromptService::instance(); }
inline QString one(const QString& sql) { return db().query(sql).value(0); }

inline const char* const kSites = R"sql(
INSERT INTO majorloc (majorlocid, description, active, allowpartorders) VALUES
    ('KVPARTS', 'Parts Depot', 'Y', 1), ('DEPOT2', 'Second Depot', 'Y', 1), ('SOUTH', 'Southside Hospital', 'Y', 0),
    ('SHUT', 'Closed Depot', 'N', 1)
    ON CONFLICT DO NOTHING;
INSERT INTO parts (majorlocid, partno, description, qtyonhand) VALUES
    ('KVPARTS', 'P-1', 'Pump seal', 100), ('KVPARTS', 'P-2', 'Gasket', 50), ('KVPARTS', 'P-3', 'Filter', 10),
    ('SOUTH', 'P-1', 'Pump seal', 5), ('SOUTH', 'P-2', 'Gasket', 0), ('SOUTH', 'P-3', 'Filter', 0)
    ON CONFLICT DO NOTHING;
INSERT INTO workrequest (majorlocid, workreqno) VALUES ('SOUTH', 'W-7'), ('SOUTH', 'W-9') ON CONFLICT DO NOTHING;
)sql";

template <class T> T* child(QWidget& screen, const char* name) {
    T* w = screen.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Where a test saves a screenshot: "screenshots" in the folder it runs in.
inline QString shotPath(const char* name) {
    const QString shots = QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(shots);
    return shots + QLatin1Char('/') + QLatin1String(name);
}

class PartWindowsDb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static bool loaded = false;
        if (!std::exchange(loaded, true))
            db().exec(QString::fromUtf8(kSites));
    }
    void SetUp() override {
        db().loginWorksAt({QStringLiteral("SOUTH"), QStringLiteral("KVPARTS")});
        db().useForOdbc();
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = QStringLiteral("SOUTH");
        gMaxRowCount = 100;
        OdbcConnectionInfo.Administrator = false;
        // The Administrators group, which may use every guarded button.
        OdbcConnectionInfo.AppGroupID = 1;
        gUserIni = folder.filePath(QStringLiteral("Tandrel32.ini"));
        prompts().clear();
    }
    void TearDown() override {
        prompts().clear();
        gFacade.reset();
    }
    static QString stored(const QString& section, const QString& key) { return ReadIni(section, key, gUserIni); }
    static void ini(const QString& section, const QString& key, const QString& value) {
        ASSERT_NE(WriteIni(section, key, value, gUserIni), 0);
    }

    QTemporaryDir folder;
};

} // namespace tandrel::test::partwindows
