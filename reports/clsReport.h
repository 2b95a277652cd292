#pragma once

#include <QByteArray>
#include <QString>

namespace tandrel {

// One row of the report catalogue: a report template with its file name,
// category, description and flags, and the date and length of the template
// file it was stored from.
//
// Every operation runs one statement on a connection of its own and closes
// it again. Load, LoadByFilename and Add pass the database's errors on to
// the caller; Save shows them through the statement wrapper and returns
// false; Transfer_Report and Delete return false. The writers send nothing
// and return false until the record has been loaded (or added), and after
// it has been deleted.
class clsReport {
public:
    clsReport() = default;

    int ID = 0;
    QString Filename;
    quint8 CategoryID = 0;
    QString Description;
    // The template as text, kept only by rows stored before templates were
    // kept as bytes.
    QString Template;
    // Full path of the file a new row's template is read from; not stored.
    QString OriginalLocation;
    QString LastUpdateDate;
    QString LastUpdateUser;
    quint8 CheckedOut = 0;
    // The template file's date and time when it was stored, always in the
    // form "03/15/2004 02:05:09 PM" (local time).
    QString EditDate;
    int Size = 0;
    bool System = false;
    // Offered on the service-request web site.
    bool ShowOnQRT = false;
    // Shown by the preview window; not stored.
    QString Title;
    // When set, Transfer_Report first reads the user's local copy of the
    // template into the template bytes.
    bool IsTransferFileToImage = false;

    // The row whose id is ID; its template bytes are not read.
    bool Load();
    // The row whose file name is Filename, with its template bytes.
    bool LoadByFilename();
    // A new row from the template file at OriginalLocation.
    bool Add();
    // Writes the fields back. A checked-out template whose local copy has
    // changed since it was stored goes with them: its bytes, date and size.
    bool Save();
    // Writes the fields and the template bytes back.
    bool Transfer_Report();
    bool Delete();

    // The template bytes (a copy), and their replacement.
    QByteArray Buffer() const { return buffer_; }
    void setBuffer(const QByteArray& bytes) { buffer_ = bytes; }

    // The call text items that Save and Delete send, in their order.
    QString ReportParams() const;

private:
    bool load(const QString& statement, const QString& source, bool withTemplate);

    QByteArray buffer_;
    bool loaded_ = false;
};

// A row whose template bytes are this many or fewer holds no template of
// its own: its template is the text form (rows from before the templates
// were kept as bytes), and such bytes are never written as a template.
constexpr int kLegacyTemplateBytes = 10;

// The call text value that carries a template's bytes to the catalogue: the
// bytes in hexadecimal after "\x", in apostrophes.
QString TemplateBytesLiteral(const QByteArray& bytes);

} // namespace tandrel
