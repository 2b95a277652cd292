// The cursor of a table file as each of the three faces hands it out: an
// empty table at BOF and EOF, a deletion followed by MoveNext reaching the
// next row, a walk that deletes every row, MoveFirst and the position past
// deleted rows, fields by name in any case and by position, a name the table
// lacks, rows added and edited; and the conversions of the texts handed to a
// field, each refused value leaving the file as it was.

#include "TableFixture.h"

#include "handheld/tables/clsPalmSource.h"
#include "handheld/tables/DBEngine.h"
#include "handheld/tables/PdbData.h"

#include <gtest/gtest.h>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

using namespace tandrel;
using namespace tandrel::tables;
using tandrel::test::MakeTableFile;
using tandrel::test::Raised;
using tandrel::test::RaisedBy;
using tandrel::test::StoredRows;

namespace {

enum class Face { TableControl, Engine, PalmSource };

// A file's rows as one of the faces hands them out, and that face's way of
// storing them when done: the control closes with keep True, the engine
// closes the database, Reqferry's source disconnects.
class FaceCursor {
public:
    FaceCursor(Face face, const QString& path) : face_(face) {
        switch (face) {
        case Face::TableControl:
            EXPECT_EQ(pdb_.Open(path), 0);
            rs_ = pdb_.Recordset();
            break;
        case Face::Engine:
            db_ = DBEngine::OpenDatabase(path);
            rs_ = db_->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
            break;
        case Face::PalmSource:
            source_.Connect(path);
            source_.TableSelect(QStringLiteral("SELECT * FROM SFTABLE"));
            rs_ = source_.Records()->Records;
            break;
        }
    }

    Recordset& rs() { return *rs_; }

