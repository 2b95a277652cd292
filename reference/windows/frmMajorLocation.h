#pragma once

#include "common/widgets/MaintenanceFrame.h"

#include <memory>

class QCheckBox;

namespace tandrel {

class clsMajorLocation;
class NumberEdit;

// "Major Location": the sites, whatever the current one is, each with its
// time zone number and its two part flags.
class frmMajorLocation : public MaintenanceFrame {
    Q_OBJECT
public:
    frmMajorLocation();
    ~frmMajorLocation() override;

    NumberEdit* timeZone() const { return txtTimeZone_; }
    QCheckBox* shareParts() const { return chkShareParts_; }
    QCheckBox* allowPartOrders() const { return chkAllowPartOrders_; }
    const clsMajorLocation* record() const { return record_.get(); }

protected:
    void NewRecordObject() override;
    bool HasRecordObject() const override { return record_ != nullptr; }
    void ReleaseRecordObject() override;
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
    QString recordActive() const override;
    void setRecordFields(const QString& code, const QString& description, const QString& active) override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    QList<ModeRule> ScreenModeRules() override;

private:
    // The time zone as typed, or a message: a store goes no further.
    bool TimeZoneTyped(short& zone) const;

    std::unique_ptr<clsMajorLocation> record_;
    NumberEdit* txtTimeZone_;
    QCheckBox* chkShareParts_;
    QCheckBox* chkAllowPartOrders_;
};

} // namespace tandrel
