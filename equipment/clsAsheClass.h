#pragma once

#include "equipment/clsAsheGroup.h"

#include <QString>
#include <memory>

namespace tandrel {

// A risk class: five ratings of an equipment type and the score the database
// computes from them, within a risk group. The class owns its group, which
// every load and write of the class looks up again by its code; a deleted
// class holds none until it is loaded again. Risk classes are shared by
// every site.
//
// Each operation runs one stored procedure and frees its statement before
// the group is looked up. Database errors are always shown and logged,
// whatever the caller passes as bDisplayError.
class clsAsheClass {
public:
    clsAsheClass() = default;

    QString AsheClass;
    std::unique_ptr<clsAsheGroup> AsheGroup = std::make_unique<clsAsheGroup>();
    short Risk_EQP = 0;
    short Risk_APP = 0;
    short Risk_MR = 0;
    short Risk_FAIL = 0;
    short Risk_USE = 0;
    // As the database computed it; never computed here.
    short Risk_Score = 0;
    QString Description;
    QString Active;
    // The change token of Save and Delete, as the database gave it.
    QString LastUpdateDate;
    QString LastUpdateUser;

    // Reads the classes that AsheClass, Description, the group's code and
    // Active select (a blank one selects every class): a caller that wants
    // one class by its code blanks the others. When several come back the
    // last one wins, with none the fields stay as they were. True when the
    // statement ran and its rows could be read, rows or no rows, and the
    // record is then loaded; whether a row came back is Found(). A rating or
    // score that is no 16-bit whole number fails the load with a message and
    // leaves the fields as they were.
    bool Load(bool bDisplayError = true);
    // Stores a new class and takes its token and score; the record is then
    // loaded.
    bool Add(bool bDisplayError = true);
    // Deletes the class with the token held, loaded or not; the database
    // refuses one that class codes still use. Once deleted the record is no
    // longer loaded and holds no group.
    bool Delete(bool bDisplayError = true);
    // Writes every field with the token read and takes the new token and
    // score. A record not loaded sends nothing and shows nothing.
    bool Save(bool bDisplayError = true);

    bool isLoaded() const { return state_.loaded; }
    // Whether the last Load read a class, or the last Add stored one; false
    // again once the class is deleted.
    bool Found() const { return state_.found; }

private:
    friend class clsClassCode;

    // Load, taking only the row of AsheClass itself: a code holding "%" or
    // "_" reads as a pattern, and another class's row must not take its
    // place.
    bool load(bool showErrors, bool ofTheCodeAlone);
    // The code of the held group, blank when there is none.
    QString groupCode() const;
    // Looks the held group up by its code alone. A blank code looks nothing
    // up: the lookup would take the last group there is, and the class's
    // next save would give it that group. A group not found keeps its code
    // alone.
    void LoadAsheGroup();

    RecordState state_;
};

} // namespace tandrel
