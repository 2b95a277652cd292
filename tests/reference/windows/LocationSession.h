#pragma once

// The session a location window test runs in: its own site's rows made
// afresh, the test login working at that site, a facade, a row cap and a
// user INI of its own; and the screenshots the tests take.

#include "Prompts.h"
#include "TestDatabase.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modOdbc.h"
#include "common/PromptService.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace tandrel::test {

class LocationSession {
public:
    // cleanup removes the rows of the test's sites, fixture makes them.
    void begin(const char* cleanup, const char* fixture, const QString& site) {
        TestDatabase& db = TestDatabase::instance();
        db.exec(QString::fromLatin1(cleanup));
        db.exec(QString::fromLatin1(fixture));
        db.useForOdbc();
        db.loginWorksAt({site});
        OdbcConnectionInfo.AppGroupID = 1;
        gFacade = std::make_unique<clsTandrel>();
        gMajorLocID = site;
        gMaxRowCount = 100;
        savedIni_ = gUserIni;
        gUserIni = folder_.filePath(QStringLiteral("Tandrel32.ini"));
        PromptService::instance().clear();
    }
    void end() {
        gUserIni = savedIni_;
        gMaxRowCount = 0;
    }

    // The window at that size, shown, into screenshots/<name>.png.
    static void shot(QWidget* w, const char* name, QSize size) {
        w->resize(size);
        w->show();
        ASSERT_TRUE(QDir::current().mkpath(QStringLiteral("screenshots")));
        EXPECT_TRUE(
            w->grab().save(QDir::current().filePath(QStringLiteral("screenshots/%1.png").arg(QLatin1String(name)))));
    }

private:
    QTemporaryDir folder_;
    QString savedIni_;
};

} // namespace tandrel::test
