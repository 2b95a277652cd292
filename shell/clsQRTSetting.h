#pragma once

#include <QString>

namespace tandrel {

// The service-request settings of one field of the current site: shown,
// required, and the site's own label.
class clsQRTSetting {
public:
    clsQRTSetting() = default;

    QString MajorlocID;
    QString FieldName;
    bool Visible = false;
    bool Required = false;
    QString UserLabel;
    bool Editable = false;
    QString GeneralLabel;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Database errors are always shown. Both use the current site.
    bool Load(bool showErrors = true);
    bool Save(bool showErrors = true);  // only a loaded (or read) setting
    // Marks a row read by a list as loaded, with the token read with it.
    void setRead(const QString& lastUpdateDate);

private:
    bool loaded_ = false;
};

} // namespace tandrel
