#pragma once

#include <functional>
#include <QString>

namespace tandrel {

class DataGrid;

// What the export needs from the program around it. The main window fills it
// at load; members left empty keep their defaults.
struct GridExportEnvironment {
    // Terminal Server mode. Default: gTerminalServer, the main window's flag.
    std::function<bool()> terminalServer;
    // The Save dialog, given a proposed file name and the filter
    // "*.*|All Files"; the chosen path, or an empty text when cancelled.
    // Default: the prompt service's file dialog, opened in the user's
    // documents folder; it does not ask about replacing.
    std::function<QString(const QString& proposedName, const QString& filter)> saveFileName;
    // Opens a file with its associated program, without a word when it
    // cannot; false then. Default: OpenDocument without its error box.
    std::function<bool(const QString& path)> openDocument;
};
void SetGridExportEnvironment(GridExportEnvironment environment);

// The private folder (readable by the user alone) that exports are written
// into; made on first use. It stays when the program ends: the spreadsheet
// program may still be reading a file in it, and an export is the user's.
QString GridExportFolder();

// Writes the grid as a spreadsheet (Office Open XML): every row, header and
// total rows included, every column, hidden ones hidden in the sheet, the
// grid's widths, the header row and bold cells bold. Ticks are written as
// true or false, dates of Date columns as dates, plain numbers as numbers,
// everything else as the text it is. Throws TandrelError when the file
// cannot be written.
void SaveGridWorkbook(const DataGrid& grid, const QString& path);

// Hands the grid to the user as a spreadsheet file. Ordinarily the file goes
// to the private folder (a "Tow" name ending in ".xls") and is opened with
// its associated program; when no program opens it, the user chooses where
// it is saved instead and is told where it went. In Terminal Server mode the
// user chooses where it is saved. Afterwards the header row is current,
// except when the user cancels at the question whether to replace a file.
// Errors of writing, copying or deleting reach the caller as TandrelError.
void ExportGridToExcel(DataGrid& grid);

} // namespace tandrel
