#include "CallText.h"

#include <utility>

namespace tandrel {

namespace {

bool isLetter(QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); }
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isIdentChar(QChar c) { return isLetter(c) || isDigit(c) || c == QLatin1Char('_'); }

constexpr int kMaxIdentifier = 63;

// A cursor over the call text. Outside quoted literals the only blank the
// program writes is the space; any other character there is refused.
class Scanner {
public:
    explicit Scanner(const QString& text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    QChar peek() const { return atEnd() ? QChar() : text_.at(pos_); }
    qsizetype pos() const { return pos_; }

    int skipSpaces() {
        int n = 0;
        while (!atEnd() && text_.at(pos_) == QLatin1Char(' ')) {
            ++pos_;
            ++n;
        }
        return n;
    }

    bool take(QChar c) {
        if (peek() != c)
            return false;
        ++pos_;
        return true;
    }

    QString identifier() {
        if (atEnd() || !isLetter(peek()))
            return {};
        const qsizetype start = pos_;
        while (!atEnd() && isIdentChar(text_.at(pos_)))
            ++pos_;
        return text_.mid(start, pos_ - start);
    }

    // A value: a quoted literal, a null word, a number or a money amount,
    // turned into the PostgreSQL literal that carries it.
    std::optional<QString> value(QString* error) {
        if (atEnd()) {
            *error = QStringLiteral("a value is missing");
            return std::nullopt;
        }
        const QChar c = peek();
        if (c == QLatin1Char('\''))
            return quoted(error);
        if (isLetter(c)) {
            const qsizetype start = pos_;
            const QString word = identifier();
            if (word.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("NULL");
            pos_ = start;
            *error = QStringLiteral("'%1' is not a literal value").arg(word);
            return std::nullopt;
        }
        if (c == QLatin1Char('$')) {
            ++pos_;
            auto n = number(error);
            if (!n)
                return std::nullopt;
            return QLatin1Char('\'') + *n + QLatin1Char('\'');
        }
        if (c == QLatin1Char('-') || isDigit(c)) {
            auto n = number(error);
            if (!n)
                return std::nullopt;
            return QLatin1Char('\'') + *n + QLatin1Char('\'');
        }
        *error = QStringLiteral("unexpected character '%1' where a value belongs").arg(c);
        return std::nullopt;
    }

private:
    std::optional<QString> quoted(QString* error) {
        const qsizetype start = pos_;
        ++pos_;
        while (!atEnd()) {
            const QChar c = text_.at(pos_);
            if (c == QChar(0)) {
                *error = QStringLiteral("a value holds a NUL character");
                return std::nullopt;
            }
            ++pos_;
            if (c == QLatin1Char('\'')) {
                if (peek() == QLatin1Char('\'')) {
                    ++pos_;
                    continue;
                }
                return text_.mid(start, pos_ - start);
            }
        }
        *error = QStringLiteral("a quoted value is not closed");
        return std::nullopt;
    }

    std::optional<QString> number(QString* error) {
        const qsizetype start = pos_;
        take(QLatin1Char('-'));
        qsizetype digits = 0;
        while (!atEnd() && isDigit(peek())) {
            ++pos_;
            ++digits;
        }
        if (digits > 0 && take(QLatin1Char('.'))) {
            qsizetype fraction = 0;
            while (!atEnd() && isDigit(peek())) {
                ++pos_;
                ++fraction;
            }
            if (fraction == 0)
                digits = 0;
        }
        if (digits == 0 || (!atEnd() && (isIdentChar(peek()) || peek() == QLatin1Char('.')))) {
            *error = QStringLiteral("'%1' is not a number").arg(text_.mid(start, pos_ - start + 1));
            return std::nullopt;
        }
        return text_.mid(start, pos_ - start);
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

QString refuse(QString* error, const QString& why) {
    if (error)
        *error = why;
    return {};
}

// The position just past the quoted literal that starts at i (or the end of
// the text when the literal is not closed).
qsizetype pastQuoted(const QString& text, qsizetype i) {
    const qsizetype n = text.size();
    ++i;
    while (i < n) {
        if (text.at(i) == QLatin1Char('\'')) {
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\'')) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return n;
}

// A name the parser let through (letters, digits and underscores), folded to
// lower case as PostgreSQL folds a name, in double quotes.
void appendQuotedIdentifier(QString& out, const QString& name) {
    out += QLatin1Char('"');
    for (QChar c : name)
        out += (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
    out += QLatin1Char('"');
}

// Whether the text holds "password" in any letter case. A parameter's name
// is ASCII, so an ASCII look is enough to know that no name holds it.
bool mayNamePassword(const QString& text) {
    static constexpr char kWord[] = "password";
    const qsizetype n = text.size() - qsizetype(sizeof kWord - 1);
    const QChar* data = text.constData();
    for (qsizetype i = 0; i <= n; ++i) {
        if ((data[i].unicode() | 0x20) != 'p')
            continue;
        qsizetype k = 1;
        while (k < qsizetype(sizeof kWord - 1) && (data[i + k].unicode() | 0x20) == char16_t(kWord[k]))
            ++k;
        if (k == qsizetype(sizeof kWord - 1))
            return true;
    }
    return false;
}

} // namespace

std::optional<ParsedCall> ParseCallText(const QString& text, QString* error) {
    QString why;
    Scanner s(text);
    ParsedCall call;

    s.skipSpaces();
    QString word = s.identifier();
    if (word.compare(QLatin1String("exec"), Qt::CaseInsensitive) == 0 ||
        word.compare(QLatin1String("execute"), Qt::CaseInsensitive) == 0) {
        if (s.skipSpaces() == 0) {
            refuse(error, QStringLiteral("a routine name must follow '%1'").arg(word));
            return std::nullopt;
        }
        word = s.identifier();
    }
    if (word.isEmpty()) {
        refuse(error, QStringLiteral("the text does not begin with a routine name"));
        return std::nullopt;
    }
    if (word.size() > kMaxIdentifier) {
        refuse(error, QStringLiteral("the routine name is too long"));
        return std::nullopt;
    }
    call.routine = word;

    const int gap = s.skipSpaces();
    if (s.atEnd())
        return call;
    if (gap == 0) {
        refuse(error, QStringLiteral("unexpected character '%1' after the routine name").arg(s.peek()));
        return std::nullopt;
    }

    if (s.peek() != QLatin1Char('@')) {
        auto value = s.value(&why);
        if (!value) {
            refuse(error, why);
            return std::nullopt;
        }
        call.positional = true;
        call.arguments.append({QString(), *value});
        s.skipSpaces();
        if (!s.atEnd()) {
            refuse(error, QStringLiteral("text follows the last value"));
            return std::nullopt;
        }
        return call;
    }

    for (;;) {
        if (!s.take(QLatin1Char('@'))) {
            refuse(error, QStringLiteral("a named parameter must begin with '@'"));
            return std::nullopt;
        }
        const QString name = s.identifier();
        if (name.isEmpty() || name.size() > kMaxIdentifier) {
            refuse(error, QStringLiteral("a parameter name is missing or not a plain name"));
            return std::nullopt;
        }
        // A call names a few dozen parameters at most: a look along them is
        // cheaper than a set.
        for (const CallArgument& given : call.arguments) {
            if (given.name.compare(name, Qt::CaseInsensitive) == 0) {
                refuse(error, QStringLiteral("the parameter @%1 is given twice").arg(name));
                return std::nullopt;
            }
        }
        s.skipSpaces();
        if (!s.take(QLatin1Char('='))) {
            refuse(error, QStringLiteral("'=' must follow the parameter @%1").arg(name));
            return std::nullopt;
        }
        s.skipSpaces();
        auto value = s.value(&why);
        if (!value) {
            refuse(error, QStringLiteral("@%1: %2").arg(name, why));
            return std::nullopt;
        }
        call.arguments.append({name, *value});

        if (s.take(QLatin1Char(','))) {
            s.skipSpaces();
            if (s.atEnd()) {
                refuse(error, QStringLiteral("the text ends with a comma"));
                return std::nullopt;
            }
            continue;
        }
        s.skipSpaces();
        if (s.atEnd())
            return call;
        refuse(error, QStringLiteral("text follows the value of @%1").arg(name));
        return std::nullopt;
    }
}

QString RoutineKey(const ParsedCall& call) { return call.routine.toLower(); }

QString TranslateCall(const ParsedCall& call, RoutineKind kind) {
    // Every statement goes through here: the text is made in one piece.
    qsizetype size = 32 + call.routine.size();
    for (const CallArgument& a : call.arguments)
        size += a.name.size() + a.value.size() + 8;
    QString sql;
    sql.reserve(size);
    switch (kind) {
    case RoutineKind::Rows:
        sql += QLatin1String("SELECT * FROM ");
        break;
    case RoutineKind::Cursor:
        sql += QLatin1String("{call ");
        break;
    case RoutineKind::NoResult:
        sql += QLatin1String("CALL ");
        break;
    }
    // The system's routines live in the schema public; naming it keeps a
    // routine of the server's own catalogue from answering to the name.
    sql += QLatin1String("public.");
    appendQuotedIdentifier(sql, call.routine);
    sql += QLatin1Char('(');
    bool first = true;
    for (const CallArgument& a : call.arguments) {
        if (!std::exchange(first, false))
            sql += QLatin1String(", ");
        if (!a.name.isEmpty()) {
            appendQuotedIdentifier(sql, a.name);
            sql += QLatin1String(" => ");
        }
        sql += a.value;
    }
    sql += QLatin1Char(')');
    if (kind == RoutineKind::Cursor)
        sql += QLatin1Char('}');
    return sql;
}

QString MaskPasswords(const QString& text) {
    // Nearly every statement names no password: it is logged as it is.
    if (!mayNamePassword(text))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            // Copy a quoted literal whole: nothing inside it is a parameter.
            const qsizetype end = pastQuoted(text, i);
            out += text.mid(i, end - i);
            i = end;
            continue;
        }
        if (c != QLatin1Char('@')) {
            out += c;
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && isIdentChar(text.at(j)))
            ++j;
        const QString name = text.mid(i + 1, j - i - 1);
        qsizetype k = j;
        while (k < n && text.at(k) == QLatin1Char(' '))
            ++k;
        if (!name.contains(QLatin1String("password"), Qt::CaseInsensitive) || k >= n || text.at(k) != QLatin1Char('=')) {
            out += text.mid(i, j - i);
            i = j;
            continue;
        }
        ++k;
        while (k < n && text.at(k) == QLatin1Char(' '))
            ++k;
        out += text.mid(i, k - i);
        // Skip the value: a quoted literal, or a bare word up to the next comma.
        qsizetype v = k;
        if (v < n && text.at(v) == QLatin1Char('\'')) {
            v = pastQuoted(text, v);
        } else {
            while (v < n && text.at(v) != QLatin1Char(','))
                ++v;
            while (v > k && text.at(v - 1) == QLatin1Char(' '))
                --v;
        }
        out += kPasswordMask;
        i = v;
    }
    return out;
}

} // namespace tandrel
