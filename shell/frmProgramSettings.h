#pragma once

#include "clsProgramSetting.h"

#include "common/widgets/MaintenanceFrame.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace tandrel {

// "Settings": finds settings by type and name and changes or deletes their
// values; the administrator login also runs SQL scripts from here. A window
// of the maintenance frame without New: settings come from the program and
// the database, and only a setting's value changes here.
class frmProgramSettings : public MaintenanceFrame {
    Q_OBJECT
public:
    frmProgramSettings();
    ~frmProgramSettings() override;

    void RunSqlScript();
    // One step of the control-state timer.
    void Tick();

    bool hasRecord() const { return record_ != nullptr; }
    QLineEdit* field(const char* name) const;
    QPushButton* button(const char* name) const;

protected:
    void NewRecordObject() override;
    bool HasRecordObject() const override { return record_ != nullptr; }
    void ReleaseRecordObject() override;
    void SetRecordKey(int row) override;
    bool LoadRecordObject() override;
    bool AddRecordObject() override { return false; } // no setting is added here
    bool SaveRecordObject() override;
    bool DeleteRecordObject() override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    QString recordCode() const override;
    QString recordDescription() const override;
    QString resultKey() const override;
    TextCollection SearchList(const QString& type, const QString& name, const QString& active) override;
    void RecordStored() override;
    QList<ChangedRule> ScreenChangedRules() override;

private:
    std::unique_ptr<clsProgramSetting> record_;
    QLineEdit* fldType_;
    QLineEdit* fldDesc_;
    QLineEdit* fldValue_;
    QPushButton* cmdSQLScript_;
};

void RegisterProgramSettingsWindow();

} // namespace tandrel
