#pragma once

#include <functional>
#include <optional>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QProgressBar;

namespace tandrel {

class DataGrid;
class KeyedStatusBar;
class KeyedToolBar;

// The major locations the logged-on user works at, each "code TAB name TAB
// further columns"; none when they could not be read (the database has
// said why). The user records live above this layer: the program gives the
// loader.
using SelectedLocationsLoader = std::function<std::optional<QStringList>()>;
void SetSelectedLocationsLoader(SelectedLocationsLoader loader);

// "Share Parts": copies the part of the current major location to the
// user's other locations that are checked: added where a location does not
// keep it yet (with no stock), its descriptive and cost fields written over
// where it does.
class frmShareParts : public QDialog {
    Q_OBJECT
public:
    explicit frmShareParts(QWidget* parent = nullptr);

    // Opens the window modally for the part and returns once it has closed.
    static void Display(const QString& partNo, QWidget* parent = nullptr);

    // What became of one checked location.
    struct Outcome {
        QString location;
        enum Kind { Added, Updated, Failed } kind = Failed;
        QString reason; // why it failed
    };

    void setPartNo(const QString& partNo) { partNo_ = partNo; }
    // The commands "save", "refresh" and "cancel".
    void ShareCommand(const QString& key);
    // The rows anew, every one unchecked.
    void FillShareGrid();
    // Copies the part to every checked location. True when every one took
    // it; false also when the part could not be read here, or none is
    // checked. Each location's outcome stays in outcomes().
    bool ShareSelectedLocations();
    // A click on the grid: on the check column's header it turns every
    // row's check around.
    void GridClicked(int row, int col);
    // After a check changed.
    void CheckChanged();

    const QList<Outcome>& outcomes() const { return outcomes_; }
    DataGrid* flxList() const { return flxList_; }
    QProgressBar* pbShare() const { return pbShare_; }
    KeyedToolBar* tlbDetails() const { return tlbDetails_; }
    KeyedStatusBar* sbList() const { return sbList_; }
    // The status texts shown while saving, in turn.
    const QStringList& statusTexts() const { return statusTexts_; }

    // Esc and the close box wait for nothing while a save runs: refused.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Outcome CopyTo(const QString& location, class clsParts& source);
    void ShowSummary();

    QString partNo_;
    bool saving_ = false;
    QList<Outcome> outcomes_;
    QStringList statusTexts_;
    DataGrid* flxList_;
    QProgressBar* pbShare_;
    KeyedToolBar* tlbDetails_;
    KeyedStatusBar* sbList_;
};

} // namespace tandrel
