#pragma once

#include "parts/modPartRecords.h"

#include <optional>
#include <QString>

namespace tandrel {

// One receipt at the current site: packing-slip lines that arrived from the
// sites that shipped them. Receipts are only added and read back; the
// database adds what arrived to the site's stock, never more than a slip
// still holds, and allocates it to the site's open orders on the shipper.
// The receipt screen sends the ticked slip lines as a detail list text
// (modDetailList.h, receipt layout) and reads the receipt's lines and
// allocations back as tables. Database errors are shown whatever a caller
// passes, except by Add, which shows them when asked.
class clsPartReceive {
public:
    clsPartReceive() = default;

    // 0 for a receipt not yet stored.
    int PartReceiveID = 0;
    // Read only: the database dates the receipt and names who booked it.
    QString ReceivingLocationID;
    QString ReceiveDate;
    QString LastUpdateDate;
    QString LastUpdateUser;

    // The lines as last loaded, [column][row]: packing slip number, shipping
    // site, part number, description, quantity shipped and quantity received
    // in columns 0 to 5, further columns of the reader empty. None when no
    // line was loaded.
    std::optional<LinesTable> ReceiveDetails() const { return lines_; }
    // What the receipt allocated to order lines as last loaded, every column
    // of the reader: order number, part number, description, quantity
    // ordered, received in all, received by this receipt, status, ... None
    // when nothing was loaded.
    std::optional<LinesTable> PartOrderReceiveDetails() const { return allocations_; }
    // The detail list text that Add sends.
    void ReceiveDetailsString(const QString& vValue) { details_ = vValue; }

    // Receives the slip lines of the detail list text at the current site
    // and takes the receipt's number and token. True only when the number
    // came back; a reply that came back in part is warned of, and with its
    // number the receipt is read again (lines and allocations too).
    bool Add(bool showErrors = true);
    // Reads the receipt PartReceiveID names, with its lines and its
    // allocations as asked. True when the statement ran and its rows were
    // read; a number the database does not know leaves every field as it
    // was, so whether the receipt exists is Found().
    bool Load(bool sLoadReceiveDetails = true, bool sLoadPartOrderReceiveDetails = true);
    // Replace their table by the receipt's lines or allocations. False when
    // the statement did not run or a row could not be read (a lines reader
    // of fewer than six columns among them); no table then.
    bool LoadPartReceiveDetails();
    bool LoadPartOrderReceiveDetails();

    // Whether the last Load read the receipt, or the last Add stored it
    // under a number that came back.
    bool Found() const { return found_; }
    // Whether the last Add ran and the database replied, read or not: the
    // receipt is then stored, though Add may have answered false because its
    // number could not be read.
    bool AddReplied() const { return addReplied_; }

private:
    std::optional<LinesTable> lines_;
    std::optional<LinesTable> allocations_;
    QString details_;
    bool found_ = false;
    bool addReplied_ = false;
};

} // namespace tandrel
