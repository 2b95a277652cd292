#pragma once

#include "common/widgets/DataGrid.h"
#include "common/widgets/KeyedToolBar.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

namespace tandrel {

// The Reports tab of a screen: the catalogue reports linked to the screen's
// fixed key ("EQUIPMENT", "Open Work Orders Screen", ...), which the user
// adds, deletes (one link, or every link of the report on every screen),
// refreshes and previews. A link belongs to the key, never to a record: the
// tab lists the same reports whatever record the screen shows, and a
// preview shows the whole report.
//
// The tab lays its grid flxReports into the page it is given and sets the
// states of the screen's Reports toolbar, whose buttons are "new", "delete",
// "refresh" and "preview" (those the toolbar lacks are added). The screen
// turns the buttons' clicks and their function keys (F2, F4, F6, F7) into
// the commands of CommandOfButton and hands them to RunCommand, through its
// own dispatcher where it has one:
//
//     reports_ = new LinkedReportsTab(QStringLiteral("PARTS"), reportsPage(), toolbar(kReportsTab), this);
//     reports_->sendCommand = [this](const QString& key) { Action(key); };
//     reports_->LoadLinkedReports();
//     ...
//     void RunReportCommand(const QString& key) override { reports_->RunCommand(key); }
class LinkedReportsTab : public QObject {
    Q_OBJECT
public:
    LinkedReportsTab(const QString& screenKey, QWidget* page, KeyedToolBar* toolbar, QObject* parent = nullptr);
    ~LinkedReportsTab() override;

    const QString& screenKey() const { return screenKey_; }
    DataGrid* flxReports() const { return flxReports_.data(); }
    KeyedToolBar* toolbar() const { return toolbar_; }

    // The grid without data rows: the link id (hidden), the file name and
    // the description, the header bold, the widths fitted.
    void SetupReportGrid();
    // Reads the links of the screen key into the grid; the first row becomes
    // current when there is one.
    void LoadLinkedReports();
    // Asks (the first question unless the user's "Bypass Confirmation
    // Messages" is on), then deletes the link, or every link of its report.
    // True when the list is to be read again: a deletion was done, or the
    // link was gone (another user deleted it first), which is said.
    bool DeleteLinkedReport(int linkedReportId);
    // "delete" and "preview" enabled exactly while a data row is current.
    void UpdateReportButtons();
    // True while the grid's current row is a data row.
    bool HasCurrentReport() const;

    // "new_report", "delete_report", "refresh_report_list" and
    // "preview_report"; false (nothing done) for any other key. Delete and
    // preview do nothing without a current data row.
    bool RunCommand(const QString& commandKey);
    // The command of a toolbar button's key; empty for a key of none.
    static QString CommandOfButton(const QString& buttonKey);

    // Where the grid's double click sends "preview_report": the screen's
    // dispatcher, so that its permission check and its one-command-at-a-time
    // rule apply. Without one, RunCommand.
    std::function<void(const QString& commandKey)> sendCommand;
    // Replaceable for tests: the dialog that adds links (by default
    // frmLinkedReport over the page's window), and the preview (by default
    // PreviewReportFile).
    std::function<void(const QString& screenKey)> addLink;
    std::function<void(const QString& fileName)> preview;
    // The link read before a delete runs with database errors not shown:
    // a read that fails deletes nothing, and the delete itself still shows
    // why it was refused.
    bool quietLinkLoad = false;

private:
    QString screenKey_;
    QPointer<QWidget> page_;
    QPointer<KeyedToolBar> toolbar_;
    // The grid lives in the page and goes with the tab.
    QPointer<DataGrid> flxReports_;
};

} // namespace tandrel
