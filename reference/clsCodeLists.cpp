// The operations of the simple code list records, each class a table of its
// call texts (spelled exactly as the program sends them: blanks, letter case
// and the group update's "@costcentergroup =" included) and its rules.

#include "clsCostCenterGroup.h"
#include "clsDepartment.h"
#include "clsEmployee.h"
#include "clsUtilityCode.h"
#include "clsWorkClass.h"
#include "clsWorkGroup.h"
#include "clsWorkType.h"

#include "CodeListRecord.h"

namespace tandrel {

using codelist::Call;
using codelist::Calls;
using codelist::Field;
using codelist::Fields;
using codelist::Rules;

namespace {

constexpr Field kCode = Field::Code;
constexpr Field kDesc = Field::Description;
constexpr Field kActive = Field::Active;
constexpr Field kPrinter = Field::Printer;
// The token is the record's LastUpdateDate, as the FieldsOf functions map it: read by a load,
// replaced by a write's reply and sent back as "@lastupdatedate".
constexpr Field kToken = Field::Token;
constexpr Field kUser = Field::User;
constexpr Field kDept = Field::Department;

// The load, add, save and delete texts of a code list whose four calls all
// name the code, the description and the status the same way.
Calls simpleCalls(const QString& source, const QString& load, const QString& add, const QString& save,
                  const QString& remove, const QString& codeParam) {
    // The entries follow the order of Calls: source, load, add, save, remove, load columns. An add
    // sends no token since a new row has none yet. With "@workclassid =" as codeParam, the delete
    // reads "exec delworkclass @workclassid =", the code's literal, ", @lastupdatedate =" and the
    // token's literal.
    return {
        source,
        {load, {{codeParam, kCode}, {"@description =", kDesc}, {"@active =", kActive}}},
        {add, {{codeParam, kCode}, {"@description =", kDesc}, {"@active =", kActive}}},
        {save, {{codeParam, kCode}, {"@description =", kDesc}, {"@active =", kActive}, {"@lastupdatedate =", kToken}}},
        {remove, {{codeParam, kCode}, {"@lastupdatedate =", kToken}}},
        {kCode, kDesc, kActive, kToken, kUser}};
}

// Written out instead of using simpleCalls because the code's parameter has three spellings here:
// "@CostCenterGroupID" in the load, "@costcentergroupid" in the add and the delete,
// "@costcentergroup" in the update.
const Calls& groupCalls() {
    // Built once on the first call and kept for the rest of the run, so the returned reference
    // stays valid.
    static const Calls calls{
        "clsCostCenterGroup",
        {"exec retCostCenterGroup ",
         {{"@CostCenterGroupID =", kCode}, {"@description =", kDesc}, {"@active =", kActive}}},
        {"exec addcostcentergroup ",
         {{"@costcentergroupid =", kCode}, {"@description =", kDesc}, {"@active =", kActive}}},
        {"exec updcostcentergroup ",
         {{"@costcentergroup =", kCode},
          {"@description =", kDesc},
          {"@active =", kActive},
          {"@lastupdatedate =", kToken}}},
        {"exec delcostcentergroup ", {{"@costcentergroupid =", kCode}, {"@lastupdatedate =", kToken}}},
        {kCode, kDesc, kActive, kToken, kUser}};
    return calls;
}
// The flags are given by position in the order of Rules; all are bool, so reordering that struct
// would change their meaning without a compile error. Here the caller's showErrors counts, Load
// answers true even after a failure, and neither Save nor Delete needs a loaded record. A write
// leaves LastUpdateUser as it was.
const Rules kGroupRules{false, true, false, false, false};

const Calls& utilityCalls() {
    static const Calls calls = simpleCalls("clsUtilityCode", "exec retUtilitycode ", "exec addUtilitycode ",
                                           "exec updutilitycode ", "exec delUtilitycode ", "@utilitycodeid =");
    return calls;
}
// The same values as the defaults of Rules: Save needs a loaded record, Delete does not.
const Rules kUtilityRules{true, false, true, false, true};

const Calls& workClassCalls() {
    static const Calls calls = simpleCalls("clsWorkClass", "exec retworkclass ", "exec addworkclass ",
                                           "exec updworkclass ", "exec delworkclass ", "@workclassid =");
    return calls;
}
// Here Delete also needs a loaded record and otherwise returns false without sending anything.
const Rules kWorkClassRules{true, false, true, true, true};

// These texts carry a blank after the equals sign, and CallText adds none of its own. The printer
// is reply column 4, which moves the token to column 5 and the user to column 6. The update's
// "@lastupdateuser" is the user held from before the write, because the text is built before the
// reply is taken.
const Calls& departmentCalls() {
    static const Calls calls{
        "clsDepartment",
        {"exec retDepartment ", {{"@departmentid = ", kCode}, {"@description = ", kDesc}, {"@active = ", kActive}}},
        {"exec addDepartment ",
         {{"@departmentid = ", kCode},
          {"@description = ", kDesc},
          {"@active = ", kActive},
          {"@printername = ", kPrinter}}},
        {"exec updDepartment ",
         {{"@departmentid = ", kCode},
          {"@description = ", kDesc},
          {"@active = ", kActive},
          {"@printername = ", kPrinter},
          {"@lastupdatedate = ", kToken},
          {"@lastupdateuser = ", kUser}}},
        {"exec delDepartment ", {{"@departmentid = ", kCode}, {"@lastupdatedate = ", kToken}}},
        {kCode, kDesc, kActive, kPrinter, kToken, kUser}};
    return calls;
}
// Save is refused for a record that is not loaded; Delete is sent regardless.
const Rules kDepartmentRules{true, false, true, false, true};

// The department goes out with the add and the update only, and comes back as column 6, after the
// token and the user. The load columns therefore keep the first five places of the simple lists.
const Calls& workGroupCalls() {
    static const Calls calls{
        "clsWorkGroup",
        {"exec retWorkGroup ", {{"@WorkGroupid =", kCode}, {"@description =", kDesc}, {"@active =", kActive}}},
        {"exec addWorkGroup ",
         {{"@WorkGroupid =", kCode}, {"@description =", kDesc}, {"@active =", kActive}, {"@departmentid =", kDept}}},
        {"exec updWorkGroup ",
         {{"@WorkGroupid =", kCode},
          {"@description =", kDesc},
          {"@active =", kActive},
          {"@lastupdatedate =", kToken},
          {"@departmentid =", kDept}}},
        {"exec delWorkGroup ", {{"@WorkGroupid =", kCode}, {"@lastupdatedate =", kToken}}},
        {kCode, kDesc, kActive, kToken, kUser, kDept}};
    return calls;
}
// As for work classes, both Save and Delete need a loaded record.
const Rules kWorkGroupRules{true, false, true, true, true};

} // namespace

namespace codelist {

// The order is that of Field: code, description, status, printer, token, user, department. The
// pointers lead into the record itself, so the array must not be kept longer than the record.
Fields FieldsOf(clsCostCenterGroup& r) {
    return {&r.Code, &r.Description, &r.Active, nullptr, &r.LastUpdateDate, &r.LastUpdateUser, nullptr};
}
Fields FieldsOf(clsUtilityCode& r) {
    return {&r.UtilityCodeID, &r.Description, &r.Active, nullptr, &r.LastUpdateDate, &r.LastUpdateUser, nullptr};
}
Fields FieldsOf(clsWorkClass& r) {
    return {&r.WorkClassID, &r.Description, &r.Active, nullptr, &r.LastUpdateDate, &r.LastUpdateUser, nullptr};
}
// DepartmentID is this record's own code and so takes the first place; the department place at the
// end stays null.
Fields FieldsOf(clsDepartment& r) {
    return {&r.DepartmentID, &r.Description, &r.Active, &r.PrinterName, &r.LastUpdateDate, &r.LastUpdateUser, nullptr};
}
// Here DepartmentID is the department the group belongs to and takes the last place, while
// workgroupid is the code.
Fields FieldsOf(clsWorkGroup& r) {
    return {&r.workgroupid, &r.Description, &r.Active, nullptr, &r.LastUpdateDate, &r.LastUpdateUser, &r.DepartmentID};
}
Fields FieldsOf(clsWorkType& r) {
    return {&r.Code, &r.desc, &r.Active, nullptr, &r.LastUpdateDate, &r.LastUpdateUser, nullptr};
}
// With a null description, CallText would send an empty string's literal. A load column must not
// name that field, since Load writes through the pointer unchecked.
Fields FieldsOf(clsEmployee& r) {
    return {&r.EmployeeID, nullptr, &r.Active, nullptr, &r.LastUpdateDate, &r.LastUpdateUser, nullptr};
}

} // namespace codelist

// Defines the four operations of one class. The type of *this selects the FieldsOf overload, and
// loaded_ is passed by reference so that the shared functions can set and clear it. A class used
// here needs a loaded_ member and the four declarations with a bool parameter.
#define TANDREL_CODE_LIST_OPERATIONS(Class, calls, rules)                                                              \
    bool Class::Load(bool showErrors) {                                                                                \
        return codelist::Load(calls(), rules, codelist::FieldsOf(*this), loaded_, showErrors);                         \
    }                                                                                                                  \
    bool Class::Add(bool showErrors) {                                                                                 \
        return codelist::Add(calls(), rules, codelist::FieldsOf(*this), loaded_, showErrors);                          \
    }                                                                                                                  \
    bool Class::Save(bool showErrors) {                                                                                \
        return codelist::Save(calls(), rules, codelist::FieldsOf(*this), loaded_, showErrors);                         \
    }                                                                                                                  \
    bool Class::Delete(bool showErrors) {                                                                              \
        return codelist::Delete(calls(), rules, codelist::FieldsOf(*this), loaded_, showErrors);                       \
    }

// Each line ties a class to its table and rules. A wrong pairing would still compile, since the
// tables share one type and so do the rules.
TANDREL_CODE_LIST_OPERATIONS(clsCostCenterGroup, groupCalls, kGroupRules)
TANDREL_CODE_LIST_OPERATIONS(clsUtilityCode, utilityCalls, kUtilityRules)
TANDREL_CODE_LIST_OPERATIONS(clsWorkClass, workClassCalls, kWorkClassRules)
TANDREL_CODE_LIST_OPERATIONS(clsDepartment, departmentCalls, kDepartmentRules)
TANDREL_CODE_LIST_OPERATIONS(clsWorkGroup, workGroupCalls, kWorkGroupRules)

#undef TANDREL_CODE_LIST_OPERATIONS

} // namespace tandrel
