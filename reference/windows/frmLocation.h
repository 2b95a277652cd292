#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tandrel {

class DataGrid;

// "Location": the user picks a building of the current site, a floor of it
// and a room of that floor, each from the list the focused box shows; the
// caller reads the three codes back. Created by its caller, shown modally,
// hidden by Select or Cancel and released by its caller. No screen opens
// it yet.
class frmLocation : public QDialog {
    Q_OBJECT
public:
    explicit frmLocation(QWidget* parent = nullptr);
    ~frmLocation() override;

    // Writes the three boxes in this order; the cascade leaves all three.
    void SetLocation(const QString& building, const QString& floor, const QString& room);
    // True, with the three codes, only after Select; otherwise the
    // arguments stay as they were.
    bool GetLocation(QString& building, QString& floor, QString& room) const;

    // The commands.
    void Select();
    void Cancel();
    // A box received the focus: it becomes the target and its list is read.
    void BoxFocused(QLineEdit* box);
    // The grid's current row into the target box, then on to the next box.
    void Pick();

    QLineEdit* buildingBox() const { return txtBuilding_; }
    QLineEdit* floorBox() const { return txtFloor_; }
    QLineEdit* roomBox() const { return txtRoom_; }
    QLineEdit* targetBox() const { return target_; }
    DataGrid* grid() const { return vsfSearchList_; }
    QPushButton* selectButton() const { return cmdSelect_; }
    QPushButton* cancelButton() const { return cmdCancel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowLookup(const QString& type, const QString& criteria, const QString& criteria2);

    QLineEdit* txtBuilding_;
    QLineEdit* txtFloor_;
    QLineEdit* txtRoom_;
    DataGrid* vsfSearchList_;
    QPushButton* cmdSelect_;
    QPushButton* cmdCancel_;
    QLineEdit* target_ = nullptr;
    bool chosen_ = false;
};

} // namespace tandrel
