#include "TableSchema.h"

namespace tandrel::tables {

namespace {

using T = FieldType;

// Codes travel back to the database in the handheld's work records, whose
// parameters take 10 characters; descriptions take the most a handheld text
// field holds. The ids of problems, solutions and their categories are the
// database's numbers.
constexpr int kCode = 10;
constexpr int kDesc = 255;
constexpr int kName = 50;

// clang-format off
const std::vector<SchemaField> kSchema = {
    // The technicians' application, in the order the main program refreshes its tables.
    {"TRBUILDI", "BUILDINGID", T::Text, kCode},
    {"TRBUILDI", "DESC", T::Text, kDesc},

    {"TRCCPROB", "ID", T::Long, 0},
    {"TRCCPROB", "CLASSCODE", T::Text, kCode},
    {"TRCCPROB", "DESC", T::Text, kDesc},

    {"TRCCSOL", "CCSOLID", T::Long, 0},
    {"TRCCSOL", "CLASSCODE", T::Text, kCode},
    {"TRCCSOL", "DESC", T::Text, kDesc},
    {"TRCCSOL", "CCSOLCATID", T::Long, 0},

    {"TRCCSCATEG", "CCSOLCATID", T::Long, 0},
    {"TRCCSCATEG", "CLASSCODE", T::Text, kCode},
    {"TRCCSCATEG", "DESC", T::Text, kDesc},

    // The handheld's own configuration, which comes up at every sync.
    {"TRCONFIG", "SERIAL", T::Text, 25},
    {"TRCONFIG", "VERSION", T::Text, 20},
    {"TRCONFIG", "MAJORLOC", T::Text, kCode},
    {"TRCONFIG", "BARCODE", T::YesNo, 0},

    // The handheld's scratch copy of a work request being entered; the
    // desktop only refreshes it from its template.
    {"TRCOPY", "ID", T::Text, 4},
    {"TRCOPY", "WORKREQNO", T::Text, kCode},
    {"TRCOPY", "EQUIPMENT", T::Text, kCode},
    {"TRCOPY", "PROBLEM", T::Text, kDesc},

    {"TRCOSTCE", "COSTCENTER", T::Text, kCode},
    {"TRCOSTCE", "DESC", T::Text, kDesc},

    // PASSWORD holds the one-way check value of the handheld password.
    {"TREMPLOY", "EMPNO", T::Text, kCode},
    {"TREMPLOY", "NAME", T::Text, 60},
    {"TREMPLOY", "MAJORLOC", T::Text, kCode},
    {"TREMPLOY", "PASSWORD", T::Text, kDesc},
    {"TREMPLOY", "WORKGROUP", T::Text, kCode},

    {"TREQUIP", "EQUIPMENT", T::Text, kCode},
    {"TREQUIP", "MAJORLOC", T::Text, kCode},
    {"TREQUIP", "CLASSCODE", T::Text, kCode},
    {"TREQUIP", "DESC", T::Text, kDesc},

    // Completed work, as the technician records it; the texts are as long as
    // the parameters that store them.
    {"TREVENT", "ID", T::Text, 4},
    {"TREVENT", "Priority", T::Text, kCode},
    {"TREVENT", "MajorLoc", T::Text, kCode},
    {"TREVENT", "MinorLoc", T::Text, kCode},
    {"TREVENT", "CostCenter", T::Text, kCode},
    {"TREVENT", "Equipment", T::Text, kCode},
    {"TREVENT", "WorkType", T::Text, kCode},
    {"TREVENT", "FailCode", T::Text, kCode},
    {"TREVENT", "WorkReqNo", T::Text, kCode},
    {"TREVENT", "CompDate", T::Text, 10},
    {"TREVENT", "CompTime", T::Text, 8},
    {"TREVENT", "WorkTime", T::Text, 8},
    {"TREVENT", "WorkHours", T::Number, 0},
    {"TREVENT", "WorkMin", T::Number, 0},
    {"TREVENT", "EmployeeNo", T::Text, kCode},
    {"TREVENT", "WorkGroup", T::Text, kCode},
    {"TREVENT", "System", T::Text, kCode},
    {"TREVENT", "Subsystem", T::Text, kCode},
    {"TREVENT", "Problem", T::Text, 255},
    {"TREVENT", "Solution", T::Text, 255},
    {"TREVENT", "PartsCost", T::Number, 0},
    {"TREVENT", "ReqDate", T::Text, 10},
    {"TREVENT", "BuildingID", T::Text, kCode},
    {"TREVENT", "FloorID", T::Text, kCode},
    {"TREVENT", "RoomID", T::Text, kCode},
    {"TREVENT", "OtherLoc", T::Text, 30},
    {"TREVENT", "Completed", T::YesNo, 0},
    {"TREVENT", "DefCC", T::YesNo, 0},
    {"TREVENT", "CLASSCODE", T::Text, kCode},
    {"TREVENT", "CUSTSIG", T::Text, 64},

    {"TRFAILCO", "CODE", T::Text, kCode},
    {"TRFAILCO", "DESC", T::Text, kDesc},

    // The main program fills DESC, Dockhand DESCRIPTION.
    {"TRFLOOR", "FLOORID", T::Text, kCode},
    {"TRFLOOR", "BUILDINGID", T::Text, kCode},
    {"TRFLOOR", "DESC", T::Text, kDesc},
    {"TRFLOOR", "DESCRIPTION", T::Text, kDesc},

    {"TRMAJOR", "MAJORLOC", T::Text, kCode},
    {"TRMAJOR", "DESC", T::Text, kDesc},

    {"TRMINORL", "CODE", T::Text, kCode},
    {"TRMINORL", "DESC", T::Text, kDesc},
    {"TRMINORL", "MAJORLOC", T::Text, kCode},

    {"TRPARTS", "PARTNO", T::Text, 20},
    {"TRPARTS", "DESC", T::Text, kDesc},

    {"TRPCATEG", "PROBLEMID", T::Long, 0},
    {"TRPCATEG", "PROBLEM", T::Text, kDesc},

    {"TRPDESC", "PROBLEMID", T::Long, 0},
    {"TRPDESC", "PROBLEM", T::Text, kDesc},

    {"TRPRIORI", "CODE", T::Text, kCode},
    {"TRPRIORI", "DESC", T::Text, kDesc},

    {"TRROOM", "BUILDINGID", T::Text, kCode},
    {"TRROOM", "FLOORID", T::Text, kCode},
    {"TRROOM", "ROOMID", T::Text, kCode},
    {"TRROOM", "DESC", T::Text, kDesc},

    {"TRSCATEG", "SOLUTIONID", T::Long, 0},
    {"TRSCATEG", "SOLUTION", T::Text, kDesc},

    {"TRSDESC", "SOLUTIONID", T::Long, 0},
    {"TRSDESC", "SOLUTION", T::Text, kDesc},

    {"TRSETTIN", "DESC", T::Text, kName},
    {"TRSETTIN", "TYPE", T::Text, kName},
    {"TRSETTIN", "VALUE", T::Text, kDesc},

    {"TRSUBSYS", "SUBSYSTEM", T::Text, kCode},
    {"TRSUBSYS", "DESC", T::Text, kDesc},

    {"TRSYSTEM", "SYSTEM", T::Text, kCode},
    {"TRSYSTEM", "DESC", T::Text, kDesc},

    // The handheld's scratch lists of the floors and rooms of one building.
    {"TRTMPFLO", "FLOORID", T::Text, kCode},
    {"TRTMPFLO", "BUILDINGID", T::Text, kCode},
    {"TRTMPFLO", "DESC", T::Text, kDesc},

    {"TRTMPROO", "BUILDINGID", T::Text, kCode},
    {"TRTMPROO", "FLOORID", T::Text, kCode},
    {"TRTMPROO", "ROOMID", T::Text, kCode},
    {"TRTMPROO", "DESC", T::Text, kDesc},

    {"TRUPARTS", "ID", T::Text, 4},
    {"TRUPARTS", "EmpNo", T::Text, kCode},
    {"TRUPARTS", "WorkReqNo", T::Text, kCode},
    {"TRUPARTS", "PartNumber", T::Text, 20},
    {"TRUPARTS", "Quantity", T::Text, kCode},

    {"TRVERSIO", "Name", T::Text, 20},
    {"TRVERSIO", "Version", T::Text, 30},

    {"TRWORKGR", "WORKGROUP", T::Text, kCode},
    {"TRWORKGR", "DESC", T::Text, kDesc},

    {"TRWORKRE", "WORKREQNO", T::Text, kCode},
    {"TRWORKRE", "MAJORLOC", T::Text, kCode},
    {"TRWORKRE", "WORKGROUP", T::Text, kCode},
    {"TRWORKRE", "REQDATE", T::Text, 10},
    {"TRWORKRE", "MINORLOC", T::Text, kCode},
    {"TRWORKRE", "EQUIPMENT", T::Text, kCode},
    {"TRWORKRE", "COSTCENTER", T::Text, kCode},
    {"TRWORKRE", "PROBLEM", T::Text, 255},
    {"TRWORKRE", "BUILDINGID", T::Text, kCode},
    {"TRWORKRE", "FLOORID", T::Text, kCode},
    {"TRWORKRE", "ROOMID", T::Text, kCode},
    {"TRWORKRE", "SYSTEM", T::Text, kCode},
    {"TRWORKRE", "SUBSYSTEM", T::Text, kCode},
    {"TRWORKRE", "HASENTRY", T::YesNo, 0},
    {"TRWORKRE", "WORKTYPE", T::Text, kCode},
    {"TRWORKRE", "PRIORITY", T::Text, kCode},
    {"TRWORKRE", "LOCATION", T::Text, kName},
    {"TRWORKRE", "CLASSCODE", T::Text, kCode},
    {"TRWORKRE", "REQNAME", T::Text, kName},
    {"TRWORKRE", "REQPHONE", T::Text, 20},
    {"TRWORKRE", "COSTCTRNAM", T::Text, kName},

    {"TRWORKTY", "WORKTYPE", T::Text, kCode},
    {"TRWORKTY", "DESC", T::Text, kDesc},
    {"TRWORKTY", "UTILCODEID", T::Text, kCode},
    {"TRWORKTY", "WORKCLASS", T::Text, kCode},
    {"TRWORKTY", "FAILCODE", T::Text, kCode},
    {"TRWORKTY", "PRIORITY", T::Text, kCode},
    {"TRWORKTY", "WOREQUIRED", T::YesNo, 0},
    {"TRWORKTY", "ALLOWPARTS", T::YesNo, 0},
    {"TRWORKTY", "SHOWSIG", T::YesNo, 0},

    // The service-request application.
    {"QRTWORKR", "id", T::Text, kCode},
    {"QRTWORKR", "majorloc", T::Text, kCode},
    {"QRTWORKR", "minorloc", T::Text, kCode},
    {"QRTWORKR", "equipment", T::Text, kCode},
    {"QRTWORKR", "costcenter", T::Text, kCode},
    {"QRTWORKR", "workgroup", T::Text, kCode},
    {"QRTWORKR", "location", T::Text, kName},
    {"QRTWORKR", "requestor", T::Text, kName},
    {"QRTWORKR", "phone", T::Text, 20},
    {"QRTWORKR", "problem", T::Text, 255},

    {"QRTCONFI", "SERIALNO", T::Text, 25},
    {"QRTCONFI", "MAJORLOC", T::Text, kCode},

    {"QRTVERSI", "Name", T::Text, 20},
    {"QRTVERSI", "Version", T::Text, 30},

    // Each lookup table holds exactly the values its download inserts, in
    // that order.
    {"QRTMAJOR", "Majorloc", T::Text, kCode},
    {"QRTMAJOR", "Description", T::Text, kDesc},

    {"QRTLABEL", "Majorloc", T::Text, kCode},
    {"QRTLABEL", "lblName", T::Text, kName},
    {"QRTLABEL", "lblExt", T::Text, kName},
    {"QRTLABEL", "lblMinor", T::Text, kName},
    {"QRTLABEL", "lblCostC", T::Text, kName},
    {"QRTLABEL", "lblLoc", T::Text, kName},
    {"QRTLABEL", "lblEquip", T::Text, kName},
    {"QRTLABEL", "lblSendTo", T::Text, kName},
    {"QRTLABEL", "lblProblem", T::Text, kName},

    {"QRTCOSTC", "CostCenter", T::Text, kCode},
    {"QRTCOSTC", "Description", T::Text, kDesc},
    {"QRTCOSTC", "Majorloc", T::Text, kCode},

    {"QRTEQUIP", "Equipment", T::Text, kCode},
    {"QRTEQUIP", "Description", T::Text, kDesc},
    {"QRTEQUIP", "Majorloc", T::Text, kCode},

    {"QRTMINOR", "MinorLoc", T::Text, kCode},
    {"QRTMINOR", "Description", T::Text, kDesc},
    {"QRTMINOR", "Majorloc", T::Text, kCode},

    {"QRTPCATE", "ProblemID", T::Long, 0},
    {"QRTPCATE", "Problem", T::Text, kDesc},

    {"QRTPDESC", "ProblemID", T::Long, 0},
    {"QRTPDESC", "Problem", T::Text, kDesc},

    {"QRTWORKG", "WorkGroup", T::Text, kCode},
    {"QRTWORKG", "Description", T::Text, kDesc},
};
// clang-format on

} // namespace

QString QuotedName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

const std::vector<SchemaField>& Schema() { return kSchema; }

QStringList SchemaTables() {
    QStringList tables;
    for (const SchemaField& f : kSchema)
        if (tables.isEmpty() || tables.constLast() != QLatin1String(f.table))
            tables << QString::fromLatin1(f.table);
    return tables;
}

bool IsServiceRequestTable(const QString& table) { return table.startsWith(QLatin1String("QRT"), Qt::CaseInsensitive); }

QStringList TechnicianTables() {
    QStringList tables;
    for (const QString& t : SchemaTables())
        if (!IsServiceRequestTable(t))
            tables << t;
    return tables;
}

QStringList ServiceRequestTables() {
    QStringList tables;
    for (const QString& t : SchemaTables())
        if (IsServiceRequestTable(t))
            tables << t;
    return tables;
}

std::vector<SchemaField> TableFields(const QString& table) {
    std::vector<SchemaField> fields;
    for (const SchemaField& f : kSchema)
        if (table.compare(QLatin1String(f.table), Qt::CaseInsensitive) == 0)
            fields.push_back(f);
    return fields;
}

QString DeclaredType(FieldType type, int length) {
    switch (type) {
    case FieldType::Text:
        return QStringLiteral("TEXT(%1)").arg(length);
    case FieldType::Long:
        return QStringLiteral("INTEGER");
    case FieldType::Number:
        return QStringLiteral("DOUBLE");
    case FieldType::YesNo:
        return QStringLiteral("YESNO");
    }
    return {};
}

QString CreateTableStatement(const std::vector<SchemaField>& fields) {
    QStringList columns;
    for (const SchemaField& f : fields) {
        const QString name = QuotedName(QString::fromLatin1(f.field));
        QString check;
        switch (f.type) {
        case FieldType::Text:
            check = QStringLiteral("typeof(%1) = 'text' AND length(%1) <= %2").arg(name).arg(f.length);
            break;
        case FieldType::Long:
            check = QStringLiteral("typeof(%1) = 'integer' AND %1 BETWEEN -2147483648 AND 2147483647").arg(name);
            break;
        case FieldType::Number:
            check = QStringLiteral("typeof(%1) = 'real'").arg(name);
            break;
        case FieldType::YesNo:
            check = QStringLiteral("typeof(%1) = 'integer' AND %1 IN (0, -1)").arg(name);
            break;
        }
        columns << QStringLiteral("%1 %2 CHECK (%1 IS NULL OR (%3))").arg(name, DeclaredType(f.type, f.length), check);
    }
    return QStringLiteral("CREATE TABLE SFTABLE (%1)").arg(columns.join(QStringLiteral(", ")));
}

QString PalmTableFileName(const QString& creator, const QString& table) {
    QString name = table;
    if (name.endsWith(QLatin1String(".MDB"), Qt::CaseInsensitive))
        name.chop(4);
    const auto twoDigits = [](int n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return QLatin1Char('E') + creator + twoDigits(kApplicationMajor) + twoDigits(kApplicationMinor) + QLatin1Char('_') +
           name + QLatin1String(".PDB");
}

QString MdbTableFileName(const QString& table) { return table + QLatin1String(".MDB"); }

} // namespace tandrel::tables
