// A whole HotSync session through the main program's sync window and the
// in-process session manager (the handheld played in this process too): a
// forced sync of a handheld whose technician works at a large site, carrying
// bench_sync's records up, against the bulk path over the same rows (COPY
// into the staging tables on one kept libpq connection, the same transfer,
// then one COPY out per download written into its table file in one
// transaction). The sides take turns; both must leave the same work
// activity and the same number of rows in every table file.
//
//   bench_session DATABASE [SITE [RECORDS [REPETITIONS]]]
//
// The site is made by bench/equipment-site.sh and bench/sync-site.sh; its
// technician B001 has the serial SN-<SITE>, shared with B001 at MAIN, whose
// work orders the records are on.

#include "BenchSupport.h"
#include "HandheldRecords.h"

#include "common/widgets/modForms.h"
#include "handheld/clsSyncState.h"
#include "handheld/modHandheldTables.h"
#include "handheld/modTableDownload.h"
#include "handheld/modUpload.h"
#include "handheld/session/HandheldDevice.h"
#include "handheld/session/HotSyncManager.h"
#include "handheld/session/SyncFolder.h"
#include "handheld/tables/TableFiles.h"
#include "handheld/tables/TableStore.h"
#include "handheld/windows/frmSatelliteForms2.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QMdiArea>
#include <QTemporaryDir>

#include "common/modIni.h"
#include "common/widgets/NumberEdit.h"

#include <cstdio>
#include <cstring>
#include <libpq-fe.h>
#include <map>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

using namespace tandrel;
using namespace tandrel::bench;

namespace {

bool exec(PGconn* c, const QString& sql) {
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), PQerrorMessage(c));
    PQclear(r);
    return ok;
}

// A field of COPY's text format: \N is Null (nullopt), backslash escapes
// undone.
std::optional<QString> copyField(const char* begin, const char* end) {
    if (end - begin == 2 && begin[0] == '\\' && begin[1] == 'N')
        return std::nullopt;
    QByteArray out;
    out.reserve(end - begin);
    for (const char* p = begin; p < end; ++p) {
        if (*p != '\\' || p + 1 == end) {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            out += *p;
            break;
        }
    }
    return QString::fromUtf8(out);
}

// One download of the bulk path: the procedure's rows by one COPY out,
// written into the table file in one transaction, its rows replaced. The
// rows written.
long bulkDownload(PGconn* c, const DownloadMember& m, const QString& serial, int days, const QString& path) {
    QString call = QString::fromLatin1(m.procedure) + QLatin1Char('(');
    if (m.parameters != DownloadParameters::None)
        call += QLatin1Char('\'') + serial + QLatin1Char('\'');
    if (m.parameters == DownloadParameters::SerialAndDays)
        call += QStringLiteral(", ") + QString::number(days);
    call += QLatin1Char(')');
    const QString sql = QStringLiteral("COPY (SELECT * FROM %1) TO STDOUT").arg(call);
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    if (PQresultStatus(r) != PGRES_COPY_OUT) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), PQerrorMessage(c));
        PQclear(r);
        return -1;
    }
    PQclear(r);
    auto store = tables::TableStore::Open(path);
    std::vector<int> index;
    for (const char* f : m.fields)
        index.push_back(store->fieldIndex(QLatin1String(f)));
    store->begin();
    for (qint64 row : store->selectRows())
        store->deleteRow(row);
    long rows = 0;
    char* line = nullptr;
    int size = 0;
    while ((size = PQgetCopyData(c, &line, 0)) > 0) {
        std::vector<std::pair<int, tables::StoredValue>> values;
        const char* p = line;
        const char* end = line + size - (size > 0 && line[size - 1] == '\n' ? 1 : 0);
        for (std::size_t k = 0; k < index.size() && p <= end; ++k) {
            const char* tab = static_cast<const char*>(std::memchr(p, '\t', std::size_t(end - p)));
            const char* stop = tab ? tab : end;
            if (index[k] >= 0)
                if (const std::optional<QString> text = copyField(p, stop))
                    values.emplace_back(index[k], tables::ConvertForField(store->fields().at(size_t(index[k])), *text));
            p = stop + 1;
        }
        store->insertRow(values);
        PQfreemem(line);
        ++rows;
    }
    store->commit();
    r = PQgetResult(c);
    if (PQresultStatus(r) != PGRES_COMMAND_OK)
        std::fprintf(stderr, "COPY out: %s\n", PQerrorMessage(c));
    PQclear(r);
    return rows;
}

