#pragma once

#include "common/widgets/ListScreenFrame.h"

#include <functional>
#include <memory>
#include <QHash>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tandrel {

class clsParts;
class CodeCombo;
class CodePairs;
class DataGrid;
class FieldEdit;
class LinkedReportsTab;
class NumberEdit;
class UpDown;

// The windows the parts screen opens that live with the vendors and the
// receipts. Each is empty until its window registers it (RegisterPartsWindows);
// while one is empty the screen offers nothing that needs it: Receive Parts
// stays disabled, the vendor buttons stay disabled and nothing is offered for
// sharing.
struct PartListWindows {
    // The receipt dialog on the part shown: true when a receipt was stored,
    // and the screen then reads the part again.
    std::function<bool(clsParts& part, QWidget* parent)> receivePart;
    // Links a vendor to the part (true when one was linked), and removes one
    // link (true when removed); the vendors grid is read again after either.
    std::function<bool(const QString& partNo, QWidget* parent)> addVendor;
    std::function<bool(const QString& vendorNo, const QString& partNo)> deleteVendor;
    // The share window on a part just added or saved.
    std::function<void(const QString& partNo, QWidget* parent)> sharePart;
};
PartListWindows& PartListHooks();

// The screen values of the parts screen on the list-screen frame. Receive
// Parts is governed by the enabling tables only once its dialog is there.
ListScreenValues PartListValues();

// The list cells of a part by upper-case column name, as the row put at the
// top of the list for it shows them until the next fill; a column not named
// here gets an empty cell.
QHash<QString, QString> PartListCells(const clsParts& record);

// The Part List: the current location's parts by the user's filter, columns
// and sort order, one part on the Details tab with its stock at every
// location, its use, its receipts and its vendors, and the reports linked to
// "PARTS". The frame runs the modes, commands, keys and tab rules.
class frmPartList : public ListScreenFrame {
    Q_OBJECT
public:
    explicit frmPartList(QWidget* parent = nullptr);
    ~frmPartList() override;

    static inline const QString kFormName = QStringLiteral("frmPartList");

    // ---- the record and its fields ----
    // The part shown or being entered; null after a load that found none.
    clsParts* currentPart() const { return current_.get(); }
    void ClearPartFields();
    void ShowPart(clsParts& record);
    void FieldsToPart(clsParts& record);
    bool AddPart() { return AddToDatabase(); }
    bool SavePart() { return SaveToDatabase(); }
    // Yes when the user wants the part copied to the other locations; asked
    // only where the location shares its parts and the share window exists.
    // updating: after a save of a stored part, else after an add.
    bool AskSharePart(bool updating);
    // The Receive Parts command on the part shown.
    void ReceiveParts();
    // Both vendor buttons by the mode and the vendors grid's current row.
    void UpdateVendorButtons();

    // ---- the grids of the Details tab ----
    void LoadLookupGrid(const QString& partNo, bool showAlternates);
    void LoadUsedGrid(const QString& partNo);
    void LoadOrderedGrid(const QString& partNo);
    void LoadVendorsGrid(const QString& partNo);
    void FillManufacturerCombo();
    DataGrid* detailGrid(const char* name) const;

    FieldEdit* txtFields(int index) const { return txtFields_.value(index); }
    NumberEdit* numberField(const char* name) const;
    CodeCombo* combo(const char* name) const;
    QLineEdit* codeBox(const char* name) const;
    QCheckBox* checkBox(const char* name) const;
    QPushButton* vendorButton(const char* name) const;

    LinkedReportsTab* linkedReports() const { return reports_; }

protected:
    void PrepareScreen() override;
    TextCollection FetchListRows(const ListQuery& query) override;
    void RunScreenCommand(const QString& commandKey) override;
    void RunReportCommand(const QString& commandKey) override;

    bool ReadRecord(const QString& key) override;
    bool RecordMissing() const override { return missing_; }
    void ResetRecord() override;
    void DropRecord() override;
    QString RecordKey() const override;
    void ClearFields() override { ClearPartFields(); }
    void ShowFields() override;
    void AfterShown() override { UpdateVendorButtons(); }
    QWidget* FocusAfterLoad() const override;
    QWidget* KeyField() const override;
    bool AddToDatabase() override;
    bool SaveToDatabase() override;
    bool RunSave() override;
    void AfterAdded() override;
    QHash<QString, QString> RecordListCells() const override;
    bool DeleteFromDatabase(const QString& key, bool loadFirst) override;
    void LoadDetailsTab(int subTab) override;
    void DetailsTabShowing(int subTab) override;
    QList<ModeRule> FieldModeRules() override;
    bool RunFilterDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A control of the Details tab by its name; null for a name of none.
    template <class T> T* fieldAs(const char* name) const {
        return qobject_cast<T*>(fields_.value(QLatin1String(name)));
    }
    void buildGeneralPage(QWidget* page);
    void buildUsedPage(QWidget* page);
    void buildVendorsPage(QWidget* page);
    void FormatDetailGrid(const char* name);
    // A grid of TAB-separated rows, read afresh.
    void FillDetailGrid(const char* name, const std::function<TextCollection()>& read);
    FieldEdit* addText(const QString& name);
    QLabel* addLabel(const QString& name, const QString& caption);
    // A stored code that the combo's list lacks (inactive, or beyond the
    // list) stays chosen as a row of its own, so that it shows and a save
    // writes it back; those rows go with the next clearing.
    void KeepStoredCode(CodeCombo& combo, const QString& code);
    // Quantities within what the table holds and amounts that are numbers;
    // each refusal says why, keeps the text and gives the field the focus.
    bool NumbersValid();
    void AddVendorClicked();
    void DeleteVendorClicked();

    std::unique_ptr<clsParts> current_;
    bool missing_ = false;
    LinkedReportsTab* reports_ = nullptr;
    CodePairs* pairs_ = nullptr;
    QHash<QString, QWidget*> fields_;
    QList<FieldEdit*> txtFields_;
    UpDown* updnQty_ = nullptr;
};

// Registers the parts screen with the child-window manager.
void RegisterPartListWindow();

} // namespace tandrel
