#pragma once

#include "common/widgets/StateTimer.h"
#include "reference/clsRoomType.h"

#include <memory>
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace tandrel {

class DataGrid;
class KeyPreview;

// "Room Type": the room types every site shares, kept in a small dialog
// that the room window opens modally. No search and no status: the list is
// read again after each delete, an added type goes first, and the dialog
// has modes of its own.
class frmRoomType : public QDialog {
    Q_OBJECT
public:
    enum Mode : short { Shown = 1, Adding = 2, Transient = 3, NoneSelected = 4, Deleting = 5 };

    explicit frmRoomType(QWidget* parent = nullptr);
    ~frmRoomType() override;

    // The commands.
    void New();
    void Apply();
    void Delete();
    void Cancel();
    // Reads every room type again and shows the first.
    void RefreshRoomTypeList();
    // The row the grid is on, as a click chooses it.
    void LoadRoomTypeRow();

    Mode mode() const { return mode_; }
    bool changed() const { return changed_; }
    const clsRoomType* record() const { return record_.get(); }
    DataGrid* grid() const { return flxReports_; }
    QLineEdit* description() const { return txtDescription_; }
    QPushButton* newButton() const { return cmdNew_; }
    QPushButton* applyButton() const { return cmdApply_; }
    QPushButton* deleteButton() const { return cmdDelete_; }
    QPushButton* cancelButton() const { return cmdCancel_; }
    StateTimer* stateTimer() const { return timer_; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool allowed(const QPushButton* button) const;
    bool SaveRoomTypeChanges();
    bool ConfirmRoomTypeDiscard();
    void SetRoomTypeGrid();
    void SetFormDirty();

    std::unique_ptr<clsRoomType> record_;
    Mode mode_ = NoneSelected;
    bool changed_ = false;
    int currentRow_ = 0;
    int shownRow_ = -2;
    bool closing_ = false;

    DataGrid* flxReports_;
    QLineEdit* txtDescription_;
    QPushButton* cmdNew_;
    QPushButton* cmdApply_;
    QPushButton* cmdDelete_;
    QPushButton* cmdCancel_;
    QPushButton* cmdSearch_;
    StateTimer* timer_;
    KeyPreview* keys_;
};

} // namespace tandrel