    void finish() {
        switch (face_) {
        case Face::TableControl:
            rs_->Close();
            EXPECT_EQ(pdb_.Close(true), 0);
            break;
        case Face::Engine:
            db_->Close();
            break;
        case Face::PalmSource:
            source_.Disconnect();
            break;
        }
    }

private:
    Face face_;
    PdbData pdb_;
    std::shared_ptr<Database> db_;
    clsPalmSource source_;
    std::shared_ptr<Recordset> rs_;
};

QString code(Recordset& rs) { return rs.Fields(QStringLiteral("CODE")).Value().Text(); }

// Minor locations: CODE, DESC, MAJORLOC.
const std::vector<QStringList> kThreeRows = {
    {QStringLiteral("A"), QStringLiteral("Ward A"), QStringLiteral("MAIN")},
    {QStringLiteral("B"), QStringLiteral("Ward B"), QStringLiteral("MAIN")},
    {QStringLiteral("C"), QStringLiteral("Ward C"), QStringLiteral("EAST")},
};

struct CursorCase {
    std::string name;
    std::vector<QStringList> rows;
    std::function<QString(Recordset&)> walk; // what the walk saw
    QString seen;
    QStringList after; // the file's rows once the face stored them
};

const std::vector<CursorCase> kCursorCases = {
    {"EmptyTableIsAtBofAndEof",
     {},
     [](Recordset& rs) {
         return QStringLiteral("BOF %1, EOF %2, %3 rows; reading: %4; MoveNext: %5")
             .arg(rs.Bof())
             .arg(rs.Eof())
             .arg(rs.RecordCount())
             .arg(RaisedBy([&] { code(rs); }).number)
             .arg(RaisedBy([&] { rs.MoveNext(); }).number);
     },
     QStringLiteral("BOF 1, EOF 1, 0 rows; reading: 3021; MoveNext: 3021"),
     {}},
    {"DeleteThenMoveNextReachesTheNextRow",
     kThreeRows,
     [](Recordset& rs) {
         rs.Delete();
         const Raised deleted = RaisedBy([&] { code(rs); });
         rs.MoveNext();
         return QStringLiteral("reading the deleted row: %1; next: %2").arg(deleted.number).arg(code(rs));
     },
     QStringLiteral("reading the deleted row: 3167; next: B"),
     {QStringLiteral("B|Ward B|MAIN"), QStringLiteral("C|Ward C|EAST")}},
    {"DeletingEveryRowOfAWalkEmptiesTheTable",
     kThreeRows,
     [](Recordset& rs) {
         QStringList seen;
         if (!rs.Bof() && !rs.Eof())
             while (!rs.Eof()) {
                 seen << code(rs);
                 rs.Delete();
                 rs.MoveNext();
             }
         return seen.join(QLatin1Char(' ')) + QStringLiteral("; %1 rows").arg(rs.RecordCount());
     },
     QStringLiteral("A B C; 0 rows"),
     {}},
    {"MoveFirstAndAbsolutePositionSkipDeletedRows",
     kThreeRows,
     [](Recordset& rs) {
         const auto at = [&] { return QStringLiteral("%1@%2").arg(code(rs)).arg(rs.AbsolutePosition()); };
         QStringList seen{QStringLiteral("BOF %1").arg(rs.Bof())};
         while (!rs.Eof()) {
             seen << at();
             rs.MoveNext();
         }
         seen << QStringLiteral("EOF@%1").arg(rs.AbsolutePosition());
         rs.MoveFirst();
         seen << at();
         rs.Delete();
         rs.MoveFirst();
         seen << at();
         rs.MoveNext();
         seen << at();
         for (int i = 0; i < 2; ++i) {
             rs.MoveFirst();
             rs.Delete();
         }
         seen << QStringLiteral("MoveFirst of no rows: %1").arg(RaisedBy([&] { rs.MoveFirst(); }).number);
         return seen.join(QLatin1Char(' '));
     },
     QStringLiteral("BOF 0 A@0 B@1 C@2 EOF@-1 A@0 B@0 C@1 MoveFirst of no rows: 3021"),
     {}},
    {"FieldsByNameInAnyCaseAndByPosition",
     kThreeRows,
     [](Recordset& rs) {
         rs.MoveNext();
         return QStringList{
             rs.Fields(QStringLiteral("code")).Value().Text(), rs.Fields(QStringLiteral("Desc")).Value().Text(),
             rs.Fields(QStringLiteral("majorLOC")).Value().Text(),
             rs.Fields(2).Name() + QLatin1Char('=') + rs.Fields(2).Value().Text(), QString::number(rs.FieldCount())}
             .join(QLatin1Char('|'));
     },
     QStringLiteral("B|Ward B|MAIN|MAJORLOC=MAIN|3"),
     {QStringLiteral("A|Ward A|MAIN"), QStringLiteral("B|Ward B|MAIN"), QStringLiteral("C|Ward C|EAST")}},
    {"AFieldTheTableLacksIsRaisedWithItsName",
     kThreeRows,
     [](Recordset& rs) {
         const Raised byName = RaisedBy([&] { rs.Fields(QStringLiteral("ROOMID")); });
         const Raised byPosition = RaisedBy([&] { rs.Fields(3); });
         return QStringLiteral("%1 %2; %3")
             .arg(byName.number)
             .arg(byName.description.contains(QLatin1String("ROOMID")))
             .arg(byPosition.number);
     },
     QStringLiteral("3265 1; 3265"),
     {QStringLiteral("A|Ward A|MAIN"), QStringLiteral("B|Ward B|MAIN"), QStringLiteral("C|Ward C|EAST")}},
    {"AddNewEditAndUpdate",
     kThreeRows,
     [](Recordset& rs) {
         const long setting = RaisedBy([&] { rs.Fields(QStringLiteral("DESC")).SetValue(QStringLiteral("x")); }).number;
         const long updating = RaisedBy([&] { rs.Update(); }).number;
         rs.Edit();
         rs.Fields(QStringLiteral("DESC")).SetValue(QStringLiteral("Ward A, upstairs"));
         const QString whileEditing = rs.Fields(QStringLiteral("DESC")).Value().Text();
         rs.Update();
         rs.MoveNext();
         rs.AddNew();
         rs.Fields(QStringLiteral("CODE")).SetValue(QStringLiteral("D"));
         rs.Fields(QStringLiteral("MAJORLOC")).SetValue(QStringLiteral("MAIN"));
         rs.Update();
         QStringList walked;
         while (!rs.Eof()) {
             walked << code(rs);
             rs.MoveNext();
         }
         return QStringLiteral("set without Edit: %1; Update without AddNew: %2; while editing: %3; then %4; %5 rows")
             .arg(setting)
             .arg(updating)
             .arg(whileEditing, walked.join(QLatin1Char(' ')))
             .arg(rs.RecordCount());
     },
     QStringLiteral("set without Edit: 3020; Update without AddNew: 3020; while editing: Ward A, upstairs; then B C D; "
                    "4 rows"),
     {QStringLiteral("A|Ward A, upstairs|MAIN"), QStringLiteral("B|Ward B|MAIN"), QStringLiteral("C|Ward C|EAST"),
      QStringLiteral("D|(null)|MAIN")}},
    {"EmptiedAndRefilledAsADownloadDoes",
     kThreeRows,
     [](Recordset& rs) {
         while (!rs.Eof()) {
             rs.Delete();
             rs.MoveNext();
         }
         for (const char* c : {"X", "Y"}) {
             rs.AddNew();
             rs.Fields(QStringLiteral("CODE")).SetValue(QString::fromLatin1(c));
             rs.Update();
         }
         return QStringLiteral("EOF %1, %2 rows").arg(rs.Eof()).arg(rs.RecordCount());
     },
     QStringLiteral("EOF 1, 2 rows"),
     {QStringLiteral("X|(null)|(null)"), QStringLiteral("Y|(null)|(null)")}},
};

class Cursor : public ::testing::TestWithParam<std::tuple<CursorCase, Face>> {};

TEST_P(Cursor, WalksAsCase) {
    const auto& [c, face] = GetParam();
    QTemporaryDir dir;
    const QString path = MakeTableFile(dir, QStringLiteral("TRMINORL.MDB"), QStringLiteral("TRMINORL"), c.rows);
    FaceCursor cursor(face, path);
    EXPECT_EQ(c.walk(cursor.rs()), c.seen);
    cursor.finish();
    EXPECT_EQ(StoredRows(path), c.after);
}

std::string cursorName(const ::testing::TestParamInfo<std::tuple<CursorCase, Face>>& p) {
    const Face face = std::get<1>(p.param);
    return std::get<0>(p.param).name + (face == Face::TableControl ? "_TableControl"
                                        : face == Face::Engine     ? "_Engine"
                                                                   : "_PalmSource");
}

INSTANTIATE_TEST_SUITE_P(Faces, Cursor,
                         ::testing::Combine(::testing::ValuesIn(kCursorCases),
                                            ::testing::Values(Face::TableControl, Face::Engine, Face::PalmSource)),
                         cursorName);

// A text handed to a field of a table, and what the field then holds: the
// error number of a refused text, or the value read back as text, as a
// number and as yes or no ("#n" for the error such a reading raises), and as
// the file stores it.
struct ConversionCase {
    std::string name;
    const char* table;
    const char* field;
    QString input;
    long refused; // 0: taken
    QString text;
    QString number;
    QString boolean;
    QString stored;
};

const std::vector<ConversionCase> kConversions = {
    {"WholeNumberFromDigits", "TRPCATEG", "PROBLEMID", QStringLiteral("42"), 0, QStringLiteral("42"),
     QStringLiteral("42"), QStringLiteral("True"), QStringLiteral("42")},
    {"WholeNumberWithBlanksAndSign", "TRPCATEG", "PROBLEMID", QStringLiteral(" -7 "), 0, QStringLiteral("-7"),
     QStringLiteral("-7"), QStringLiteral("True"), QStringLiteral("-7")},
    {"WholeNumberFromDigitsAndLetters", "TRPCATEG", "PROBLEMID", QStringLiteral("12a"), kErrConversion},
    {"WholeNumberFromAFraction", "TRPCATEG", "PROBLEMID", QStringLiteral("1.5"), kErrConversion},
    {"WholeNumberBeyond32Bits", "TRPCATEG", "PROBLEMID", QStringLiteral("2147483648"), kErrConversion},
    {"WholeNumberFromAnEmptyTextIsNull", "TRPCATEG", "PROBLEMID", QString(), 0, QString(), QStringLiteral("#94"),
     QStringLiteral("#94"), QStringLiteral("(null)")},
    {"NumberFromADecimal", "TREVENT", "WorkHours", QStringLiteral("1.5"), 0, QStringLiteral("1.5"),
     QStringLiteral("1.5"), QStringLiteral("True"), QStringLiteral("1.5")},
    {"NumberWithADecimalCommaIsRefused", "TREVENT", "WorkHours", QStringLiteral("1,5"), kErrConversion},
    {"NumberFromLetters", "TREVENT", "PartsCost", QStringLiteral("ten"), kErrConversion},
    {"TextOfItsFullLength", "TREVENT", "ID", QStringLiteral("A123"), 0, QStringLiteral("A123"), QStringLiteral("#3421"),
     QStringLiteral("#3421"), QStringLiteral("A123")},
    {"TextOneCharacterTooLong", "TREVENT", "ID", QStringLiteral("A1234"), kErrFieldTooSmall},
    {"TextLengthCountsCharacters", "TREVENT", "ID", QStringLiteral("ÄÖÜß"), 0, QStringLiteral("ÄÖÜß"),
     QStringLiteral("#3421"), QStringLiteral("#3421"), QStringLiteral("ÄÖÜß")},
    {"TextThatIsANumberReadsAsOne", "TRUPARTS", "Quantity", QStringLiteral(" 3 "), 0, QStringLiteral(" 3 "),
     QStringLiteral("3"), QStringLiteral("True"), QStringLiteral(" 3 ")},
    {"EmptyTextStaysAText", "TREVENT", "ID", QString(), 0, QString(), QStringLiteral("#3421"), QStringLiteral("#3421"),
     QString()},
    {"YesNoFromTrue", "TREVENT", "Completed", QStringLiteral("True"), 0, QStringLiteral("True"), QStringLiteral("-1"),
     QStringLiteral("True"), QStringLiteral("-1")},
    {"YesNoFromZero", "TREVENT", "Completed", QStringLiteral("0"), 0, QStringLiteral("False"), QStringLiteral("0"),
     QStringLiteral("False"), QStringLiteral("0")},
    {"YesNoFromMinusOne", "TREVENT", "Completed", QStringLiteral("-1"), 0, QStringLiteral("True"), QStringLiteral("-1"),
     QStringLiteral("True"), QStringLiteral("-1")},
    {"YesNoFromFalseInSmallLetters", "TREVENT", "DefCC", QStringLiteral("false"), 0, QStringLiteral("False"),
     QStringLiteral("0"), QStringLiteral("False"), QStringLiteral("0")},
    {"YesNoFromX", "TREVENT", "DefCC", QStringLiteral("x"), kErrConversion},
    {"YesNoFromAnEmptyTextIsNull", "TREVENT", "DefCC", QString(), 0, QString(), QStringLiteral("#94"),
     QStringLiteral("#94"), QStringLiteral("(null)")},
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, StoresWhatTheFieldTakesAndNothingOfWhatItRefuses) {
    const ConversionCase& c = GetParam();
    QTemporaryDir dir;
    const QString table = QString::fromLatin1(c.table);
    const QString field = QString::fromLatin1(c.field);
    const QString path = MakeTableFile(dir, table + QLatin1String(".MDB"), table);
    const QStringList empty = [&] {
        std::shared_ptr<Database> db = DBEngine::OpenDatabase(path);
        std::shared_ptr<Recordset> rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
        rs->AddNew();
        rs->Update();
        db->Close();
        return StoredRows(path);
    }();
    const std::vector<SchemaField> fields = TableFields(table);
    const int column = int(std::find_if(fields.begin(), fields.end(),
                                        [&](const SchemaField& f) { return field == QLatin1String(f.field); }) -
                           fields.begin());

    std::shared_ptr<Database> db = DBEngine::OpenDatabase(path);
    std::shared_ptr<Recordset> rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
    rs->Edit();
    const Raised refused = RaisedBy([&] { rs->Fields(field).SetValue(c.input); });
    rs->Update();
    db->Close();
    ASSERT_EQ(refused.number, c.refused) << refused.description.toStdString();
    if (c.refused) {
        EXPECT_TRUE(refused.description.contains(field)) << refused.description.toStdString();
        EXPECT_EQ(StoredRows(path), empty);
        return;
    }
    db = DBEngine::OpenDatabase(path);
    rs = db->OpenRecordset(QStringLiteral("SELECT * FROM SFTABLE"));
    const FieldValue v = rs->Fields(field).Value();
    const auto reading = [](const std::function<QString()>& read) {
        QString text;
        const Raised r = RaisedBy([&] { text = read(); });
        return r.number ? QStringLiteral("#%1").arg(r.number) : text;
    };
    EXPECT_EQ(v.Text(), c.text);
    EXPECT_EQ(v.IsNull(), c.stored == QLatin1String("(null)"));
    EXPECT_EQ(reading([&] { return QString::number(v.Number()); }), c.number);
    EXPECT_EQ(reading([&] { return v.Boolean() ? QStringLiteral("True") : QStringLiteral("False"); }), c.boolean);
    db->Close();
    EXPECT_EQ(StoredRows(path).value(0).split(QLatin1Char('|')).value(column), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Texts, Conversion, ::testing::ValuesIn(kConversions), tandrel::test::CaseName());

} // namespace
