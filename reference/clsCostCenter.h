#pragma once

#include "common/TextCollection.h"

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

    // The writes always show a database error, whatever the caller passes,
    // and take the row's new token with the login that made the write.
    // Save needs a loaded record; it sends the token as loaded, so a record
    // that was never found (no token) is refused by the database.
    bool Save(bool showError = true);
    // After an add the record counts as loaded, stored or not.
    bool Add(bool showError = true);
    // Deletes CostCenterID with the token loaded; only a delete that
    // succeeded leaves the record unloaded.
    bool Delete(bool showError = true);
    // Gives the loaded cost centre a new code; on success CostCenterID and
    // LastUpdateDate are the database's.
    bool ChangeCostCenterCode(const QString& newCode, bool showError = true);
    // The cost centre's work history between the dates (mm/dd/yyyy), one
    // text per row, its cells joined by TAB, at most gMaxRowCount rows when
    // that is above 0; empty when the statement failed.
    TextCollection GetCostCenterHistory(const QString& startDate, const QString& endDate, bool showError = true);

    bool isLoaded() const { return loaded_; }

    // The parameters of the update, as they are sent.
    QString CostCenterParams() const;

private:
    bool loaded_ = false;
};

} // namespace tandrel
