#pragma once

// The work of a service-request HotSync that needs no window: the requests
// of the handheld's request table made work requests (each with its receipt,
// so that a request sent again is not made twice), the handheld's
// configuration read, and its lookup and label tables rebuilt for its
// location in the desktop table files. The window's HotSync driver calls
// these in turn inside its status events; each logs its own failures
// through the log callback and returns.

#include <functional>
#include <QString>
#include <QStringList>

namespace tandrel {
class clsDatabase;
}

namespace tandrel::qrt {

// The desktop table files of the request handheld.
inline constexpr char kRequestTable[] = "QRTWORKR.MDB";
inline constexpr char kConfigTable[] = "QRTCONFI.MDB";
inline constexpr char kVersionTable[] = "QRTVERSI.MDB";
inline constexpr char kLocationTable[] = "QRTMAJOR.MDB";
inline constexpr char kLabelTable[] = "QRTLABEL.MDB";

// The lookup tables in the order they are rebuilt and sent: the location
// table first, then the six tables chosen by the location.
const QStringList& LookupTables();

// The version every rebuilt table records: each lookup table is rebuilt at
// every HotSync, since one set of desktop files serves every handheld of the
// PC while the versions are kept per table, not per handheld.
inline constexpr char kRebuiltVersion[] = "1/1/1908";

class clsRequestSync {
public:
    // The folder of the table files, with a trailing slash.
    clsRequestSync(clsDatabase& database, QString folder, std::function<void(const QString&)> log);

    // The handheld's serial number and location as its configuration table
    // gave them in this HotSync, and the files rebuilt in it, each followed
    // by "|".
    QString HandheldSerialNumber;
    QString HandheldLocation;
    QString ChangedTableList;
    // Set when a request was refused or a table was not rebuilt.
    bool FailureFlag = false;

    // At a HotSync's start: nothing of an earlier handheld is sent to this one.
    void StartSync();

    void UploadServiceRequests();
    void ReadHandheldConfig();
    void DownloadTable(const QString& file, const QString& serial, const QString& location);
    void BuildLabelTable();

    QString TablePath(const QString& file) const { return folder_ + file; }

private:
    void AddLogLine(const QString& text) const { log_(text); }

    clsDatabase& database_;
    QString folder_;
    std::function<void(const QString&)> log_;
};

} // namespace tandrel::qrt
