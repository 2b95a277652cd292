#pragma once

// The statement texts that the sync programs send to a table file, read into
// a statement the store carries out itself. Only these shapes are read
// (keywords, SFTABLE and field names in any letter case; the blanks as
// shown):
//
//   SELECT * FROM SFTABLE
//   SELECT a, b, c FROM SFTABLE                    fields bare or in brackets
//   SELECT Name, Version FROM SFTABLE WHERE Name='TRBUILDI'
//                                                  Name or [Name]; the value of
//                                                  letters, digits and points,
//                                                  compared without regard to case
//   DELETE * FROM SFTABLE    DELETE FROM SFTABLE
//   INSERT INTO SFTABLE VALUES ('a', NULL, 'it''s')
//                                                  texts in apostrophes, the
//                                                  apostrophe doubled; NULL
//
// Any other text is refused with an error that quotes it; no text is ever
// handed to the storage below as it stands.

#include <optional>
#include <QString>
#include <QStringList>
#include <vector>

namespace tandrel::tables {

struct JetStatement {
    enum class Kind { SelectAll, SelectFields, SelectVersion, DeleteAll, InsertRow };
    Kind kind = Kind::SelectAll;
    QStringList fields;                         // SelectFields, SelectVersion: the fields in order
    QString whereField;                         // SelectVersion
    QString whereValue;                         // SelectVersion
    std::vector<std::optional<QString>> values; // InsertRow: each value, none for NULL

    bool isQuery() const {
        return kind == Kind::SelectAll || kind == Kind::SelectFields || kind == Kind::SelectVersion;
    }
};

// Reads a statement text; throws kErrStatement quoting the text when it has
// another shape.
JetStatement ParseJetStatement(const QString& text);

// The error of a statement of the wrong kind for its call (a query given to
// Execute, an action given to OpenRecordset).
[[noreturn]] void RefuseStatement(const QString& text, const char* source, const char* expected);

} // namespace tandrel::tables
