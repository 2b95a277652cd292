#include "DBEngine.h"

namespace tandrel::tables {

std::shared_ptr<Database> DBEngine::OpenDatabase(const QString& path) {
    return std::make_shared<Database>(Workspace::Default().open(path));
}

TableStore& Database::store() const {
    if (!store_)
        throw TableFailure(kErrClosed, "Database", QStringLiteral("The table file %1 is closed.").arg(name_));
    return *store_;
}

std::shared_ptr<Recordset> Database::OpenRecordset(const QString& query) {
    store();
    const JetStatement statement = ParseJetStatement(query);
    if (!statement.isQuery())
        RefuseStatement(query, "Database.OpenRecordset", "a query (SELECT)");
    std::shared_ptr<Recordset> rs = Recordset::Open(store_, statement);
    std::erase_if(recordsets_, [](const std::weak_ptr<Recordset>& r) { return r.expired(); });
    recordsets_.push_back(rs);
    return rs;
}

void Database::Execute(const QString& statement) {
    TableStore& s = store();
    const JetStatement st = ParseJetStatement(statement);
    if (st.isQuery())
        RefuseStatement(statement, "Database.Execute", "an action statement (DELETE or INSERT)");
    if (st.kind == JetStatement::Kind::DeleteAll) {
        s.deleteAll();
        return;
    }
    const std::vector<FieldDef>& fields = s.fields();
    if (st.values.size() != fields.size())
        throw TableFailure(kErrValueCount, "Database.Execute",
                           QStringLiteral("The statement \"%1\" gives %2 values for the %3 fields of %4.")
                               .arg(statement)
                               .arg(st.values.size())
                               .arg(fields.size())
                               .arg(name_));
    std::vector<std::pair<int, StoredValue>> values;
    for (size_t i = 0; i < fields.size(); ++i)
        values.emplace_back(int(i),
                            st.values[i] ? ConvertForField(fields[i], *st.values[i]) : StoredValue(std::monostate{}));
    s.insertRow(values);
}

void Database::Close() {
    for (const std::weak_ptr<Recordset>& r : recordsets_)
        if (std::shared_ptr<Recordset> rs = r.lock())
            rs->invalidate();
    recordsets_.clear();
    store_.reset();
}

} // namespace tandrel::tables
