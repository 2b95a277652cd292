#pragma once

#include "common/widgets/MaintenanceFrame.h"
#include "parts/modAddressBook.h"

#include <functional>
#include <memory>

class QPlainTextEdit;

namespace tandrel {

class CodeCombo;
class FieldEdit;

// The record an address-book window edits, whichever book it is: its
// nineteen fields in order and its four operations.
class AddressEntry {
public:
    virtual ~AddressEntry() = default;
    virtual AddressFields fields() = 0;
    virtual bool Add() = 0;
    virtual bool Save() = 0;
    virtual bool Delete() = 0;
    virtual bool Load() = 0;
    virtual bool Found() const = 0;
};

template <class Entry> class AddressEntryOf final : public AddressEntry {
public:
    explicit AddressEntryOf(std::unique_ptr<Entry> entry) : entry_(std::move(entry)) {}
    AddressFields fields() override { return entry_->fields(); }
    bool Add() override { return entry_->Add(); }
    bool Save() override { return entry_->Save(); }
    bool Delete() override { return entry_->Delete(); }
    bool Load() override { return entry_->Load(); }
    bool Found() const override { return entry_->Found(); }

private:
    std::unique_ptr<Entry> entry_;
};

// What tells the two address-book windows apart.
struct AddressBookScreen {
    QString formName;
    QString caption;
    QString numberName;  // "fldMfgNo"
    QString numberLabel; // "Mfg No.:"
    QString notFoundText;
    QString iconKey;
    QString gridFormat;
    // A new, empty record of the book, from the facade's factory.
    std::function<std::unique_ptr<AddressEntry>()> newEntry;
    // The book's list getter: number pattern, name pattern, active filter.
    std::function<TextCollection(const QString&, const QString&, const QString&)> list;
};

// An address book on the maintenance frame: a search by number and name,
// and the details of one entry, its number given by the database.
class frmAddressBook : public MaintenanceFrame {
    Q_OBJECT
public:
    explicit frmAddressBook(AddressBookScreen screen, QWidget* parent = nullptr);
    ~frmAddressBook() override;

    void Form_Load() override;

    FieldEdit* numberField() const { return fldNumber_; }
    // The edits in record order after the number: name, the address, phones
    // and faxes, contacts.
    FieldEdit* field(const QString& name) const;
    QPlainTextEdit* comments() const { return txtComments_; }
    CodeCombo* status() const { return cmbStatus_; }
    // The record shown, or null.
    AddressEntry* entry() const { return record_.get(); }

protected:
    void NewRecordObject() override;
    bool HasRecordObject() const override { return record_ != nullptr; }
    void ReleaseRecordObject() override { record_.reset(); }
    void SetRecordKey(int row) override;
    bool LoadRecordObject() override;
    bool AddRecordObject() override;
    bool SaveRecordObject() override;
    bool DeleteRecordObject() override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    QString recordCode() const override;
    QString recordDescription() const override;
    QString BuildGridRow() const override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    void RecordAdded() override;
    void RecordNotLoaded() override;
    QWidget* NewRecordFocus() const override;
    void PrepareNewRecord() override;
    QList<ModeRule> ScreenModeRules() override;

private:
    AddressBookScreen screen_;
    std::unique_ptr<AddressEntry> record_;
    FieldEdit* fldNumber_ = nullptr;
    // Fields 2 to 15 of the record, in its order.
    QList<FieldEdit*> edits_;
    QPlainTextEdit* txtComments_ = nullptr;
    CodeCombo* cmbStatus_ = nullptr;
};

} // namespace tandrel
