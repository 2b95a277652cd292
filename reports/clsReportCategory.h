#pragma once

#include <QString>

namespace tandrel {

// A category of the report catalogue.
class clsReportCategory {
public:
    clsReportCategory() = default;

    quint8 CategoryID = 0;
    QString Description;
    QString LastUpdateDate;
    QString LastUpdateUser;
};

} // namespace tandrel
