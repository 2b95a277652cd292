#pragma once

#include <QString>

namespace tandrel {

// One row of the report catalogue: a report template with its file name,
// category, description and flags, and the date and length of the template
// file it was stored from.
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
    QString EditDate;
    int Size = 0;
    bool System = false;
    // Offered on the service-request web site.
    bool ShowOnQRT = false;
    // Shown by the preview window; not stored.
    QString Title;
    bool IsTransferFileToImage = false;
};

} // namespace tandrel
