#pragma once

#include "common/widgets/modForms.h"

#include <functional>
#include <QString>

namespace tandrel {

class DataGrid;
class KeyedToolBar;
class KeyPreview;
class TabStrip;

// "My Reports List": the logged-on user's own list of catalogue reports, from
// which any of them is previewed at once. The toolbar's "new" (F2) adds
// reports through the "User Report" dialog, "delete" (F4) takes the current
// one off the list (only the user's own entry: the catalogue and the other
// users' lists keep it), "refresh" (F6) reads the list again and "preview"
// (F7) shows the current report as a whole. F6 works whatever state its
// button is in; F2, F4 and F7 only while their buttons are enabled.
//
// Each command checks the permission object of its own button, however it
// was started: "frmMyReports.tlbReports_new", "frmMyReports.tlbReports_delete",
// "frmMyReports.tlbReports_refresh" and "frmMyReports.tlbReports_preview".
//
// The window's size is kept per user in "MyReports Screen".
class frmMyReports : public ChildForm {
    Q_OBJECT
public:
    static inline const QString kFormName = QStringLiteral("frmMyReports");
    static inline const QString kCaption = QStringLiteral("My Reports List");
    static inline const QString kSizeSection = QStringLiteral("MyReports Screen");

    frmMyReports();
    ~frmMyReports() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_Activate() override;

    // Reads the list into the grid; no row is made current.
    void LoadMyReports();
    // "delete" and "preview" enabled exactly while a data row is current.
    void UpdateButtons();
    bool HasCurrentReport() const;

    // "my_new_report", "delete_my_report", "refresh_my_reports_list" and
    // "preview_report", each after the permission check of its button;
    // false (nothing done) for any other key.
    bool RunCommand(const QString& commandKey);
    // The command of a toolbar button's key; empty for a key of none.
    static QString CommandOfButton(const QString& buttonKey);
    // The permission object of a command's button; empty for a key of none.
    static QString PermissionObjectOf(const QString& commandKey);

    TabStrip* tabMain() const { return tabMain_; }
    KeyedToolBar* tlbReports() const { return tlbReports_; }
    DataGrid* flxReports() const { return flxReports_; }

    // Replaceable for tests: the dialog that adds reports (by default
    // frmAddUserReport over this window) and the preview (by default
    // PreviewReportFile).
    std::function<void()> addReports;
    std::function<void(const QString& fileName)> preview;

private:
    void SetupGrid();
    bool DeleteMyReport(int reportId);

    TabStrip* tabMain_;
    KeyedToolBar* tlbReports_;
    DataGrid* flxReports_;
    KeyPreview* keyPreview_;
    bool running_ = false;
};

// Makes My Reports known to the main window's child-window registry under
// its name, "frmMyReports".
void RegisterMyReportsWindows();

} // namespace tandrel
