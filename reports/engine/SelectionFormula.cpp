/*
 * Turns the text of a selection formula into a condition tree and checks the fields it names.
 * ParseSelectionFormula builds a Parser, which pulls tokens from its Lexer one at a time, holds a
 * single token of look-ahead and descends from "or" through "and" to "not", parentheses and
 * comparisons. Failures leave as a ReportError, so no partial tree is returned. Field names can be
 * checked while parsing, when a FormulaNames is passed, or afterwards by ValidateCondition, whose
 * messages carry no position because the tree keeps none. FormulaLiteral and OperatorText go the
 * other way and write pieces that the Lexer reads back.
 */
#include "SelectionFormula.h"

#include <utility>

namespace tandrel::report {

namespace {

// Parentheses and "not" nested deeper than this are refused: a formula that
// deep is no one's record selection, and reading it would only use up the
// stack.
constexpr int kMaxDepth = 64;

// Compares against ASCII ranges rather than using QChar::isLetter, so accented letters are refused
// in names. Inside quoted texts they are accepted, since those are not tested here.
bool isNameStart(QChar c) {
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           c == QLatin1Char('_');
}
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isNameChar(QChar c) { return isNameStart(c) || isDigit(c); }

bool isName(const QString& text) {
    if (text.isEmpty() || !isNameStart(text.front()))
        return false;
    for (QChar c : text)
        if (!isNameChar(c))
            return false;
    return true;
}

// index is the 0-based index of the character where reading stopped.
[[noreturn]] void fail(qsizetype index, const QString& what) {
    // The first arg() fills %1 and the second fills %2, so a "%1" that the user typed and that
    // ends up in what is not replaced. At the end of the text the index is the text's length:
    // "{a.b} =" has 7 characters and reports position 8.
    throw ReportError(QStringLiteral("Selection formula, position %1: %2").arg(index + 1).arg(what));
}

enum class Kind { End, Field, Value, Compare, And, Or, Not, Open, Close };

// pos is the 0-based index of the token's first character and is what error messages use, even
// after the lexer has moved on. The default kind is End, so a token returned unfilled means the
// text is used up.
struct Token {
    Kind kind = Kind::End;
    qsizetype pos = 0;
    QString table, column;                  // Field
    Value value;                            // Value
    Condition::Op op = Condition::Op::Equal;  // Compare
};

// Reads the formula one token at a time, so that the first thing that does
// not read is the one reported.
class Lexer {
public:
    explicit Lexer(const QString& text) : text_(text) {}

