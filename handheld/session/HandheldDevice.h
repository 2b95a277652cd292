#pragma once

// The simulated handheld: a folder that holds what a technician's (or a
// requester's) handheld holds.
//
//   device.ini          [Device] User, UserFolder, Serial: the HotSync user,
//                       the name of the user's folder in a sync folder, the
//                       serial number; [Applications] per creator its
//                       version
//   <creator>/T.PDB     each table of the application, in the desktop
//                       tables' format (one SFTABLE, typed fields)
//   <creator>/programs/ the application's installed program and other files
//   signatures/         the signature files of the work records
//   idcounter           the ids given so far: every record entered gets the
//                       next, at most four characters (the size of the
//                       handheld's id fields), never one given before
//   staging/            what a HotSync under way has sent, taken into the
//                       tables only once the HotSync has ended whole
//
// The application's configuration row (TRCONFIG, QRTCONFI) always reports
// the handheld's serial number and (TRCONFIG) the application's version.
// One command at a time has a handheld: the object holds its lock.

#include <memory>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QLockFile;

namespace tandrel::session {

// The applications a handheld may hold.
QStringList KnownApplications();

// What a person enters on a handheld: a piece of completed work (TREVENT),
// a part used (TRUPARTS), both of the technicians' application, or a service
// request (QRTWORKR) of the requesters'.
enum class RecordKind { Work, Part, Request };

// The table a desktop or installed file stands for: its name without the
// creator prefix ("E", the creator, four digits and "_", "$" or "#") and
// without its ending, as the application's schema spells it; empty when the
// application has no such table.
QString TableOfFile(const QString& path, const QString& creator);

class HandheldDevice {
public:
    // Makes a handheld in a folder that does not exist or is empty, with one
    // application; or gives a handheld that lacks it another application (a
    // user or serial given must then be the handheld's own). The
    // application's tables are made empty from the schema, as its templates
    // are, with the configuration row of the serial number, the version and
    // the site (which may be empty). Errors name what was refused; a
    // handheld is made whole or not at all.
    static void Create(const QString& folder, const QString& user, const QString& serial, const QString& creator,
                       const QString& version, const QString& majorLoc = {});

    // Opens the handheld of a folder: kErrNotADevice when the folder holds
    // none, kErrDeviceInUse while another command has it. What an earlier
    // HotSync sent is taken now when that HotSync ended whole and its
    // program stopped before it was taken, and dropped when it did not end.
    explicit HandheldDevice(const QString& folder);
    ~HandheldDevice();
    HandheldDevice(const HandheldDevice&) = delete;
    HandheldDevice& operator=(const HandheldDevice&) = delete;

    const QString& Folder() const { return folder_; }
    const QString& User() const { return user_; }
    const QString& UserFolder() const { return userFolder_; }
    const QString& Serial() const { return serial_; }
    QStringList Applications() const;
    bool HasApplication(const QString& creator) const;
    QString Version(const QString& creator) const;

    QString TablePath(const QString& creator, const QString& table) const;
    QString ProgramsFolder(const QString& creator) const;
    QString SignatureFolder() const;
    QStringList SignatureFiles() const; // full paths
    // Copies every signature file into a folder (made when missing), as a
    // HotSync puts them into the user's inkView folder; their names.
    QStringList CopySignatures(const QString& folder) const;
    qint64 IdsGiven() const;

    // Enters one record as a person types it: the fields by their names in
    // any case with the texts typed (converted by each field's type), and
    // the next id; a work record may carry a signature file, copied onto the
    // handheld and named in its CUSTSIG field. The new id. A field the table
    // lacks, the id or signature field, a value the field refuses or a
    // signature that is no file change nothing.
    QString Enter(RecordKind kind, const std::vector<std::pair<QString, QString>>& fields,
                  const QString& signatureFile = {});

    // The rows of a table of any of the handheld's applications, one line
    // each, its fields with a value as FIELD=VALUE joined by TABs.
    QStringList Rows(const QString& table) const;
    // What the handheld holds: its user, serial, applications with their
    // versions, tables with their row counts, programs and signatures.
    QStringList Summary() const;

    // A HotSync's transfers to the handheld, staged beside its tables. Each
    // gives what it staged, in words; errors name what was refused.
    QString StageTable(const QString& creator, const QString& table, const QString& source);
    QString StageInstall(const QString& creator, const QString& source);
    // The HotSync ended whole: everything staged is taken, in the order
    // sent, and the configuration rows are stamped again. Written down
    // first, so that a program stopped in the middle takes the rest when the
    // handheld is opened next.
    void ApplyStaged();
    // The HotSync did not end whole: the handheld stays as it was.
    void DropStaged();
    int StagedCount() const { return static_cast<int>(staged_.size()); }

private:
    struct Staged {
        QString kind; // "table", "file" or "version"
        QString creator;
        QString name; // the table, the file's name or the version
        QString file; // the staged file in staging/, for tables and files
    };

    void readSettings();
    void writeSettings() const;
    void recoverStaging();
    void apply(const std::vector<Staged>& staged);
    void stampConfiguration(const QString& creator) const;
    QString stagingFile();
    QString takeId();

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QString user_;
    QString userFolder_;
    QString serial_;
    std::vector<std::pair<QString, QString>> versions_; // creator, version
    std::vector<Staged> staged_;
    int stagedFiles_ = 0;
};

} // namespace tandrel::session