long fileRows(const QString& path) { return long(tables::TableStore::Open(path)->selectRows().size()); }

// The process's resident memory now, which a session's end should bring
// back to where the one before left it.
long residentMB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) / 1024 : -1;
}

long peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The phases of a session, by the session's steps and the run's fault
// points.
enum Phase { Uploads, Store, Transfer, Downloads, Queued, Taking, kPhases };
const char* const kPhaseNames[kPhases] = {
    "uploads (start, 4 tables up)", "store", "transfer", "downloads", "tables and files sent", "handheld takes them"};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: bench_session DATABASE [SITE [RECORDS [REPETITIONS]]]\n", stderr);
        return 2;
    }
    const QString database = QString::fromLocal8Bit(argv[1]);
    const QString site = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("BENCH");
    const int records = argc > 3 ? std::atoi(argv[3]) : 1000;
    const int repetitions = std::max(3, argc > 4 ? std::atoi(argv[4]) : 3);
    const QString serial = QStringLiteral("SN-") + site;
    constexpr int kDays = 30;

    QTemporaryDir folder;
    const QDir top(folder.path());
    UseBenchDatabase(top.filePath(QStringLiteral("prog")), database, true);
    PGconn* c = LogOnBothSides(database);
    if (!c)
        return 1;
    exec(c, QStringLiteral("INSERT INTO parts (majorlocid, partno, description, active, cost) "
                           "VALUES ('MAIN', 'FUSE-5A', 'Fuse', 'Y', 1.5) ON CONFLICT DO NOTHING"));
    exec(c, QStringLiteral("INSERT INTO employee (majorlocid, employeeid, lastname, active) "
                           "VALUES ('MAIN', 'B001', 'Bench', 'Y') ON CONFLICT DO NOTHING"));
    exec(c, QStringLiteral("INSERT INTO setting (settingtype, settingdesc, settingvalue) SELECT 'HotSync', "
                           "'CreatorString', 'QKM2' WHERE NOT EXISTS (SELECT 1 FROM setting WHERE settingtype = "
                           "'HotSync' AND settingdesc = 'CreatorString')"));
    // The serial names the technician at MAIN and at the site alone.
    exec(c, QStringLiteral("UPDATE employee SET palmpilotsn = CASE WHEN majorlocid IN ('MAIN', '%2') THEN '%1' END "
                           "WHERE employeeid = 'B001'")
                .arg(serial, site));
    long siteRows = 0;
    {
        PGresult* r = PQexec(c, QStringLiteral("SELECT (SELECT count(*) FROM equipment WHERE majorlocid = '%1') + "
                                               "(SELECT count(*) FROM room WHERE majorlocid = '%1') + "
                                               "(SELECT count(*) FROM parts WHERE majorlocid = '%1') + "
                                               "(SELECT count(*) FROM workrequest WHERE majorlocid = '%1')")
                                    .arg(site)
                                    .toUtf8()
                                    .constData());
        siteRows = PQntuples(r) == 1 ? std::atol(PQgetvalue(r, 0, 0)) : 0;
        PQclear(r);
    }
    if (siteRows == 0) {
        std::fprintf(stderr, "the site %s is not made: bench/equipment-site.sh and bench/sync-site.sh\n",
                     qPrintable(site));
        return 1;
    }

    // The program's folders as the set-up lays them out: the package beside
    // the program folder, the sync folder in it.
    const QString package = top.filePath(QStringLiteral("palmpilot"));
    QDir().mkpath(package);
    for (QDirIterator it(QStringLiteral(TANDREL_PACKAGE_FOLDER), QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        const QString target =
            QDir(package).filePath(QDir(QStringLiteral(TANDREL_PACKAGE_FOLDER)).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
    SetMachineFolder(top.filePath(QStringLiteral("machine")));
    gUserIni = top.filePath(QStringLiteral("user.ini"));
    gPalmFolder = top.filePath(QStringLiteral("prog/Users/bench/palmpilot")) + QLatin1Char('/');
    QDir().mkpath(gPalmFolder);
    const QString sync = top.filePath(QStringLiteral("sync"));
    session::MakeSyncFolder(sync);
    WriteIni(QStringLiteral("Hotsync"), QStringLiteral("Directory"), sync, gUserIni);

    QMdiArea area;
    MdiHost host;
    host.area = &area;
    SetMdiHost(host);
    auto* window = new frmSatelliteForms2();
    if (!ShowChildForm(window)) {
        std::fputs("the sync window did not open\n", stderr);
        return 1;
    }
    window->txtDays->setValue(kDays);

    // The bulk path's files, from the same templates.
    clsSyncState bulkState([](const QString&) {});
    bulkState.Settings.CreatorString = QStringLiteral("QKM2");
    bulkState.UserFolder = top.filePath(QStringLiteral("bulk")) + QLatin1Char('/');
    QDir().mkpath(bulkState.UserFolder);
    for (const QString& table : HandheldTables())
        CopyTableTemplate(bulkState, table, package + QLatin1Char('/'), bulkState.UserFolder);
    const auto bulkFile = [&bulkState](const char* table) {
        QString name = QLatin1String(table);
        return bulkState.UserFolder + HandheldFileName(bulkState, name);
    };
    const auto sessionFile = [window](const char* table) {
        QString name = QLatin1String(table);
        return window->State().UserFolder + HandheldFileName(window->State(), name);
    };

    const BulkLines lines = MakeBulkLines(records);

    const long startMB = peakMB();
    std::vector<long> resident;     // after each session
    long phasePeakMB[kPhases] = {}; // the process's peak at each phase's end in the first session
    Timings phase[kPhases], sessionTotal, bulkStore, bulkTransfer, bulkDownloads, bulkTotal;
    Checksum sessionSum, bulkSum;
    std::map<std::string, long> sessionRows, bulkRows;
    long downloaded = 0;
    bool whole = true;
    const QString device = top.filePath(QStringLiteral("device"));
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool session = (rep + turn) % 2 == 0;
            exec(c, QString::fromLatin1(kClear));
            if (session) {
                QDir(device).removeRecursively();
                session::HandheldDevice::Create(device, QStringLiteral("Bench Technician"), serial,
                                                QStringLiteral("QKM2"), QStringLiteral(TANDREL_VERSION),
                                                QStringLiteral("MAIN"));
                Clock::time_point marks[kPhases + 1];
                const auto mark = [&marks, &phasePeakMB](int at) {
                    marks[at] = Clock::now();
                    if (phasePeakMB[at - 1] == 0)
                        phasePeakMB[at - 1] = peakMB();
                };
                {
                    session::HandheldDevice d(device);
                    writeFile(d.TablePath(QStringLiteral("QKM2"), QStringLiteral("TREVENT")), QStringLiteral("TREVENT"),
                              records, true);
                    writeFile(d.TablePath(QStringLiteral("QKM2"), QStringLiteral("TRUPARTS")),
                              QStringLiteral("TRUPARTS"), records, false);
                    window->chkInitialize->setChecked(true);
                    session::HotSyncManager manager;
                    int closes = 0, processing = 0;
                    QObject::connect(&manager, &session::HotSyncManager::Step, [&](int number, const QString& text) {
                        if (number == 5)
                            mark(Uploads + 1);
                        if (text.startsWith(QLatin1String("end:")))
                            mark(Queued + 1);
                    });
                    SetFaultPointObserver([&](const char* name) {
                        if (std::strcmp(name, "before-close") == 0 && ++closes == 2)
                            mark(Store + 1);
                        else if (std::strcmp(name, "transfer") == 0)
                            mark(Transfer + 1);
                        else if (std::strcmp(name, "processing") == 0 && ++processing == 2)
                            mark(Downloads + 1);
                    });
                    session::SyncOptions options;
                    options.syncFolder = sync;
                    marks[0] = Clock::now();
                    const session::SyncResult result = manager.Sync(d, options);
                    mark(kPhases);
                    SetFaultPointObserver({});
                    if (result.end != session::SyncResult::End::Whole) {
                        std::fprintf(stderr, "the session did not end whole: %s\n", qPrintable(result.message));
                        whole = false;
                    }
                }
                for (int p = 0; p < kPhases; ++p)
                    phase[p].ms.push_back(std::chrono::duration<double, std::milli>(marks[p + 1] - marks[p]).count());
                sessionTotal.ms.push_back(std::chrono::duration<double, std::milli>(marks[kPhases] - marks[0]).count());
                resident.push_back(residentMB());
                sessionSum = workActivity(c);
                for (const DownloadMember& m : DownloadMembers())
                    sessionRows[m.table] = fileRows(sessionFile(m.table));
                if (!window->LogList().Lines().value(0).startsWith(QLatin1String("All operations")))
                    std::fprintf(stderr, "the window says: %s\n", qPrintable(window->LogList().Lines().value(0)));
            } else {
                const auto start = Clock::now();
                exec(c, QStringLiteral("BEGIN"));
                copyIn(c, kCopyEvents, lines.events);
                copyIn(c, kCopyParts, lines.parts);
                exec(c, QStringLiteral("COMMIT"));
                const double stored = msSince(start);
                exec(c, QStringLiteral("CALL sp_xfertrevent()"));
                const double transferred = msSince(start);
                downloaded = 0;
                for (const DownloadMember& m : DownloadMembers()) {
                    bulkRows[m.table] = bulkDownload(c, m, serial, kDays, bulkFile(m.table));
                    downloaded += bulkRows[m.table];
                }
                const double total = msSince(start);
                bulkStore.ms.push_back(stored);
                bulkTransfer.ms.push_back(transferred - stored);
                bulkDownloads.ms.push_back(total - transferred);
                bulkTotal.ms.push_back(total);
                bulkSum = workActivity(c);
            }
        }
    }
    exec(c, QString::fromLatin1(kClear));
    PQfinish(c);

    std::printf("forced session of site %s (%ld items, rooms, parts and work orders there; %ld rows downloaded) "
                "carrying %d work records and %d parts used, median of %d (least)\n",
                qPrintable(site), siteRows, downloaded, records, records, repetitions);
    for (int p = 0; p < kPhases; ++p)
        std::printf("  session %-30s %10.1f (%.1f)   first session's peak %ld MB\n", kPhaseNames[p], phase[p].median(),
                    phase[p].least(), phasePeakMB[p]);
    std::printf("  session %-30s %10.1f (%.1f)\n", "total", sessionTotal.median(), sessionTotal.least());
    std::printf("  bulk    %-30s %10.1f (%.1f)\n", "store (COPY in)", bulkStore.median(), bulkStore.least());
    std::printf("  bulk    %-30s %10.1f (%.1f)\n", "transfer", bulkTransfer.median(), bulkTransfer.least());
    std::printf("  bulk    %-30s %10.1f (%.1f)\n", "downloads (COPY out)", bulkDownloads.median(),
                bulkDownloads.least());
    std::printf("  bulk    %-30s %10.1f (%.1f)\n", "total", bulkTotal.median(), bulkTotal.least());
    std::printf("  ratio session / bulk: %.2f (least %.2f); goal 4.00 at most\n",
                sessionTotal.median() / bulkTotal.median(), sessionTotal.least() / bulkTotal.least());
    std::printf("  ratio downloads session / bulk: %.2f (least %.2f); goal 2.00 at most\n",
                phase[Downloads].median() / bulkDownloads.median(), phase[Downloads].least() / bulkDownloads.least());
    std::printf("  peak memory: %ld MB (%ld MB before the first session)\n", peakMB(), startMB);
    std::printf("  resident memory after each session:");
    for (long mb : resident)
        std::printf(" %ld", mb);
    std::printf(" MB\n");
    const bool sameActivity = sessionSum == bulkSum && sessionSum.cells > 0;
    const bool sameRows = sessionRows == bulkRows;
    std::printf("  work activity: %s (%ld cells); table files: %s\n",
                sameActivity ? "the same on both sides" : "DIFFERS", sessionSum.cells,
                sameRows ? "the same rows on both sides" : "DIFFER");
    if (!sameRows)
        for (const auto& [table, rows] : sessionRows)
            if (bulkRows[table] != rows)
                std::fprintf(stderr, "  %s: session %ld, bulk %ld\n", table.c_str(), rows, bulkRows[table]);
    window->close();
    return sameActivity && sameRows && whole ? 0 : 1;
}
