/*
 * Moves service requests from the desktop table files into the database, and lookup rows and field
 * labels from the database into those files. ReadHandheldConfig has to run after StartSync, which
 * clears the serial number and location, and before UploadServiceRequests, which reads the serial
 * number from the member; DownloadTable takes both as arguments instead. BuildLabelTable finds its
 * locations in the location file, so it follows that file's download. The table steps catch
 * standard exceptions, log them and set FailureFlag, so the caller learns of a failure from the
 * flag.
 */
#include "clsRequestSync.h"

#include "clsWorkRequest.h"
#include "modRequestSync.h"

#include "common/clsDatabase.h"
#include "common/TandrelError.h"
#include "handheld/modUpload.h"
#include "handheld/tables/clsPalmSource.h"

#include <QCryptographicHash>
#include <QStringList>

#include <memory>

namespace tandrel::qrt {

using tables::clsPalmRecords;
using tables::clsPalmSource;

namespace {

// One lookup table: its file, the procedure that supplies its rows and the result columns to keep.
// The INSERT in DownloadTable names no columns, so the order of the numbers here must match the
// column order of the file's SFTABLE.
struct LookupSpec {
    const char* file;
    const char* procedure;
    std::vector<int> columns; // the result columns written, from 1
};

const std::vector<LookupSpec>& Lookups() {
    // Built at the first call and kept until the program ends, so the pointer DownloadTable takes
    // to an entry stays valid.
    static const std::vector<LookupSpec> specs = {
        {kLocationTable, "sp_eeTRmajor", {1, 2}},    {"QRTCOSTC.MDB", "sp_qrtGetCostCenterList", {1, 2, 3}},
        {"QRTEQUIP.MDB", "sp_eeTRequip", {1, 4, 2}}, {"QRTMINOR.MDB", "sp_eeTRminorl", {1, 2, 3}},
        {"QRTPCATE.MDB", "sp_eeTRpcateg", {1, 2}},   {"QRTPDESC.MDB", "sp_eeTRpdesc", {1, 2}},
        {"QRTWORKG.MDB", "sp_eeTRworkgr", {1, 2}},
    };
    return specs;
}

// The request columns read, in order, with the work request field each goes
// to.
struct RequestColumn {
    const char* name;
    // A pointer to member lets the upload loop fill the right text field of the request without a
    // branch for each column.
    QString clsWorkRequest::*field;
};
// The order matters beyond reading: RequestDigest hashes the values in this order, after the id,
// so moving, adding or removing an entry changes the digest of an unchanged request. Each name
// must also stand in the SELECT of UploadServiceRequests.
const RequestColumn kRequestColumns[] = {
    {"majorloc", &clsWorkRequest::MajorLocID},     {"minorloc", &clsWorkRequest::minorlocid},
    {"equipment", &clsWorkRequest::EquipmentID},   {"costcenter", &clsWorkRequest::costcenterid},
    {"workgroup", &clsWorkRequest::WorkGroupID},   {"location", &clsWorkRequest::Location},
    {"requestor", &clsWorkRequest::requestorname}, {"phone", &clsWorkRequest::RequestorPhone},
    {"problem", &clsWorkRequest::Description},
};

// The label columns of the label table by the field of the request form.
const std::pair<const char*, const char*> kLabelColumns[] = {
    {"REQUESTORNAME", "lblName"}, {"REQPHONE", "lblExt"},        {"MINORLOCID", "lblMinor"},
    {"COSTCENTERID", "lblCostC"}, {"LOCATION", "lblLoc"},        {"EQUIPMENTID", "lblEquip"},
    {"ASSIGNTO", "lblSendTo"},    {"DESCRIPTION", "lblProblem"},
};

// A digest of a request's values: a request sent again gives the same one,
// a Null and an empty text do not.
QString RequestDigest(const QStringList& values, const QList<bool>& nulls) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The two lists run in parallel, one entry for each column. A value is hashed as a marker byte
    // (1 for Null, 2 for text), its UTF-8 bytes and the separator 1F. So "ab", "c" gives 02 61 62
    // 1F 02 63 1F, while "a", "bc" gives 02 61 1F 02 62 63 1F: the same letters, but another
    // digest.
    for (qsizetype i = 0; i < values.size(); ++i) {
        hash.addData(nulls.at(i) ? QByteArrayView("\x01") : QByteArrayView("\x02"));
        hash.addData(values.at(i).toUtf8());
        hash.addData(QByteArrayView("\x1f"));
    }
    return QString::fromLatin1(hash.result().toHex());
}

// A file of the sync closed on every way out.
struct OpenTable {
    std::unique_ptr<clsPalmSource> source;
    void open(const QString& path) {
        // The source is stored before Connect is called, so that a Connect that throws still
        // leaves something for close() to disconnect.
        source = std::make_unique<clsPalmSource>();
        source->Connect(path);
    }
    void close() {
        if (source)
            source->Disconnect();
        // With the pointer empty a further close() does nothing, which lets a method close the
        // file itself and the destructor run afterwards.
        source.reset();
    }
    ~OpenTable() { close(); }
};

// Stops a Null before SqlValue could turn it into the word NULL: one Null in a column that is
// written ends the rebuild of that table. A blank text passes here and is then written as NULL.
QString ValueText(const QVariant& value) {
    if (value.isNull())
        throw TandrelError(94, QStringLiteral("DownloadTable"), QStringLiteral("Invalid use of Null"));
    return value.toString();
}

} // namespace

