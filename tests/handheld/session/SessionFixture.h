#pragma once

// The pieces of the session tests: a folder of the test's own with a
// handheld, a sync folder, the desktop's folder of table files and an
// install folder; the desktop's end as a program has it (an endpoint whose
// handlers a test scripts, event by event); and what a handheld holds, file
// by file, so that a test sees whether a HotSync changed it.

#include "TableFixture.h"

#include "handheld/session/HandheldDevice.h"
#include "handheld/session/HotSyncManager.h"
#include "handheld/session/ProgramFile.h"
#include "handheld/session/SatForms.h"
#include "handheld/session/SyncFolder.h"
#include "handheld/tables/TableFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <vector>

namespace tandrel::test {

using session::HandheldDevice;
using session::SatForms;

inline const QString kTechnicians = QStringLiteral("QKM2");
inline const QString kRequesters = QStringLiteral("QRTV");

// The eleven files of the technicians' install set, in the order the sync
// programs queue them.
inline const QStringList kInstallSet = {
    QStringLiteral("EQKM20100$TANDREL.PDB"), QStringLiteral("EQKM20100#TANDREL.PRC"),
    QStringLiteral("EQKM20100_TREVENT.PDB"), QStringLiteral("EQKM20100_TRUPARTS.PDB"),
    QStringLiteral("Tandrel.PRC"),           QStringLiteral("SF52RDK.prc"),
    QStringLiteral("SFE_LSListBox.prc"),     QStringLiteral("SFE_PocketUtils.prc"),
    QStringLiteral("SFE_SFInkView.prc"),     QStringLiteral("SFE_SFRecordUtils.prc"),
    QStringLiteral("SFE_Symbol_Control.prc")};

struct SessionFolders {
    QTemporaryDir dir;

    QString device() const { return dir.filePath(QStringLiteral("device")); }
    QString sync() const { return dir.filePath(QStringLiteral("sync")); }
    QString desk() const { return dir.filePath(QStringLiteral("desk")); }
    QString install() const { return dir.filePath(QStringLiteral("install")); }
    QString deskFile(const QString& name) const { return QDir(desk()).filePath(name); }
    QString installFile(const QString& name) const { return QDir(install()).filePath(name); }

    SessionFolders() {
        QDir().mkpath(desk());
        QDir().mkpath(install());
    }

    // A technicians' handheld of Pat Jones at MAIN with two work records and
    // a part used.
    void MakeTechnicianDevice(const QString& folder = {}) const {
        const QString path = folder.isEmpty() ? device() : folder;
        HandheldDevice::Create(path, QStringLiteral("Pat Jones"), QStringLiteral("S-100"), kTechnicians,
                               QStringLiteral("1.0.0"), QStringLiteral("MAIN"));
        HandheldDevice d(path);
        d.Enter(session::RecordKind::Work, {{QStringLiteral("WorkReqNo"), QStringLiteral("801")},
                                            {QStringLiteral("Problem"), QStringLiteral("Door sticks")}});
        d.Enter(session::RecordKind::Work, {{QStringLiteral("WorkReqNo"), QStringLiteral("802")}});
        d.Enter(session::RecordKind::Part, {{QStringLiteral("WorkReqNo"), QStringLiteral("801")},
                                            {QStringLiteral("PartNumber"), QStringLiteral("P-7")}});
    }

    // A signature file of the test's own, to enter with a work record.
    QString MakeSignature(const QString& name) const {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("BM the signature of " + name.toUtf8());
        return path;
    }

