#pragma once

#include "parts/modPartRecords.h"

#include <optional>
#include <QString>

namespace tandrel {

// One part order that the current site places on a site that keeps stock
// (its order location), with its lines. The database keeps what was shipped
// and received on them and every status; the order screen sends the lines
// as a detail list text (modDetailList.h, order layout) and reads them back
// as a table. Database errors are shown whatever a caller passes, except by
// Add and Save, which show them when asked.
class clsPartOrder {
public:
    clsPartOrder() = default;

    // 0 for an order not yet stored.
    int PartOrderID = 0;
    // the ordering site
    QString MajorlocID;
    // the site the parts are ordered from
    QString OrderLocationID;
    // Read only: the database dates the order and names who placed it, and
    // derives its status.
    QString OrderDate;
    // mm/dd/yyyy
    QString EstimatedDate;
    int OrderByID = 0;
    QString OverallStatus;
    QString PONumber;
    QString LastUpdateDate;
    QString LastUpdateUser;
    // "Overnight", "2nd Day" or "Ground"
    QString ShipPriority;
    QString Comments;

    // The lines as last loaded, [column][row]: order number, part number,
    // description, work order, quantities ordered, shipped, back-ordered and
    // received, last receive date and status in columns 0 to 9, further
    // columns of the reader empty. None when no line was loaded.
    std::optional<LinesTable> OrderDetails() const { return lines_; }
    // The detail list text that Add and Save send.
    void OrderDetailsString(const QString& vValue) { details_ = vValue; }
    // The name of who placed the order and the status's description, as the
    // last Load read them.
    QString OrderByName() const { return orderByName_; }
    QString OverallStatusDesc() const { return overallStatusDesc_; }

    // Places the order of the current site on OrderLocationID with the lines
    // of the detail list text, and takes its number and token. True only
    // when the number came back; a reply that came back in part is warned
    // of, and with its number the order is read again (lines too). The
    // record counts as stored afterwards, whatever the outcome.
    bool Add(bool showErrors = true);
    // Writes the header and the lines of the stored order (at its own site)
    // and takes the new token. A record neither loaded nor added sends
    // nothing and answers false.
    bool Save(bool showErrors = true);
    // Deletes the order with the token read; the database refuses one that
    // anything was shipped or received against. The order is no longer
    // stored nor found afterwards, once the statement ran.
    bool Delete(bool showErrors = true);
    // Reads the order PartOrderID names, and its lines with loadLines. True
    // when the statement ran and its rows were read; a number the database
    // does not know leaves every field as it was, so whether the order
    // exists is Found(). A row that cannot be read ends the load at that
    // column with false.
    bool Load(bool loadLines = true);
    // Replaces the lines table by the lines of the order PartOrderID names.
    // False when the statement did not run or a row could not be read (a
    // reader of fewer than ten columns among them); no table then.
    bool LoadPartOrderDetails();

    bool isStored() const { return stored_; }
    // Whether the last Load read the order, or the last Add stored it under
    // a number that came back; false again once it is deleted.
    bool Found() const { return found_; }
    // Whether the last Add ran and the database replied, read or not: the
    // order is then stored, though Add may have answered false because its
    // number could not be read.
    bool AddReplied() const { return addReplied_; }

private:
    std::optional<LinesTable> lines_;
    QString details_;
    QString orderByName_;
    QString overallStatusDesc_;
    bool stored_ = false;
    bool found_ = false;
    bool addReplied_ = false;
};

// One line of a part order as a record. No screen fills one: the order
// screen works on the lines table and the detail list text.
struct clsPartOrderDetail {
    int PartOrderID = 0;
    QString PartNo;
    QString MajorlocID;
    QString WorkReqNo;
    int OrderQty = 0;
    int ReceiveQty = 0;
    QString LastReceiveDate;
    QString LastVendorID;
    QString Status;
    QString LastUpdateDate;
    QString LastUpdateUser;
    QString PartDescription;
    QString VendorName;
    QString StatusDescription;
};

} // namespace tandrel
