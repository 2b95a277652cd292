#pragma once

#include "parts/modPartRecords.h"

#include <optional>
#include <QString>

namespace tandrel {

// One packing slip: parts the current site (the shipper) sends to another
// site, with its lines. Slips are only added and read back; the database
// takes each line off the shipper's stock, books it against the ship-to's
// open orders on the shipper and keeps every status. The shipment screen
// sends the lines as a detail list text (modDetailList.h, shipment layout)
// and reads them back as a table. Database errors are shown whatever a
// caller passes, except by Add, which shows them when asked.
class clsPartShip {
public:
    clsPartShip() = default;

    // 0 for a slip not yet stored.
    int PartShipID = 0;
    // the ship-to site
    QString OrderLocationID;
    // Read only: the database dates the slip and names who sent it.
    QString ShippedDate;
    QString LastUpdateDate;
    QString LastUpdateUser;
    QString ShipMethod;
    QString TrackingNo;

    // The lines as last loaded, [column][row]: part number, description,
    // quantity on hand, quantity shipped and status in columns 0 to 4,
    // further columns of the reader empty. None when no line was loaded.
    std::optional<LinesTable> ShipDetails() const { return lines_; }
    // The detail list text that Add sends.
    void ShipDetailsString(const QString& vValue) { details_ = vValue; }

    // Sends the slip from the current site to OrderLocationID with the lines
    // of the detail list text, and takes its number and token. True only
    // when the number came back; a reply that came back in part is warned
    // of, and with its number the slip is read again (lines too).
    bool Add(bool showErrors = true);
    // Reads the slip PartShipID names, and its lines with
    // sLoadShipDetails. True when the statement ran and its rows were read;
    // a number the database does not know leaves every field as it was, so
    // whether the slip exists is Found().
    bool Load(bool sLoadShipDetails = true);
    // Replaces the lines table by the lines of the slip PartShipID names.
    // False when the statement did not run or a row could not be read (a
    // reader of fewer than five columns among them); no table then.
    bool LoadShipDetails();

    // Whether the last Load read the slip, or the last Add stored it under a
    // number that came back.
    bool Found() const { return found_; }
    // Whether the last Add ran and the database replied, read or not: the
    // slip is then stored, though Add may have answered false because its
    // number could not be read, and must not be sent again.
    bool AddReplied() const { return addReplied_; }

private:
    std::optional<LinesTable> lines_;
    QString details_;
    bool found_ = false;
    bool addReplied_ = false;
};

} // namespace tandrel
