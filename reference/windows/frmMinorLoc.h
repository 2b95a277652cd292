#pragma once

#include "common/widgets/MaintenanceFrame.h"

#include <memory>

class QCheckBox;

namespace tandrel {

class clsMinorLocation;

// "Minor Location": the areas of the current site, each offered on service
// requests or not.
class frmMinorLoc : public MaintenanceFrame {
    Q_OBJECT
public:
    frmMinorLoc();
    ~frmMinorLoc() override;

    QCheckBox* showOnQrt() const { return chkQRT_; }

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

private:
    std::unique_ptr<clsMinorLocation> record_;
    QCheckBox* chkQRT_;
};

} // namespace tandrel
