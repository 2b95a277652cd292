#pragma once

// The handheld applications' tables as the desktop keeps them: every table
// is one file holding one table SFTABLE, whose fields are typed and sized as
// the schema below says. The schema is one table of rows (table, field,
// type, length); the templates that the build writes, the tables that the
// simulated handheld makes and the check of a file against its table all
// come from it.
//
// The technicians' application (creator QKM2) has 31 tables, whose names
// begin with TR; the service-request application (creator QRTV) has 11,
// whose names begin with QRT.

#include <QString>
#include <QStringList>
#include <vector>

namespace tandrel::tables {

// The types a field may have. Every value is handed over as text and
// converted by its field's type (TableStore.h).
enum class FieldType {
    Text,   // a text of at most `length` characters
    Long,   // a whole number of 32 bits
    Number, // a number (double precision)
    YesNo,  // a yes/no value: stored as -1 or 0
};

struct SchemaField {
    const char* table;
    const char* field;
    FieldType type;
    int length; // characters of a text; 0 for the other types
};

// Every row of the schema, table by table, each table's fields in their order.
const std::vector<SchemaField>& Schema();

// The table names, in the schema's order; the technicians' tables (the 31 the
// main program's sync window refreshes, in its order) come first.
QStringList SchemaTables();
QStringList TechnicianTables();
QStringList ServiceRequestTables();
bool IsServiceRequestTable(const QString& table);

// The fields of a table (name in any case), in their order; empty for a name
// the schema does not hold.
std::vector<SchemaField> TableFields(const QString& table);

// The declared type of a field as the table files spell it: TEXT(10),
// INTEGER, DOUBLE or YESNO.
QString DeclaredType(FieldType type, int length);

// A field's name as SQL quotes it: DESC, TYPE and VALUE are words of SQL.
QString QuotedName(const QString& name);

// The statement that makes SFTABLE with these fields: each typed and checked,
// so that no value of another type or length can be stored by anyone.
QString CreateTableStatement(const std::vector<SchemaField>& fields);

// The creator of the technicians' application and its version (1.0), as the
// main program's file names and package folder carry them.
inline constexpr const char* kTechnicianCreator = "QKM2";
inline constexpr const char* kServiceRequestCreator = "QRTV";
inline constexpr int kApplicationMajor = 1;
inline constexpr int kApplicationMinor = 0;

// The main program's desktop file name of a table: "E", the creator, the
// version's major and minor numbers each as two digits, "_", the table name
// without a ".MDB" ending (in any case), ".PDB". With QKM2 the work request
// table's file is EQKM20100_TRWORKRE.PDB; an empty creator gives
// E0100_TRWORKRE.PDB.
QString PalmTableFileName(const QString& creator, const QString& table);

// The desktop file name of Dockhand's and Reqferry's tables: the name and
// ".MDB" (TRBUILDI.MDB, QRTWORKR.MDB).
QString MdbTableFileName(const QString& table);

// The application package folder, under the package folder beside the
// program folder, that holds the main program's templates. Its name carries
// the creator QKM2 whatever the creator setting says.
inline constexpr const char* kPalmPackageFolder = "AppPkg/Palm (0100 - QKM2)";

} // namespace tandrel::tables
