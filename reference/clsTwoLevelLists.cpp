// The records of the problem and solution lists: a category with its
// entries, and an entry. Both lists are the same code with their own names:
// one table of texts each.

#include "clsProblem.h"
#include "clsProblemCategory.h"
#include "clsSolution.h"
#include "clsSolutionCategory.h"

#include "CodeListRecord.h"

#include "common/Globals.h"
#include "common/modColumnText.h"
#include "common/modOdbc.h"
#include "common/modSql.h"

#include <QStringList>

namespace tandrel {

namespace {

// The texts that make one record kind differ from another; the functions below hold the common
// logic. The tables are filled by position, so a new member must be added at the same place in all
// four.
struct LevelTexts {
    QString source;
    QString add, save, remove, load; // lead-ins
    QString listLoad;                // the category's entries
    QString idParam;                 // "@ProblemCategoryID = " or "@ProblemID = "
    QString categoryParam;           // an entry's category; empty for a category
};

// The add, save and remove lead-ins end in a space because the whole parameter list follows. The
// load lead-in already names its parameter, as load appends only the number: category 12 gives
// "exec retProblemCategory @ProblemCategoryID =12".
const LevelTexts kProblemCategory{"clsProblemCategory",
                                  "exec addProblemCategory ",
                                  "exec updProblemCategory ",
                                  "exec delProblemCategory ",
                                  "exec retProblemCategory @ProblemCategoryID =",
                                  "exec retProblemList @ProblemCategoryID = ",
                                  "@ProblemCategoryID = ",
                                  {}};
// An entry has no list of its own, so listLoad is empty, while categoryParam is filled because an
// entry also sends the category it belongs to.
const LevelTexts kProblem{
    "clsProblem", "exec addProblem ", "exec updProblem ",     "exec delProblem ", "exec retProblem @ProblemID =",
    {},           "@ProblemID = ",    "@ProblemCategoryID = "};
const LevelTexts kSolutionCategory{"clsSolutionCategory",
                                   "exec addSolutionCategory ",
                                   "exec updSolutionCategory ",
                                   "exec delSolutionCategory ",
                                   "exec retSolutionCategory @SolutionCategoryID =",
                                   "exec retSolutionList @SolutionCategoryID = ",
                                   "@SolutionCategoryID = ",
                                   {}};
const LevelTexts kSolution{"clsSolution",
                           "exec addSolution ",
                           "exec updSolution ",
                           "exec delSolution ",
                           "exec retSolution @SolutionID =",
                           {},
                           "@SolutionID = ",
                           "@SolutionCategoryID = "};

// The fields of either record, by reference.
struct LevelFields {
    // These references are bound to the members of the calling object. The functions take the
    // struct as const and still change the record through it, so it must not outlive the call it
    // is built for.
    short& id;
    short* category; // null for a category
    QString& description;
    QString& token;
    QString& user;
    bool& held;
};

// Goes by way of a number to a short, so a cell that is no number or does not fit 16 bits makes
// the operation fail instead of being cut down to a wrong id.
short idColumn(int index, const QString& source) {
    return WholeNumber<short>(NumericColumn(ResultCell(index, source), source), source);
}

// Builds the named parameters shared by add, save and remove. For problem 7 of category 3 the list
// begins "@ProblemID = 7, @ProblemCategoryID = 3, @Description = "; for a category the second item
// is left out. The numbers go bare, the texts through SqlLiteral.
QString params(const LevelTexts& t, const LevelFields& f) {
    QStringList p{t.idParam + QString::number(f.id)};
    if (f.category)
        p << t.categoryParam + QString::number(*f.category);
    p << QStringLiteral("@Description = ") + SqlLiteral(f.description)
      << QStringLiteral("@lastupdatedate = ") + SqlLiteral(f.token)
      << QStringLiteral("@lastupdateuser = ") + SqlLiteral(f.user);
    return p.join(QStringLiteral(", "));
}

bool add(const LevelTexts& t, const LevelFields& f) {
    // The reply goes into locals first, and the record changes only after Run has succeeded. A
    // reply whose id cannot be read thus leaves the old id, token and user together, and the
    // record does not become held. If no row comes back, the id sent is kept.
    short id = f.id;
    QString token = f.token, user = f.user;
    if (!codelist::Run(t.add + params(t, f), true, [&] {
            id = idColumn(1, t.source);
            token = ResultCell(2, t.source);
            user = OdbcConnectionInfo.LoginName;
        }))
        return false;
    f.id = id;
    f.token = token;
    f.user = user;
    f.held = true;
    return true;
}

bool save(const LevelTexts& t, const LevelFields& f) {
    // A record that was never loaded or added, or that has been deleted, is refused here before
    // any statement is sent.
    if (!f.held)
        return false;
    return codelist::Run(t.save + params(t, f), true, [&] {
        // The new token replaces the one just sent, so that the same object can be saved again
        // without a fresh load. The user changes only along with a token from the reply.
        f.token = ResultCell(1, t.source);
        f.user = OdbcConnectionInfo.LoginName;
    });
}

bool remove(const LevelTexts& t, const LevelFields& f) {
    // The held flag is not asked for here. The reply carries nothing the record needs, hence the
    // empty row handler; after success the fields keep their values and only the flag falls.
    if (!codelist::Run(t.remove + params(t, f), true, [] {}))
        return false;
    f.held = false;
    return true;
}

// Reads the record of its id; with several rows the last wins, with none the
// fields stay. The row is taken whole or not at all.
bool load(const LevelTexts& t, const LevelFields& f) {
    short id = f.id, category = f.category ? *f.category : 0;
    QString description = f.description, token = f.token, user = f.user;
    // An entry's row has its category in column 2, which moves the rest along by one: description,
    // token and user are columns 3, 4 and 5 for an entry, and 2, 3 and 4 for a category.
    const int d = f.category ? 3 : 2;
    if (!codelist::Run(t.load + QString::number(f.id), true, [&] {
            id = idColumn(1, t.source);
            if (f.category)
                category = idColumn(2, t.source);
            description = ResultCell(d, t.source);
            token = ResultCell(d + 1, t.source);
            user = ResultCell(d + 2, t.source);
        }))
        return false;
    f.id = id;
    if (f.category)
        *f.category = category;
    f.description = description;
    f.token = token;
    f.user = user;
    f.held = true;
    return true;
}

// The entries of a category: "id;description" under the id, up to the row
// limit; empty when the statement fails.
TextCollection loadItems(const LevelTexts& t, short categoryId) {
    TextCollection items;
    const bool ran = codelist::Run(t.listLoad + QString::number(categoryId), true, [&] {
        // Rows past the limit are skipped, not treated as an error, and the skip comes before
        // their cells are read. With a limit of 2, a third row adds nothing. A limit of zero or
        // less means no limit.
        if (gMaxRowCount > 0 && items.Count() >= gMaxRowCount)
            return;
        // An entry 4 with the text Leak is stored as "4;Leak" under the key "4". The text comes
        // from column 3; column 2 is not used.
        const QString id = QString::number(idColumn(1, t.source));
        items.Add(id + QLatin1Char(';') + ResultCell(3, t.source), id);
    });
    // A failure partway through drops the entries already gathered, so the caller gets the full
    // list up to the limit or an empty one, not a silent part of it.
    return ran ? items : TextCollection();
}

} // namespace

// Defines the four operations of a category class. The braces fill LevelFields in its declared
// order, with nullptr marking a record that has no parent category. Load replaces the entries only
// after the category itself was read, so a failed load keeps the old ones; if only the entries
// cannot be read, Load still returns true and the list is empty.
#define TANDREL_TWO_LEVEL_CATEGORY(Class, texts, idField)                                                              \
    bool Class::Add() { return add(texts, {idField, nullptr, Description, LastUpdateDate, LastUpdateUser, held_}); }   \
    bool Class::Save() { return save(texts, {idField, nullptr, Description, LastUpdateDate, LastUpdateUser, held_}); } \
    bool Class::Delete() {                                                                                             \
        return remove(texts, {idField, nullptr, Description, LastUpdateDate, LastUpdateUser, held_});                  \
    }                                                                                                                  \
    bool Class::Load() {                                                                                               \
        if (!load(texts, {idField, nullptr, Description, LastUpdateDate, LastUpdateUser, held_}))                      \
            return false;                                                                                              \
        items_ = loadItems(texts, idField);                                                                            \
        return true;                                                                                                   \
    }

// The same operations for an entry. The address of the category field makes params send it and
// load read it, and there is no list to fill afterwards.
#define TANDREL_TWO_LEVEL_ENTRY(Class, texts, idField, categoryField)                                                  \
    bool Class::Add() {                                                                                                \
        return add(texts, {idField, &categoryField, Description, LastUpdateDate, LastUpdateUser, held_});              \
    }                                                                                                                  \
    bool Class::Save() {                                                                                               \
        return save(texts, {idField, &categoryField, Description, LastUpdateDate, LastUpdateUser, held_});             \
    }                                                                                                                  \
    bool Class::Delete() {                                                                                             \
        return remove(texts, {idField, &categoryField, Description, LastUpdateDate, LastUpdateUser, held_});           \
    }                                                                                                                  \
    bool Class::Load() {                                                                                               \
        return load(texts, {idField, &categoryField, Description, LastUpdateDate, LastUpdateUser, held_});             \
    }

// Each line ties a class to its table of texts and its id fields. The compiler would accept a
// wrong pairing, as the tables share one type and the ids are all short, so check both when adding
// a line. The field names follow the classes' own spelling, which need not match the parameter
// names in the tables.
TANDREL_TWO_LEVEL_CATEGORY(clsProblemCategory, kProblemCategory, ProblemCategoryID)
TANDREL_TWO_LEVEL_CATEGORY(clsSolutionCategory, kSolutionCategory, SolutionCategoryid)
TANDREL_TWO_LEVEL_ENTRY(clsProblem, kProblem, ProblemID, ProblemCategoryID)
TANDREL_TWO_LEVEL_ENTRY(clsSolution, kSolution, SolutionID, SolutionCategoryid)

#undef TANDREL_TWO_LEVEL_CATEGORY
#undef TANDREL_TWO_LEVEL_ENTRY

} // namespace tandrel
