// The upload and the transfer of one HotSync, as a program of its own for
// the kill test: the handheld folder is its argument, the database and login
// come from TANDREL_UPLOAD_SERVER, _PORT, _DATABASE, _LOGIN and _PASSWORD, a
// fault point from TANDREL_HANDHELD_FAULT. It ends with 0 when the upload
// and the transfer ran without failure, 1 otherwise.

#include "ChildDatabase.h"

#include "handheld/clsSyncState.h"
#include "handheld/modUpload.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace tandrel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: handheld_upload_child FOLDER\n", stderr);
        return 2;
    }
    test::UseChildDatabase();

    clsSyncState state([](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); });
    state.Settings.CreatorString = QStringLiteral("QKM2");
    state.UserFolder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    state.SyncLog.OpenLog(state.UserFolder + QLatin1String(kSyncLogName));
    state.StartSync();
    GetEvents(state);
    GetUsedParts(state);
    TransferEvents(state);
    state.CloseSyncLog();
    return state.FailureFlag ? 1 : 0;
}