const QStringList& LookupTables() {
    // The names are taken from Lookups() itself, so each name a caller gets here is one
    // DownloadTable can find again, in the same order.
    static const QStringList files = [] {
        QStringList list;
        for (const LookupSpec& spec : Lookups())
            list << QLatin1String(spec.file);
        return list;
    }();
    return files;
}

// The database is held by reference and must outlive this object. The log callback is called
// without a test, so it must not be empty.
clsRequestSync::clsRequestSync(clsDatabase& database, QString folder, std::function<void(const QString&)> log)
    : database_(database), folder_(std::move(folder)), log_(std::move(log)) {}

// The other methods set FailureFlag but do not clear it, so without this call a failure of the
// HotSync before would still be reported. A serial number left over would file this handheld's
// requests under another one's receipts.
void clsRequestSync::StartSync() {
    HandheldSerialNumber.clear();
    HandheldLocation.clear();
    ChangedTableList.clear();
    FailureFlag = false;
}

// ---- the upload of the service requests ----

void clsRequestSync::UploadServiceRequests() {
    // Each row is read, claimed and added in one database transaction, and deleted from the table
    // only after the commit. A stop between commit and deletion therefore leaves a row that is
    // sent again, and its receipt keeps it from becoming a second work request. The opposite order
    // could lose a request.
    OpenTable requests;
    try {
        requests.open(TablePath(QLatin1String(kRequestTable)));
        requests.source->TableSelect(QStringLiteral("SELECT id, majorloc, minorloc, equipment, costcenter, workgroup, "
                                                    "location, requestor, phone, problem FROM SFTable"));
        // An empty table fails both tests below and is simply closed, so a missing serial number
        // is reported only when a request is waiting.
        std::shared_ptr<clsPalmRecords> rows = requests.source->Records();
        // The receipts are kept per handheld serial number: without one, a
        // request would be taken for, or refused as, another handheld's of
        // the same id. The requests stay on the handheld for a HotSync that
        // knows its serial.
        if (!rows->Bof() && !rows->Eof() && HandheldSerialNumber.trimmed().isEmpty()) {
            AddLogLine(QStringLiteral("Serial No. not found. Please enter once the application to set it. "
                                      "The service requests stay on the handheld."));
            FailureFlag = true;
        } else if (!rows->Bof() && !rows->Eof()) {
            while (!rows->Eof()) {
                // A new object for each row: a Null column then leaves an empty field, not the
                // value of the row before.
                clsWorkRequest request(database_);
                QStringList values;
                QList<bool> nulls;
                // The id goes first into the lists for the digest, ahead of the columns of
                // kRequestColumns, and is also passed to the claim by itself.
                const tables::FieldValue id = rows->Field(QStringLiteral("id")).Value();
                values << id.Text();
                nulls << id.IsNull();
                for (const RequestColumn& column : kRequestColumns) {
                    const tables::FieldValue value = rows->Field(QLatin1String(column.name)).Value();
                    values << value.Text();
                    nulls << value.IsNull();
                    // A skipped field stays empty and AddText sends it as NULL, as it does a blank
                    // text. Only the digest still tells the two apart.
                    if (!value.IsNull())
                        request.*column.field = value.Text();
                }
                // The work request and its receipt commit together: a request
                // whose receipt stands was made a work request before (by a
                // HotSync that ended before the table went back) and only
                // leaves the table.
                bool added = false;
                // This inner try keeps a failure to its own row. Without it the outer catch would
                // end the loop and the requests after the failed one would not be tried.
                try {
                    database_.BeginTrans();
                    QList<QVariantList> claim;
                    database_.GetDataArray(claim,
                                           QStringLiteral("sp_qrtClaimReceipt @deviceid = ") +
                                               SqlValue(HandheldSerialNumber) + QStringLiteral(", @id = ") +
                                               SqlValue(id.Text()) + QStringLiteral(", @digest = ") +
                                               SqlValue(RequestDigest(values, nulls)),
                                           0);
                    // The result is indexed by column, then by row, so this is the first column of
                    // the first row. A 1 means the work request has still to be made; another
                    // number skips Add, and the row is deleted after the commit all the same.
                    if (claim.value(0).value(0).toInt() == 1) {
                        bool systemGenerated = false;
                        // With false as its second argument Add does not pass an exception on but
                        // returns false and keeps the text in ErrorMessage. The throw brings that
                        // text to the catch below, where the rollback also takes the receipt back,
                        // so the next HotSync can try again.
                        if (!request.Add(systemGenerated, false))
                            throw TandrelError(0, QStringLiteral("clsWorkRequest.Add"), request.ErrorMessage);
                    }
                    database_.CommitTrans();
                    // Set only once CommitTrans has returned: a commit that throws leaves the row
                    // in the table.
                    added = true;
                } catch (const std::exception& e) {
                    database_.RollbackTrans();
                    AddLogLine(ErrorText(e));
                    FailureFlag = true;
                }
                if (added) {
                    UploadFaultPoint("after-add");
                    rows->DeleteRecord();
                    UploadFaultPoint("after-delete");
                }
                rows->MoveNext();
            }
        }
        requests.close();
    } catch (const std::exception& e) {
        AddLogLine(ErrorText(e));
        FailureFlag = true;
    }
}

