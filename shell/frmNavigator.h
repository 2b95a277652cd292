#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QWidget>

class QDockWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace tandrel {

// One node of the navigator's tree, in the order the tree adds them.
struct NavigatorNode {
    enum Condition {
        Always,
        BuildingDisplay, // the loaded option "BuildingDisplay" is "1"
        RiskRating,      // the loaded option "RiskRating" is "1"
        NoHideWorkClass, // "Hide WorkClass Code" is not "1", and so on
        NoHideUtility,
        NoHidePriority,
        NoHideWorkGroup,
        NoHideCostCenterGroup,
        NoHideActionCode,
    };
    const char* key;
    const char* text;
    const char* imageKey;
    const char* parent; // nullptr for the root
    bool folder;
    bool expanded;      // folders only
    const char* window; // the window a double click opens; nullptr for folders
    Condition condition;
};
const QList<NavigatorNode>& NavigatorNodes();

// The window behind the handheld synchronisation node (the main window's
// sync command opens it).
inline const QString kHandheldSyncWindow = QStringLiteral("frmSatelliteForms2");

// The navigator: the tree of the program's screens, docked at the left edge
// of the main window. A double click on a screen node opens its window as
// the matching menu command does.
class frmNavigator : public QWidget {
    Q_OBJECT
public:
    explicit frmNavigator(QWidget* parent = nullptr);

    // Empties the tree and builds it from the node table and the options.
    void LoadTV();

    QTreeWidget* tree() const { return tv_; }
    // The node with this key; null when the tree does not hold it.
    QTreeWidgetItem* node(const QString& key) const;
    static QString nodeKey(const QTreeWidgetItem* item);
    static QString nodeTag(const QTreeWidgetItem* item); // "Folder" or "Form"
    // The node the user clicked last; null until the first click, and again
    // after the tree is rebuilt.
    QTreeWidgetItem* clickedNode() const { return clicked_; }

    // Enables each screen node whose window the program knows.
    void refreshAvailability();

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class NavigatorDock;
    friend void ShowNavigator();
    void load(int width);
    void queryUnload();
    void nodeClick(QTreeWidgetItem* item);
    // Returns false when the navigator went away meanwhile.
    bool dblClick();

    QTreeWidget* tv_;
    QTreeWidgetItem* clicked_ = nullptr;
    int preferredWidth_ = 0;
};

// Shows the navigator, loading it when it is not loaded, and brings it to
// the front. No permission check: the main window's Navigator command and
// the start-up both come here.
void ShowNavigator();
// True while the navigator is loaded.
bool IsNavigatorOpen();
// The navigator's width in pixels; 0 when it is not open.
int NavigatorWidth();
// Closes the navigator as the user would: unless the program is exiting it
// asks whether to show it at the next start.
void CloseNavigator();
// Start-up and the completed change of location: shows the navigator when
// the user keeps it ("Navigator"/"Show" is "1" after trimming). True when
// it was shown.
bool ShowNavigatorIfKept();
// The loaded navigator and its dock; null when it is not open.
frmNavigator* Navigator();
QDockWidget* NavigatorDockWidget();

} // namespace tandrel
