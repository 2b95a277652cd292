// The main of every test program: an application (a widget application,
// offscreen, for the programs that show windows; else a plain one), scripted
// prompts, private program, machine and home folders, and, for the programs
// that need one, a fresh database.

#include "common/PromptService.h"
#include "TestDatabase.h"
#include "common/modPaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

extern "C" __attribute__((weak)) const int tandrel_test_needs_database;
extern "C" __attribute__((weak)) QCoreApplication* tandrel_test_make_application(int& argc, char** argv);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir scratch;
    // The ODBC installer writes the user's data sources under HOME.
    qputenv("HOME", scratch.path().toUtf8());
    qputenv("ODBCINI", (scratch.path() + QStringLiteral("/odbc.ini")).toUtf8());
    qputenv("XDG_DATA_HOME", (scratch.path() + QStringLiteral("/data")).toUtf8());
    qputenv("TANDREL_PROGRAM_FOLDER", (scratch.path() + QStringLiteral("/program")).toUtf8());
    qunsetenv("TANDREL_MACHINE_FOLDER");

    std::unique_ptr<QCoreApplication> app(tandrel_test_make_application ? tandrel_test_make_application(argc, argv)
                                                                         : new QCoreApplication(argc, argv));
    ::testing::InitGoogleTest(&argc, argv);
    tandrel::PromptService::instance().setScripted(true);

    const bool wantDatabase = &tandrel_test_needs_database != nullptr;
    auto& db = tandrel::test::TestDatabase::instance();
    if (wantDatabase) {
        QString error;
        if (!db.create(&error)) {
            fprintf(stderr, "test database: %s\n", qPrintable(error));
            return 1;
        }
        db.useForOdbc();
    }
    const int result = RUN_ALL_TESTS();
    if (wantDatabase)
        db.drop();
    return result;
}
