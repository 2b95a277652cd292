#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;

namespace tandrel {

class VirtualList;

// "Set Default Location": the major locations a user may work in; Select
// makes one current, "Set as default" marks the user's default.
class frmSetLoc : public QDialog {
    Q_OBJECT
public:
    explicit frmSetLoc(QWidget* parent = nullptr);

    // Loads the user's locations and shows the dialog modally.
    void Display(int appUserId);
    // The same, for marking the default location only: there is no Select,
    // and the current location stays.
    void DisplayDefaultChoice(int appUserId);
    // True once a location was selected.
    bool Proceed() const { return selected_; }

    // The steps behind the buttons, for the dialog and its tests.
    void Select();
    void SetAsDefault();
    void Cancel();

    VirtualList* list() const { return lstMajorLoc_; }
    QString defaultLocationText() const;
    // Loads the rows without showing the dialog.
    void loadRows(int appUserId);

private:
    QString rowText(int row) const;
    QList<QStringList> rows_;  // [column][row]: code, name, default flag
    int appUserId_ = 0;
    bool selected_ = false;
    QLabel* Label1_;
    VirtualList* lstMajorLoc_;
    QLabel* lblDefaultLocation_;
    QPushButton* cmdSelect_;
    QPushButton* cmdDefault_;
    QPushButton* cmdCancel_;
};

} // namespace tandrel
