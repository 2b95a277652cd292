#pragma once

#include "reference/CodeListRecord.h"

#include "common/widgets/MaintenanceFrame.h"
#include "common/widgets/modCombo.h"

#include <functional>
#include <memory>

class QLineEdit;

namespace tandrel {

class CodeCombo;

// One record object of a code list, as its window uses it: the record's
// fields by kind, and its four operations.
class CodeListRecordObject {
public:
    virtual ~CodeListRecordObject() = default;
    virtual codelist::Fields fields() = 0;
    virtual bool Load(bool showErrors) = 0;
    virtual bool Add(bool showErrors) = 0;
    virtual bool Save(bool showErrors) = 0;
    virtual bool Delete(bool showErrors) = 0;

    // The member of a field; an empty text for one the record lacks.
    QString value(codelist::Field field);
    void set(codelist::Field field, const QString& value);
};

// The record object of one record class.
template <class Record> class RecordObjectOf final : public CodeListRecordObject {
public:
    explicit RecordObjectOf(std::unique_ptr<Record> record) : record_(std::move(record)) {}
    codelist::Fields fields() override { return codelist::FieldsOf(*record_); }
    bool Load(bool showErrors) override { return record_->Load(showErrors); }
    bool Add(bool showErrors) override { return record_->Add(showErrors); }
    bool Save(bool showErrors) override { return record_->Save(showErrors); }
    bool Delete(bool showErrors) override { return record_->Delete(showErrors); }
    Record& record() { return *record_; }

private:
    std::unique_ptr<Record> record_;
};

// A row of the code list windows' table: what one window sets of the
// maintenance frame, and how it reaches its record class and its list.
struct CodeListMember {
    QString formName;
    // Caption, icon key, grid format, not-found text, limits, the grid rule
    // and the delete question's title.
    MaintenanceValues values;
    // A new, empty record from the facade's factory.
    std::function<std::unique_ptr<CodeListRecordObject>()> newRecord;
    // The list getter with the member's fixed arguments.
    std::function<TextCollection(const QString& code, const QString& description, const QString& active)> search;
    // The row's load and Cancel's reload show a database error themselves.
    bool loadShowsErrors = false;
};

// The members, in the order of the Reference menu.
const QList<CodeListMember>& CodeListMembers();
const CodeListMember& CodeListMemberOf(const QString& formName);

// A code list window: the maintenance frame with one member's values.
class frmCodeList : public MaintenanceFrame {
    Q_OBJECT
public:
    explicit frmCodeList(const QString& formName, QWidget* parent = nullptr);
    ~frmCodeList() override;

    CodeListRecordObject* record() const { return record_.get(); }
    // The record as its own class; null without one, or of another class.
    template <class Record> Record* recordAs() const {
        auto* object = dynamic_cast<RecordObjectOf<Record>*>(record_.get());
        return object ? &object->record() : nullptr;
    }

protected:
    void NewRecordObject() override;
    bool HasRecordObject() const override { return record_ != nullptr; }
    void ReleaseRecordObject() override { record_.reset(); }
    void SetRecordKey(int row) override;
    bool LoadRecordObject() override;
    bool AddRecordObject() override;
    bool SaveRecordObject() override;
    bool DeleteRecordObject() override;
    QString recordCode() const override;
    QString recordDescription() const override;
    QString recordActive() const override;
    void setRecordFields(const QString& code, const QString& description, const QString& active) override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;

    // A text field of the record's own below the standard fields, with its
    // label; it follows the mode with the description and marks the window
    // changed.
    QLineEdit* addTextField(const QString& name, const QString& label, int maxLength);
    QString recordValue(codelist::Field field) const;

private:
    const CodeListMember& member_;
    std::unique_ptr<CodeListRecordObject> record_;
};

class frmCostCenterGroup : public frmCodeList {
    Q_OBJECT
public:
    explicit frmCostCenterGroup(QWidget* parent = nullptr) : frmCodeList(kFormName, parent) {}
    static inline const QString kFormName = QStringLiteral("frmCostCenterGroup");
};

class frmUtilCode : public frmCodeList {
    Q_OBJECT
public:
    explicit frmUtilCode(QWidget* parent = nullptr) : frmCodeList(kFormName, parent) {}
    static inline const QString kFormName = QStringLiteral("frmUtilCode");
};

class frmWorkClass : public frmCodeList {
    Q_OBJECT
public:
    explicit frmWorkClass(QWidget* parent = nullptr) : frmCodeList(kFormName, parent) {}
    static inline const QString kFormName = QStringLiteral("frmWorkClass");
};

// "Department": a department's work orders go to the printer named here.
class frmDepartment : public frmCodeList {
    Q_OBJECT
public:
    explicit frmDepartment(QWidget* parent = nullptr);
    static inline const QString kFormName = QStringLiteral("frmDepartment");

    QLineEdit* printerField() const { return fldPrinter_; }

protected:
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;

private:
    QLineEdit* fldPrinter_ = nullptr;
};

// "Work Group": a work group belongs to a department, chosen among the active
// ones.
class frmWorkGroup : public frmCodeList {
    Q_OBJECT
public:
    explicit frmWorkGroup(QWidget* parent = nullptr);
    static inline const QString kFormName = QStringLiteral("frmWorkGroup");

    CodeCombo* departmentCombo() const { return cboDepartment_; }

    void Form_Load() override;

protected:
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    void PrepareNewRecord() override;
    QList<ModeRule> ScreenModeRules() override;

private:
    CodeCombo* cboDepartment_ = nullptr;
    // A stored department the combo cannot show (inactive, or beyond the
    // row limit): kept unless the user picks one.
    KeptCode department_;
    // The combo as New found it: a new group takes the department of the one
    // shown before.
    int departmentRowBeforeClear_ = -1;
    QString hiddenDepartmentBeforeClear_;
};

} // namespace tandrel
