#pragma once

#include "common/TextCollection.h"
#include "equipment/clsAsheClass.h"

#include <QString>
#include <QVariant>

namespace tandrel {

// A class code (equipment type) with the defaults that new work on such
// equipment starts from, and the risk class it holds for its whole life.
// Class codes are shared by every site.
//
// Each operation runs one stored procedure and frees its statement before
// the risk class is looked up again. Database errors are always shown and
// logged, whatever the caller passes as bDisplayError (the history passes
// the caller's flag on).
class clsClassCode {
public:
    clsClassCode() = default;

    QString ClassCodeID;
    QString Description;
    // Hours: the reply's text after a load, a number after the screen has
    // read its field back. The writes send it as a number with two decimals
    // (1.5 as 1.50); one that is no number is not sent at all.
    QVariant LaborReq;
    QString OpInstructions;
    QString Active;
    QString workgroupid;
    // The held risk class. The writes send its code; every load and write
    // looks it up again by that code.
    clsAsheClass Ashe;
    QString LastUpdateDate;
    QString LastUpdateUser;
    bool SyncToPalm = false;
    QString UtilityCodeID;
    QString WorkClassID;
    QString PMPriority;

    // The class code's own risk class code, as last read or written.
    QString AsheClass() const { return asheClass_; }
    // Stores the fields as a new class code and takes its token. The record
    // is loaded afterwards, even when the database refused.
    bool Add(bool bDisplayError = true);
    // Writes every field back with the token read and takes the new one. A
    // record never loaded or added sends nothing and shows nothing.
    bool Save(bool bDisplayError = true);
    // Deletes ClassCodeID read with the token held; the database refuses one
    // that equipment or PM instructions still use. The record is no longer
    // loaded afterwards, even when the database refused.
    bool Delete(bool bDisplayError = true);
    // Reads the class codes that ClassCodeID, Description and Active select
    // (blank ones select every class code); when several come back the last
    // one wins, with none the fields stay as they were. True when the
    // statement ran and every row could be read, and the record is then
    // loaded; whether a row came back is Found(). A row whose handheld flag
    // cannot be read ends the load at that column, without a message, with
    // the loaded flag as it was.
    bool Load(bool bDisplayError = true);

    // The class code's lists, each row its columns joined by TABs, keyed by
    // the row's id, until the row limit (none when it is 0 or less); a list
    // whose statement failed is empty. Notes: id, creation date, author,
    // text, token. Problems: id, text, token. Solutions of one category: id,
    // text, token. Solution categories: id, class code, text, token.
    TextCollection getNotes(bool bDisplayError = true);
    TextCollection getProblems(bool bDisplayError = true);
    TextCollection getSolutions(short SolutionCategoryid, bool bDisplayError = true);
    TextCollection getSolutionCategory(bool bDisplayError = true);
    // The work committed on the current site's items of the class code
    // between two dates ("mm/dd/yyyy", both included), newest first: history
    // id, completion date, equipment id, work order and solution; no keys.
    TextCollection GetClassCodeHistory(const QString& sStartDate, const QString& sEndDate, bool bDisplayError = true);

    bool isLoaded() const { return loaded_; }
    // Whether the last Load read a class code, or the last Add stored one;
    // false again once it is deleted.
    bool Found() const { return found_; }

private:
    // Looks the held risk class up by its code alone, taking only that
    // class's row (a code holding "%" or "_" reads as a pattern). A blank
    // code looks nothing up: the lookup would take the last class there is,
    // and the next save would give it to the class code. A class not found
    // keeps its code alone.
    void LoadAsheClass();

    bool loaded_ = false;
    bool found_ = false;
    QString asheClass_;
};

} // namespace tandrel