// ---- the configuration, lookup and label tables ----

void clsRequestSync::ReadHandheldConfig() {
    // Only the first row is used. An empty table or a Null field leaves the members as they were,
    // which after StartSync means empty; UploadServiceRequests then holds the requests back for
    // want of a serial number.
    OpenTable config;
    try {
        config.open(TablePath(QLatin1String(kConfigTable)));
        config.source->TableSelect(QStringLiteral("SELECT SERIALNO, MAJORLOC FROM SFTABLE"));
        std::shared_ptr<clsPalmRecords> rows = config.source->Records();
        if (!rows->Bof() && !rows->Eof()) {
            const tables::FieldValue serial = rows->Field(QStringLiteral("SERIALNO")).Value();
            const tables::FieldValue location = rows->Field(QStringLiteral("MAJORLOC")).Value();
            if (!serial.IsNull())
                HandheldSerialNumber = serial.Text();
            if (!location.IsNull())
                HandheldLocation = location.Text();
        }
        config.close();
    } catch (const std::exception& e) {
        AddLogLine(ErrorText(e));
        FailureFlag = true;
    }
}

// Replaces the rows of one lookup file by the procedure's result for this serial number and
// location. Deletion and inserts share one transaction of the file, so a failure part-way brings
// the old rows back. The version row is in another file and is written after that transaction.
void clsRequestSync::DownloadTable(const QString& file, const QString& serial, const QString& location) {
    // The location table must have a serial number but may lack a location; for the other tables
    // it is the other way round.
    if (file == QLatin1String(kLocationTable) && serial.isEmpty()) {
        AddLogLine(QStringLiteral("Serial No. not found. Please enter once the application to set it."));
        FailureFlag = true;
        return;
    }
    if (file != QLatin1String(kLocationTable) && location.isEmpty()) {
        AddLogLine(QStringLiteral("Download of ") + file +
                   QStringLiteral(" failed because there is no default location defined. Set it in Palm Pilot."));
        FailureFlag = true;
        return;
    }
    const LookupSpec* spec = nullptr;
    for (const LookupSpec& s : Lookups())
        if (file == QLatin1String(s.file))
            spec = &s;
    OpenTable versions;
    OpenTable table;
    bool inTransaction = false;
    try {
        // Tested inside the try, so that an unknown name is logged and flagged like other
        // failures, before a file is opened or the database asked.
        if (!spec)
            throw TandrelError(0, QStringLiteral("DownloadTable"), file + QStringLiteral(" is no lookup table."));
        const QString procedure = QLatin1String(spec->procedure);
        // Read as the Part's first step asks, though every table is rebuilt:
        // a version name the database does not know stops the rebuild.
        QList<QVariantList> serverVersion;
        // mid(5) drops the first five characters of the procedure name: sp_eeTRmajor asks for the
        // version of 'TRmajor'. The answer is not used; only an exception from the call matters.
        database_.GetDataArray(serverVersion, QStringLiteral("sp_eeTRversio ") + SqlValue(procedure.mid(5)), 0);

        versions.open(TablePath(QLatin1String(kVersionTable)));
        // The name is put between apostrophes without doubling because the test of spec lets only
        // the names in Lookups() through, and none of them holds an apostrophe.
        versions.source->TableSelect(QStringLiteral("SELECT [Name], Version FROM SFTABLE WHERE [Name]='") + file +
                                     QLatin1Char('\''));
        std::shared_ptr<clsPalmRecords> versionRow = versions.source->Records();
        const bool found = !versionRow->Bof() && !versionRow->Eof();

        table.open(TablePath(file));
        table.source->BeginTransaction();
        // True only from here until the commit has returned, so the catch rolls back just when a
        // transaction is open.
        inTransaction = true;
        table.source->ExecuteStatement(QStringLiteral("DELETE * FROM SFTABLE"));
        QList<QVariantList> columns;
        const bool rows = database_.GetDataArray(columns,
                                                 procedure + QStringLiteral("  @deviceid=") + SqlValue(serial) +
                                                     QStringLiteral(", @majorlocid=") + SqlValue(location),
                                                 0);
        // If GetDataArray gives false, the deletion is still committed: the file ends up empty
        // rather than holding rows fetched for another handheld.
        if (rows) {
            const qsizetype count = columns.value(0).size();
            for (qsizetype r = 0; r < count; ++r) {
                QStringList values;
                // The column numbers count from 1, the list from 0. For QRTEQUIP.MDB with {1, 4,
                // 2}, a result row 7, A, B, Pump is written as '7', 'Pump', 'A'. A column the
                // result does not have reads as Null and makes ValueText throw.
                for (int c : spec->columns)
                    values << SqlValue(ValueText(columns.value(c - 1).value(r)));
                table.source->ExecuteStatement(QStringLiteral("INSERT INTO SFTABLE VALUES (") +
                                               values.join(QStringLiteral(", ")) + QLatin1Char(')'));
            }
        }
        table.source->CommitTransaction();
        inTransaction = false;
        table.close();
        // Listed only once rebuilt: a table that kept its old rows is not
        // sent as if it were this handheld's.
        ChangedTableList += file + QLatin1Char('|');

        // From here on the table is committed, closed and listed. A failure while writing its
        // version row is logged and flagged but undoes none of that.
        if (found) {
            versionRow->EditRecord();
        } else {
            versionRow->AddNewRecord();
            versionRow->Field(QStringLiteral("Name")).SetValue(file);
        }
        versionRow->Field(QStringLiteral("Version")).SetValue(QLatin1String(kRebuiltVersion));
        versionRow->UpdateRecord();
    } catch (const std::exception& e) {
        AddLogLine(ErrorText(e));
        FailureFlag = true;
        if (inTransaction && table.source) {
            try {
                // An error of the rollback itself is dropped: the first error is already logged,
                // and both files must still be closed below.
                table.source->RollbackTransaction();
            } catch (const std::exception&) {
            }
        }
    }
    // Reached after success and failure alike; after a success the table is already closed and
    // this call does nothing.
    table.close();
    versions.close();
}

