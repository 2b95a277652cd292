#pragma once

// Table files as files: made from the schema, copied, checked against the
// schema, and the templates that the build writes into the package folder
// beside the program folder. Every table file made or copied here is
// readable and writable by its owner alone (0600): the tables carry work
// orders, employees and their handheld check values.

#include <QString>
#include <QStringList>
#include <vector>

namespace tandrel::tables {

// Makes a new, empty table file of a table of the schema. A file of that
// path that exists already is an error, and so is a table the schema lacks.
void CreateTableFile(const QString& path, const QString& table);

// Copies a table file (a template to a user's folder, a table to a device):
// the copy holds the rows as the source's last commit left them, also when a
// writer died in the middle of a change, and takes the target's place whole,
// or the target stays as it was. A source that is no table file is not
// copied.
void CopyTableFile(const QString& source, const QString& target);

// How a file differs from its table of the schema: its fields (names, types
// and lengths, in order) and the checks that keep its values typed. Empty
// when it agrees.
QStringList CompareWithSchema(const QString& path, const QString& table);

// A template: its path under the package folder and its table.
struct TemplateFile {
    QString path;
    QString table;
};

// Every template: each technicians' table under the main program's name in
// the application package folder (AppPkg/Palm (0100 - QKM2)/EQKM20100_T.PDB)
// and under Dockhand's name in the package folder (T.MDB); each
// service-request table under its name in the package folder (QRTWORKR.MDB),
// which the set-up copies into the program folder's palmpilot folder.
std::vector<TemplateFile> TemplateFiles();

// Writes every template under the package folder, each replacing the one
// there; the paths written.
QStringList WriteTemplates(const QString& packageFolder);

} // namespace tandrel::tables