    Token next() {
        while (pos_ < text_.size() && text_.at(pos_).isSpace())
            ++pos_;
        Token t;
        t.pos = pos_;
        if (pos_ >= text_.size())
            return t;
        const QChar c = text_.at(pos_);
        if (c == QLatin1Char('{'))
            return field(t);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return quoted(t, c);
        // A minus counts only directly before a digit. The language has no subtraction, so "- 4"
        // with a blank is refused at the minus.
        if (isDigit(c) || (c == QLatin1Char('-') && pos_ + 1 < text_.size() && isDigit(text_.at(pos_ + 1))))
            return number(t);
        if (isNameStart(c))
            return word(t);
        // The character is consumed before the switch so that take() looks at the one after it.
        // Two-character operators must therefore touch: "< =" gives two comparison tokens, which
        // the parser refuses.
        ++pos_;
        switch (c.unicode()) {
        case '(': t.kind = Kind::Open; return t;
        case ')': t.kind = Kind::Close; return t;
        case '=': return compare(t, Condition::Op::Equal);
        case '<':
            if (take(QLatin1Char('>')))
                return compare(t, Condition::Op::NotEqual);
            if (take(QLatin1Char('=')))
                return compare(t, Condition::Op::LessOrEqual);
            return compare(t, Condition::Op::Less);
        case '>':
            if (take(QLatin1Char('=')))
                return compare(t, Condition::Op::GreaterOrEqual);
            return compare(t, Condition::Op::Greater);
        default:
            fail(t.pos, QStringLiteral("the character '%1' is not part of a formula.").arg(c));
        }
    }

private:
    // Consumes the next character only if it is c; otherwise the position stays where it was.
    bool take(QChar c) {
        if (pos_ < text_.size() && text_.at(pos_) == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    static Token compare(Token t, Condition::Op op) {
        t.kind = Kind::Compare;
        t.op = op;
        return t;
    }

    // {table.column}, blanks allowed inside the braces around the names.
    Token field(Token t) {
        const qsizetype close = text_.indexOf(QLatin1Char('}'), pos_ + 1);
        if (close < 0)
            fail(t.pos, QStringLiteral("the field is not closed: '}' is missing."));
        const QString inner = text_.mid(pos_ + 1, close - pos_ - 1).trimmed();
        // The split is at the first dot, so {a.b.c} gives the column "b.c", which isName refuses.
        // Without a dot both halves are the whole text, which is why dot < 0 is tested as well.
        const qsizetype dot = inner.indexOf(QLatin1Char('.'));
        t.table = inner.left(dot).trimmed();
        t.column = inner.mid(dot + 1).trimmed();
        if (dot < 0 || !isName(t.table) || !isName(t.column))
            fail(t.pos, QStringLiteral("a field is written {table.column}."));
        t.kind = Kind::Field;
        pos_ = close + 1;
        return t;
    }

    // A text between two quotes of the same kind; the quote doubled stands
    // for itself.
    Token quoted(Token t, QChar quote) {
        QString value;
        ++pos_;
        for (;;) {
            if (pos_ >= text_.size())
                fail(t.pos, QStringLiteral("the text is not closed."));
            const QChar c = text_.at(pos_++);
            if (c == quote) {
                // A second quote directly after the first is consumed here and one quote is
                // appended below, so 'it''s' yields it's. A quote followed by anything else ends
                // the text, and '' is an empty value.
                if (!take(quote))
                    break;
            }
            value += c;
        }
        t.kind = Kind::Value;
        t.value = value;
        return t;
    }

    // A whole number (qint64; one too large for it is read as a decimal) or
    // a decimal (double), with a leading minus.
    Token number(Token t) {
        take(QLatin1Char('-'));
        while (pos_ < text_.size() && isDigit(text_.at(pos_)))
            ++pos_;
        bool decimal = false;
        // The point is taken only when a digit follows. "12." therefore stops before the point and
        // is refused by the next check, which also catches "1.2.3" and "12abc" and quotes the
        // whole run in its message.
        if (pos_ + 1 < text_.size() && text_.at(pos_) == QLatin1Char('.') && isDigit(text_.at(pos_ + 1))) {
            decimal = true;
            ++pos_;
            while (pos_ < text_.size() && isDigit(text_.at(pos_)))
                ++pos_;
        }
        if (pos_ < text_.size() && (isNameChar(text_.at(pos_)) || text_.at(pos_) == QLatin1Char('.'))) {
            qsizetype end = pos_;
            while (end < text_.size() && (isNameChar(text_.at(end)) || text_.at(end) == QLatin1Char('.')))
                ++end;
            fail(t.pos, QStringLiteral("%1 is not a number.").arg(text_.mid(t.pos, end - t.pos)));
        }
        const QString digits = text_.mid(t.pos, pos_ - t.pos);
        bool whole = false;
        const qint64 n = decimal ? 0 : digits.toLongLong(&whole);
        t.kind = Kind::Value;
        t.value = whole ? Value(n) : Value(digits.toDouble());
        return t;
    }

    Token word(Token t) {
        while (pos_ < text_.size() && isNameChar(text_.at(pos_)))
            ++pos_;
        // The complete run of name characters is compared, so "order" is an unknown word and not
        // "or" followed by "der".
        const QString w = text_.mid(t.pos, pos_ - t.pos);
        if (w.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0)
            t.kind = Kind::And;
        else if (w.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0)
            t.kind = Kind::Or;
        else if (w.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0)
            t.kind = Kind::Not;
        else
            fail(t.pos, QStringLiteral("the word '%1' is not part of a formula.").arg(w));
        return t;
    }

    // Held by reference: the formula's text must outlive the lexer and the parser that contains
    // it.
    const QString& text_;
    qsizetype pos_ = 0;
};

// The mirror of a comparison, for a formula that puts the value first.
Condition::Op mirrored(Condition::Op op) {
    // 5 < {t.c} becomes {t.c} > 5. Equal and NotEqual read the same from both sides and pass
    // through unchanged.
    switch (op) {
    case Condition::Op::Less: return Condition::Op::Greater;
    case Condition::Op::Greater: return Condition::Op::Less;
    case Condition::Op::LessOrEqual: return Condition::Op::GreaterOrEqual;
    case Condition::Op::GreaterOrEqual: return Condition::Op::LessOrEqual;
    default: return op;
    }
}

const QString kFieldExpected = QStringLiteral("a field such as {table.column} was expected.");
const QString kCompareExpected = QStringLiteral("a comparison (=, <>, <, >, <=, >=) was expected.");
const QString kValueExpected = QStringLiteral("a value was expected.");

// or-expression := and-expression {or and-expression}
// and-expression := unary {and unary}
// unary := not unary | ( or-expression ) | comparison
// comparison := field compare value | value compare field
class Parser {
public:
    // The first token is read here, so a formula with an unreadable start already throws during
    // construction.
    Parser(const QString& text, const FormulaNames* names) : lexer_(text), names_(names) { advance(); }

    Condition formula() {
        Condition c = either();
        // either() stops at the first token it cannot use, so leftovers must be refused here or
        // they would be dropped silently. In "{a.b} = 1)" the parenthesis is reported at position
        // 10.
        if (token_.kind == Kind::Close)
            fail(token_.pos, QStringLiteral("this parenthesis closes nothing."));
        if (token_.kind != Kind::End)
            fail(token_.pos, QStringLiteral("\"and\", \"or\" or the end of the formula was expected."));
        return c;
    }

private:
    void advance() { token_ = lexer_.next(); }

    Condition either() { return chain(Kind::Or, Condition::Kind::Or, &Parser::both); }
    Condition both() { return chain(Kind::And, Condition::Kind::And, &Parser::unary); }

    // Shared by "and" and "or". A single operand is returned without a wrapping node, and a run of
    // the same joiner becomes one flat node: a or b or c is one Or with three children. Since the
    // operands of "or" are read by both(), a or b and c becomes Or(a, And(b, c)).
    Condition chain(Kind joiner, Condition::Kind kind, Condition (Parser::*operand)()) {
        Condition first = (this->*operand)();
        if (token_.kind != joiner)
            return first;
        Condition node;
        node.kind = kind;
        node.children.push_back(std::move(first));
        while (token_.kind == joiner) {
            advance();
            node.children.push_back((this->*operand)());
        }
        return node;
    }

    Condition unary() {
        if (token_.kind == Kind::Not) {
            enter();
            Condition node;
            node.kind = Condition::Kind::Not;
            // Recursing into unary() rather than either() makes "not" cover just the next operand:
            // not a and b is (not a) and b.
            node.children.push_back(unary());
            --depth_;
            return node;
        }
        if (token_.kind == Kind::Open) {
            enter();
            Condition inner = either();
            if (token_.kind != Kind::Close)
                fail(token_.pos, QStringLiteral("')' was expected."));
            advance();
            --depth_;
            return inner;
        }
        return comparison();
    }

    // Steps over the "not" or "(" after counting it. Callers lower depth_ again when their operand
    // is done, so the limit applies to nesting and not to the total: "not (" uses two levels,
    // while (a) and (b) never goes beyond one.
    void enter() {
        if (++depth_ > kMaxDepth)
            fail(token_.pos, QStringLiteral("the formula is nested too deeply."));
        advance();
    }

    // Requires exactly one field and one value, so {a.b} = {c.d} and 1 = 1 are both refused. A
    // value in front is stored as if the field came first, with the operator mirrored.
    Condition comparison() {
        Condition c;
        if (token_.kind == Kind::Field) {
            takeField(c);
            c.op = takeCompare();
            if (token_.kind != Kind::Value)
                fail(token_.pos, kValueExpected);
            c.value = token_.value;
            advance();
            return c;
        }
        if (token_.kind == Kind::Value) {
            c.value = token_.value;
            advance();
            c.op = mirrored(takeCompare());
            if (token_.kind != Kind::Field)
                fail(token_.pos, kFieldExpected);
            takeField(c);
            return c;
        }
        fail(token_.pos, kFieldExpected);
    }

    void takeField(Condition& c) {
        // Checked before advance(), while token_ still holds the field and its position. Without
        // names any well-formed field is accepted.
        if (names_) {
            if (!names_->hasTable(token_.table))
                fail(token_.pos, QStringLiteral("the report has no table %1.").arg(token_.table));
            if (!names_->hasColumn(token_.table, token_.column))
                fail(token_.pos, QStringLiteral("the table %1 has no column %2.").arg(token_.table, token_.column));
        }
        c.table = token_.table;
        c.column = token_.column;
        advance();
    }

    Condition::Op takeCompare() {
        if (token_.kind != Kind::Compare)
            fail(token_.pos, kCompareExpected);
        const Condition::Op op = token_.op;
        advance();
        return op;
    }

    Lexer lexer_;
    const FormulaNames* names_;
    Token token_;
    int depth_ = 0;
};

} // namespace

void FormulaNames::add(const QString& table, const QStringList& columns) {
    // operator[] creates the entry, so a table added with no columns is still known. Adding the
    // same table again, in whatever letter case, extends its columns.
    QSet<QString>& known = tables_[table.toLower()];
    for (const QString& column : columns)
        known.insert(column.toLower());
}

bool FormulaNames::hasTable(const QString& table) const { return tables_.contains(table.toLower()); }

bool FormulaNames::hasColumn(const QString& table, const QString& column) const {
    // An unknown table gives false just like an unknown column, so callers ask hasTable first to
    // choose the right message.
    const auto found = tables_.constFind(table.toLower());
    return found != tables_.constEnd() && found->contains(column.toLower());
}

std::optional<Condition> ParseSelectionFormula(const QString& formula, const FormulaNames* names) {
    // Trimming only decides whether there is a condition at all. The untrimmed text is parsed, so
    // reported positions count leading blanks.
    if (formula.trimmed().isEmpty())
        return std::nullopt;
    return Parser(formula, names).formula();
}

void ValidateCondition(const Condition& condition, const FormulaNames& names) {
    if (condition.kind != Condition::Kind::Compare) {
        // And, Or and Not nodes hold no field of their own; their children are visited in formula
        // order, so the leftmost unknown field is the one reported.
        for (const Condition& child : condition.children)
            ValidateCondition(child, names);
        return;
    }
    if (!names.hasTable(condition.table))
        throw ReportError(QStringLiteral("Selection formula: the report has no table %1.").arg(condition.table));
    if (!names.hasColumn(condition.table, condition.column))
        throw ReportError(QStringLiteral("Selection formula: the table %1 has no column %2.")
                              .arg(condition.table, condition.column));
}

FormulaNames NamesOfTables(DataProvider& provider, const QStringList& tables) {
    FormulaNames names;
    for (const QString& table : tables)
        names.add(table, provider.columns(table));
    return names;
}

QString FormulaLiteral(const QString& text) {
    QString quoted = text;
    // Only the apostrophe needs doubling, because a quotation mark is an ordinary character
    // between apostrophes. it's becomes 'it''s', and an empty text becomes ''.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString OperatorText(Condition::Op op) {
    switch (op) {
    case Condition::Op::Equal: return QStringLiteral("=");
    case Condition::Op::NotEqual: return QStringLiteral("<>");
    case Condition::Op::Less: return QStringLiteral("<");
    case Condition::Op::Greater: return QStringLiteral(">");
    case Condition::Op::LessOrEqual: return QStringLiteral("<=");
    case Condition::Op::GreaterOrEqual: return QStringLiteral(">=");
    }
    // Reached only by a value outside the listed operators.
    return QStringLiteral("=");
}

} // namespace tandrel::report
