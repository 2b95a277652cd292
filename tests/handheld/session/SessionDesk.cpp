// A desktop end in a process of its own, for the tests that kill it in the
// middle of a HotSync:
//   handheld_session_desk SYNC_FOLDER PROGRAM DESK_FOLDER INSTALL_FOLDER
// It holds the technicians' application in the sync folder under the
// program's name and scripts Dockhand's HotSync: the four uploads at the
// start; after the last, the two upload tables back and the twelve
// installations. It writes "ready" once it holds the application and
// "event N PHASE STATUS" as each event's handler runs, whose end then waits
// for a line on its input, so that a test kills it in the handler it
// chooses; it ends after the HotSync's end. Refused, it writes the refusal
// and ends with 1.

#include "handheld/session/SatForms.h"
#include "handheld/session/SessionErrors.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

using namespace tandrel;
using namespace tandrel::session;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5)
        return 2;
    const QString creator = QStringLiteral("QKM2");
    const QDir desk(args.at(3));
    const QDir install(args.at(4));
    SatForms endpoint(args.at(2));
    try {
        endpoint.Hold(args.at(1), creator);
    } catch (const TandrelError& e) {
        std::fprintf(stdout, "refused %s\n", e.description().toUtf8().constData());
        return 1;
    }
    endpoint.SetEnabled(true);
    int events = 0;
    QObject::connect(&endpoint, &SatForms::HotSyncStatus, [&](int phase, int status) {
        ++events;
        const auto file = [&desk](const char* name) { return desk.filePath(QLatin1String(name)); };
        if (phase == 1) {
            for (const char* name : {"TRUPARTS.MDB", "TRCONFIG.MDB", "TRVERSIO.MDB", "TREVENT.MDB"})
                endpoint.QueueUpload(file(name), creator, QLatin1String(kConduitName), 0, 1, 0);
        } else if (phase == 3 && events == 5) {
            for (const char* name : {"TREVENT.MDB", "TRUPARTS.MDB"})
                endpoint.QueueDownload(file(name), creator, QLatin1String(kConduitName), 0, 1, 0);
            const QStringList set = install.entryList(QDir::Files, QDir::Name);
            endpoint.QueueInstall(install.filePath(set.value(0)), 0);
            for (const QString& name : set)
                endpoint.QueueInstall(install.filePath(name), 0);
        } else if (phase == 2) {
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        std::fprintf(stdout, "event %d %d %d\n", events, phase, status);
        std::fflush(stdout);
        char line[16];
        if (!std::fgets(line, sizeof line, stdin))
            std::exit(3);
    });
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