    // The install set: the application's two program files of that version,
    // its two upload tables empty, the other files as runtime files.
    void MakeInstallSet(const QString& version) const {
        for (const QString& name : kInstallSet) {
            const QString path = installFile(name);
            QFile::remove(path);
            if (name.endsWith(QLatin1String("TANDREL.PRC")) || name == QLatin1String("Tandrel.PRC"))
                session::WriteProgramFile(path, kTechnicians, version);
            else if (name.startsWith(QLatin1String("EQKM20100_")))
                tables::CreateTableFile(path, session::TableOfFile(name, kTechnicians));
            else {
                QFile f(path);
                f.open(QIODevice::WriteOnly);
                f.write("runtime " + name.toUtf8());
            }
        }
    }
};

// Everything a handheld holds, by path under its folder: a table file as its
// rows, any other file as its bytes. Its lock file is left out: it is the
// command's, not the handheld's.
inline std::map<QString, QStringList> DeviceFiles(const QString& folder) {
    std::map<QString, QStringList> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (name == QLatin1String(".lock"))
            continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        files[name] = bytes.startsWith("SQLite format 3") ? StoredRows(path) : QStringList{QString::fromLatin1(bytes)};
    }
    return files;
}

// One event as the handlers saw it.
struct SeenEvent {
    int phase;
    int status;
    QString item; // the file name of the item just transferred, for phase 3
    QString user;
    QString creator;
};

inline bool operator==(const SeenEvent& a, const SeenEvent& b) {
    return a.phase == b.phase && a.status == b.status && a.item == b.item;
}

inline void PrintTo(const SeenEvent& e, std::ostream* os) {
    *os << "(" << e.phase << ", " << e.status << ", " << e.item.toStdString() << ")";
}

// The desktop's end: an endpoint holding a creator in the sync folder, with
// handlers scripted per event (numbered from 1). The handler records each
// event, runs its script, and notes an event raised while another's handler
// ran.
class Desk {
public:
    Desk(const SessionFolders& folders, const QString& creator, const QString& program = QStringLiteral("TestDesk"))
        : folders_(folders), creator_(creator), endpoint_(new SatForms(program)) {
        endpoint_->Hold(folders.sync(), creator);
        endpoint_->SetEnabled(true);
        QObject::connect(endpoint_, &SatForms::HotSyncStatus, [this](int phase, int status) { seen(phase, status); });
    }
    ~Desk() { delete endpoint_; }

    SatForms& endpoint() { return *endpoint_; }
    bool open() const { return endpoint_ != nullptr; }
    // The program closes its end (its window, or the program itself).
    void close() {
        delete endpoint_;
        endpoint_ = nullptr;
    }

    void upload(const QString& name) {
        endpoint_->QueueUpload(folders_.deskFile(name), creator_, QLatin1String(session::kConduitName), 0, 1, 0);
    }
    void download(const QString& name) {
        endpoint_->QueueDownload(folders_.deskFile(name), creator_, QLatin1String(session::kConduitName), 0, 1, 0);
    }
    void install(const QString& path) { endpoint_->QueueInstall(path, 0); }

    // Lets the events run until the endpoint has seen the end of the
    // HotSync: a handheld that went away is heard only then.
    void WaitForTheEnd() {
        while (endpoint_ && endpoint_->InHotSync())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    std::map<int, std::function<void(Desk&)>> script;
    std::vector<SeenEvent> events;
    // An event came while a handler ran: inside a queue call, or while the
    // handler let events run.
    bool nested = false;

private:
    void seen(int phase, int status) {
        if (depth_ > 0)
            nested = true;
        ++depth_;
        events.push_back({phase, status, phase == 3 ? QFileInfo(endpoint_->ItemName()).fileName() : QString(),
                          endpoint_->HotSyncUser(), endpoint_->CreatorID()});
        const auto step = script.find(static_cast<int>(events.size()));
        if (step != script.end())
            step->second(*this);
        --depth_;
    }

    const SessionFolders& folders_;
    QString creator_;
    SatForms* endpoint_;
    int depth_ = 0;
};

// One HotSync of the handheld in the folder, in the test's process.
inline session::SyncResult SyncDevice(const QString& device, const QString& syncFolder,
                                      session::SyncOptions options = {}) {
    HandheldDevice d(device);
    options.syncFolder = syncFolder;
    session::HotSyncManager manager;
    return manager.Sync(d, options);
}

} // namespace tandrel::test
