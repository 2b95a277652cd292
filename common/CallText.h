#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tandrel {

// The program writes every stored-procedure call as a text of the form
//   exec name @param = 'value', @other =Null, @id= 7
// and the SQL log shows that text. What reaches PostgreSQL is the same call in
// named notation, built here by a strict parser: a routine name, then either
// named arguments or one positional argument, each value a quoted literal, a
// null word, a number or a money amount. Anything else is refused before it is
// sent, so nothing but literals ever reaches the server.

struct CallArgument {
    QString name;    // without the @, as spelled; empty for the positional argument
    QString value;   // the PostgreSQL literal: a quoted text or NULL
};

struct ParsedCall {
    QString routine;              // as spelled
    QList<CallArgument> arguments;
    bool positional = false;      // one argument given by position
};

// How a routine is reached in PostgreSQL.
enum class RoutineKind {
    Rows,      // a function returning rows: SELECT * FROM name(...)
    Cursor,    // a function returning a refcursor: {call name(...)}
    NoResult,  // a procedure: CALL name(...), no result columns
};

// Parses a call text. On refusal, error holds the reason.
std::optional<ParsedCall> ParseCallText(const QString& text, QString* error = nullptr);

// The PostgreSQL statement for a parsed call.
QString TranslateCall(const ParsedCall& call, RoutineKind kind);

// The routine's name as PostgreSQL knows it (folded to lower case).
QString RoutineKey(const ParsedCall& call);

// What stands in the SQL log in place of a password's value.
inline const QString kPasswordMask = QStringLiteral("'********'");

// The text with the value of every parameter whose name contains "password"
// (in any letter case) replaced by a fixed mask; everything else kept as it was.
// Works on texts the parser refuses too.
QString MaskPasswords(const QString& text);

} // namespace tandrel
