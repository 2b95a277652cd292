#pragma once

// How the records of the simple code lists (cost centre groups, utility
// codes, work classes, departments, work groups) run their statements: each
// class is a table of call texts, spelled as the program has always sent
// them, with a few rules of its own; one implementation runs them all.

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace tandrel {
class clsCostCenterGroup;
class clsDepartment;
class clsEmployee;
class clsUtilityCode;
class clsWorkClass;
class clsWorkGroup;
class clsWorkType;
} // namespace tandrel

namespace tandrel::codelist {

// The fields a code list record may have; a class maps each it has to one of
// its public members.
enum class Field { Code, Description, Active, Printer, Token, User, Department };
constexpr int kFieldCount = 7;

// One parameter: its text as spelled ("@costcentergroup =", "@departmentid = ")
// and the field whose literal follows it.
struct Param {
    QString text;
    Field field;
};

// A statement: its lead-in ("exec retDepartment ") and its parameters.
struct Call {
    QString leadIn;
    QList<Param> params;
};

struct Calls {
    QString source; // the class, for a reply that cannot be read
    Call load, add, save, remove;
    // The fields that a load's result columns 1, 2, ... go into.
    QList<Field> loadColumns;
};

struct Rules {
    // Database errors are shown whatever the caller asks.
    bool alwaysShowErrors = true;
    // Load answers true even when its statement failed.
    bool loadAlwaysTrue = false;
    bool saveNeedsLoaded = true;
    bool deleteNeedsLoaded = false;
    // Add and Save take the session's login as the last writer with each
    // row of their reply.
    bool writesTakeLogin = true;
};

// The members of one record object, by field; null where it has none.
using Fields = std::array<QString*, kFieldCount>;

// The members of each class by field.
Fields FieldsOf(clsCostCenterGroup& record);
Fields FieldsOf(clsUtilityCode& record);
Fields FieldsOf(clsWorkClass& record);
Fields FieldsOf(clsDepartment& record);
Fields FieldsOf(clsWorkGroup& record);
// Work types and employees keep their own statements; these give the fields
// their windows share with the code lists (an employee has no description).
Fields FieldsOf(clsWorkType& record);
Fields FieldsOf(clsEmployee& record);

// Runs one statement and hands each row of its reply to take (the cells are
// the current result row's); the statement is freed before it returns. True
// when it ran and every row was read.
bool Run(const QString& text, bool showErrors, const std::function<void()>& take);

// The statement text of a call for the record's fields.
QString CallText(const Call& call, const Fields& fields);

// The four operations. The loaded flag is set by a load that ran and an add
// that succeeded, cleared by a delete that succeeded, and nothing else.
bool Load(const Calls& calls, const Rules& rules, const Fields& fields, bool& loaded, bool showErrors);
bool Add(const Calls& calls, const Rules& rules, const Fields& fields, bool& loaded, bool showErrors);
bool Save(const Calls& calls, const Rules& rules, const Fields& fields, bool& loaded, bool showErrors);
bool Delete(const Calls& calls, const Rules& rules, const Fields& fields, bool& loaded, bool showErrors);

} // namespace tandrel::codelist
