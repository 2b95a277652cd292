// A program that changes table files and then waits, for the test that
// kills it before it closes them:
//   handheld_tables_child control FILE      the table-file control: the rows
//                                           changed as a download does, the
//                                           file left open
//   handheld_tables_child spill FILE        the same, then so many rows added
//                                           that they reach the file itself
//   handheld_tables_child rewrite FILE      the table-file control: every row
//                                           edited, so many that the rows the
//                                           file held are overwritten in it
//   handheld_tables_child workspace A B     inside the workspace's
//                                           transaction: A emptied, a row
//                                           added to B
//   handheld_tables_child engine FILE       without a transaction: FILE
//                                           emptied
// It writes "ready" once the changes are made, and waits for its input to end.

#include "handheld/tables/clsPalmSource.h"
#include "RowChanges.h"

#include "handheld/tables/DBEngine.h"
#include "handheld/tables/PdbData.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace tandrel::tables;

namespace {

void waitForever() {
    std::puts("ready");
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    try {
        if (mode == QLatin1String("control") || mode == QLatin1String("spill")) {
            PdbData pdb;
            if (pdb.Open(QString::fromLocal8Bit(argv[2])) != 0)
                return 1;
            Recordset& rs = *pdb.Recordset();
            tandrel::test::ChangePriorities(rs);
            // More than the connection keeps in memory before it writes.
            for (int i = 0; mode == QLatin1String("spill") && i < 12000; ++i) {
                rs.AddNew();
                rs.Fields(QStringLiteral("CODE")).SetValue(QString::number(i));
                rs.Fields(QStringLiteral("DESC")).SetValue(QString(250, QLatin1Char('x')));
                rs.Update();
            }
            waitForever();
        } else if (mode == QLatin1String("rewrite")) {
            PdbData pdb;
            if (pdb.Open(QString::fromLocal8Bit(argv[2])) != 0)
                return 1;
            Recordset& rs = *pdb.Recordset();
            while (!rs.Eof()) {
                rs.Edit();
                rs.Fields(QStringLiteral("DESC")).SetValue(QString(250, QLatin1Char('y')));
                rs.Update();
                rs.MoveNext();
            }
            waitForever();
        } else if (mode == QLatin1String("workspace") && argc == 4) {
            clsPalmSource a;
            clsPalmSource b;
            a.Connect(QString::fromLocal8Bit(argv[2]));
            a.BeginTransaction();
            b.Connect(QString::fromLocal8Bit(argv[3]));
            a.ExecuteStatement(QStringLiteral("DELETE * FROM SFTABLE"));
            b.ExecuteStatement(QStringLiteral("INSERT INTO SFTABLE VALUES ('9', 'Changed')"));
            waitForever();
        } else if (mode == QLatin1String("engine")) {
            std::shared_ptr<Database> db = DBEngine::OpenDatabase(QString::fromLocal8Bit(argv[2]));
            db->Execute(QStringLiteral("DELETE FROM SFTABLE"));
            waitForever();
        } else {
            return 2;
        }
    } catch (const tandrel::TandrelError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.description()));
        return 1;
    }
    return 0;
}
