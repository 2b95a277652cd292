#pragma once

#include "equipment/windows/DocumentCopyDialog.h"

#include "common/modDrives.h"

#include <memory>
#include <optional>
#include <QList>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;

namespace tandrel {

class FolderTree;

// "File Copy": copies a class code's documents onto a drive and folder that
// the user picks, typically a removable one, which it can format first.
//
//     frmFileCopy dlg(this);
//     dlg.Display(classCode, names);   // returns once the window has closed
//
// The drive list holds every mounted volume, its item data the drive type;
// the folder list shows the folders of the chosen drive, and the copy goes
// into its current folder (the drive's root when none is current). "Format
// Drive" formats only a removable drive, and only after the user confirmed a
// question that names the device; a format that fails stops the copy before
// anything is copied.
class frmFileCopy : public DocumentCopyDialog {
    Q_OBJECT
public:
    explicit frmFileCopy(QWidget* parent = nullptr);
    ~frmFileCopy() override;

    static inline const QString kCaption = QStringLiteral("File Copy");

    // What formats a drive: the system's disk service unless set (tests set
    // one of their own). The window does not own it.
    void setFormatter(DiskFormatter* formatter) { formatter_ = formatter; }

    void cboDrive_Click();
    void dirCopy_Change();
    void cmdStart_Click() override;

    // The destination: the folder list's current folder, or its drive's
    // root when none is current.
    QString folderPath() const;

    QComboBox* cboDrive() const { return cboDrive_; }
    FolderTree* dirCopy() const { return dirCopy_; }
    QCheckBox* chkFormatDrive() const { return chkFormatDrive_; }

protected:
    // Lists the drives and opens the folder list where the program stands.
    void PrepareDestination() override;

private:
    // Selects the drive list's entry of a root without moving the folder
    // list; false when the list has none.
    bool selectDrive(const QString& root);
    const DriveInfo* selectedDrive() const;
    // Formats the selected drive after the user confirmed it and gives where
    // the destination is then; none when it was not formatted (the user was
    // told why).
    std::optional<QString> FormatSelectedDrive(const QString& destination);

    QList<DriveInfo> drives_;
    DiskFormatter* formatter_ = nullptr;
    std::unique_ptr<DiskFormatter> systemFormatter_;
    bool selecting_ = false;

    QLabel* lblDrive_;
    QComboBox* cboDrive_;
    FolderTree* dirCopy_;
    QCheckBox* chkFormatDrive_;
};

} // namespace tandrel