// Writes one label row for each location that has settings, by turning the setting rows of that
// location into columns. The file is not added to ChangedTableList here.
void clsRequestSync::BuildLabelTable() {
    OpenTable locations;
    OpenTable labels;
    try {
        locations.open(TablePath(QLatin1String(kLocationTable)));
        locations.source->TableSelect(QStringLiteral("SELECT Majorloc FROM SFTABLE"));
        std::shared_ptr<clsPalmRecords> rows = locations.source->Records();
        // Without a location the label file is not opened and keeps its old rows.
        if (!rows->Bof() && !rows->Eof()) {
            labels.open(TablePath(QLatin1String(kLabelTable)));
            labels.source->ExecuteStatement(QStringLiteral("DELETE FROM SFTABLE"));
            labels.source->TableSelect(QStringLiteral("SELECT Majorloc, lblName, lblExt, lblMinor, lblCostC, lblLoc, "
                                                      "lblEquip, lblSendTo, lblProblem FROM SFTable"));
            std::shared_ptr<clsPalmRecords> label = labels.source->Records();
            while (!rows->Eof()) {
                const tables::FieldValue location = rows->Field(QStringLiteral("Majorloc")).Value();
                if (!location.IsNull()) {
                    QList<QVariantList> settings;
                    if (database_.GetDataArray(settings,
                                               QStringLiteral("retQRTSetting  @majorlocid = ") +
                                                   SqlValue(location.Text()) + QStringLiteral(", @fieldname = NULL"),
                                               0)) {
                        label->AddNewRecord();
                        // Each result row is one field of the form: column 0 holds the location, 1
                        // the field name and 4 the label text. Two rows for N1, REQPHONE with
                        // "Ext." and LOCATION with "Room", become one label row with lblExt "Ext."
                        // and lblLoc "Room".
                        const qsizetype count = settings.value(0).size();
                        for (qsizetype r = 0; r < count; ++r) {
                            label->Field(QStringLiteral("Majorloc")).SetValue(settings.value(0).value(r).toString());
                            // The names in kLabelColumns are in capitals and compared exactly, so
                            // "ReqPhone" has to become REQPHONE first. A field name that is not in
                            // the list sets no label.
                            const QString field = settings.value(1).value(r).toString().toUpper();
                            for (const auto& [name, column] : kLabelColumns)
                                if (field == QLatin1String(name)) {
                                    const QVariant text = settings.value(4).value(r);
                                    if (text.isNull())
                                        label->Field(QLatin1String(column)).SetNull();
                                    else
                                        label->Field(QLatin1String(column)).SetValue(text.toString());
                                }
                        }
                        label->UpdateRecord();
                    }
                }
                rows->MoveNext();
            }
            labels.close();
        }
        locations.close();
    } catch (const std::exception& e) {
        AddLogLine(ErrorText(e));
        FailureFlag = true;
    }
}

} // namespace tandrel::qrt
