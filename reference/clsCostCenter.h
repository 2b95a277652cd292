#pragma once

#include <QString>

namespace tandrel {

// A cost centre of the current site, which work orders, equipment and rooms
// are charged to.
class clsCostCenter {
public:
    clsCostCenter() = default;

    QString CostCenterID;
    QString CostCenterGroupID;
    QString Description;
    QString contact1;
    QString email1;
    QString contact2;
    QString email2;
    QString Entity;
    QString Active;
    QString AssignTo; // the code of an employee of the same site
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Reads the cost centre of CostCenterID at the current site; Description
    // and Active narrow the search, so a load by code blanks them first.
    // When several rows come back the last one wins; with none the fields
    // stay as they were. True when the statement ran (the record is then
    // loaded), false when it failed: a failure must not pass for a search
    // that found nothing.
    bool Load(bool showError = true);

    bool isLoaded() const { return loaded_; }

private:
    bool loaded_ = false;
};

} // namespace tandrel
