#include "JetStatement.h"

#include "TableErrors.h"

namespace tandrel::tables {

namespace {

bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads a text from its start; each step either takes what it expects and
// moves on, or leaves the position as it was.
class Reader {
public:
    explicit Reader(const QString& text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }

    // Keywords and punctuation, letters in any case, blanks exactly.
    bool take(QLatin1String expected) {
        if (QStringView(text_).mid(pos_, expected.size()).compare(expected, Qt::CaseInsensitive) != 0)
            return false;
        // A keyword ends where a name could not go on.
        const qsizetype end = pos_ + expected.size();
        if (expected.size() > 0 && isLetter(expected.back()) && end < text_.size() &&
            (isLetter(text_.at(end)) || isDigit(text_.at(end))))
            return false;
        pos_ = end;
        return true;
    }

    // A field name: letters and digits from a letter on, bare or in brackets.
    std::optional<QString> name() {
        const qsizetype start = pos_;
        const bool bracket = take(QLatin1String("["));
        const qsizetype from = pos_;
        if (pos_ < text_.size() && isLetter(text_.at(pos_)))
            while (pos_ < text_.size() && (isLetter(text_.at(pos_)) || isDigit(text_.at(pos_))))
                ++pos_;
        const QString n = text_.mid(from, pos_ - from);
        if (n.isEmpty() || (bracket && !take(QLatin1String("]")))) {
            pos_ = start;
            return std::nullopt;
        }
        return n;
    }

    // A table name as the version queries give it: a letter, then letters,
    // digits and points.
    std::optional<QString> tableName() {
        const qsizetype from = pos_;
        if (pos_ < text_.size() && isLetter(text_.at(pos_)))
            while (pos_ < text_.size() &&
                   (isLetter(text_.at(pos_)) || isDigit(text_.at(pos_)) || text_.at(pos_) == u'.'))
                ++pos_;
        if (pos_ == from)
            return std::nullopt;
        return text_.mid(from, pos_ - from);
    }

    // A text in apostrophes, an apostrophe inside it doubled; no NUL.
    std::optional<QString> string() {
        const qsizetype start = pos_;
        if (!take(QLatin1String("'")))
            return std::nullopt;
        QString value;
        while (pos_ < text_.size()) {
            const QChar c = text_.at(pos_++);
            if (c == u'\0')
                break;
            if (c != u'\'') {
                value += c;
                continue;
            }
            if (pos_ < text_.size() && text_.at(pos_) == u'\'') {
                value += c;
                ++pos_;
                continue;
            }
            return value;
        }
        pos_ = start;
        return std::nullopt;
    }

private:
    const QString& text_;
    qsizetype pos_ = 0;
};

[[noreturn]] void refuse(const QString& text) {
    throw TableFailure(kErrStatement, "Database.Execute",
                       QStringLiteral("The statement \"%1\" is not one that a table file accepts.").arg(text));
}

bool isNameColumn(const QString& field) { return field.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0; }

JetStatement select(Reader& r, const QString& text) {
    JetStatement st;
    if (r.take(QLatin1String("*"))) {
        if (!r.take(QLatin1String(" FROM SFTABLE")) || !r.atEnd())
            refuse(text);
        return st;
    }
    st.kind = JetStatement::Kind::SelectFields;
    for (;;) {
        const std::optional<QString> field = r.name();
        if (!field)
            refuse(text);
        st.fields << *field;
        if (!r.take(QLatin1String(", ")))
            break;
    }
    if (!r.take(QLatin1String(" FROM SFTABLE")))
        refuse(text);
    if (r.atEnd())
        return st;
    // SELECT Name, Version FROM SFTABLE WHERE Name='…'
    if (st.fields.size() != 2 || !isNameColumn(st.fields.at(0)) ||
        st.fields.at(1).compare(QLatin1String("Version"), Qt::CaseInsensitive) != 0 ||
        !r.take(QLatin1String(" WHERE ")))
        refuse(text);
    const std::optional<QString> where = r.name();
    if (!where || !isNameColumn(*where) || !r.take(QLatin1String("='")))
        refuse(text);
    const std::optional<QString> value = r.tableName();
    if (!value || !r.take(QLatin1String("'")) || !r.atEnd())
        refuse(text);
    st.kind = JetStatement::Kind::SelectVersion;
    st.whereField = *where;
    st.whereValue = *value;
    return st;
}

JetStatement insert(Reader& r, const QString& text) {
    JetStatement st;
    st.kind = JetStatement::Kind::InsertRow;
    if (!r.take(QLatin1String(" INTO SFTABLE VALUES (")))
        refuse(text);
    for (;;) {
        if (r.take(QLatin1String("NULL")))
            st.values.emplace_back(std::nullopt);
        else if (const std::optional<QString> value = r.string())
            st.values.emplace_back(*value);
        else
            refuse(text);
        if (!r.take(QLatin1String(", ")))
            break;
    }
    if (!r.take(QLatin1String(")")) || !r.atEnd())
        refuse(text);
    return st;
}

} // namespace

JetStatement ParseJetStatement(const QString& text) {
    Reader r(text);
    if (r.take(QLatin1String("SELECT ")))
        return select(r, text);
    if (r.take(QLatin1String("DELETE"))) {
        if ((r.take(QLatin1String(" * FROM SFTABLE")) || r.take(QLatin1String(" FROM SFTABLE"))) && r.atEnd()) {
            JetStatement st;
            st.kind = JetStatement::Kind::DeleteAll;
            return st;
        }
        refuse(text);
    }
    if (r.take(QLatin1String("INSERT")))
        return insert(r, text);
    refuse(text);
}

void RefuseStatement(const QString& text, const char* source, const char* expected) {
    throw TableFailure(kErrStatement, source,
                       QStringLiteral("The statement \"%1\" is not %2.").arg(text, QLatin1String(expected)));
}

} // namespace tandrel::tables
