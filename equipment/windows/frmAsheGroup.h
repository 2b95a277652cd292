#pragma once

#include "common/widgets/MaintenanceFrame.h"

#include <memory>

namespace tandrel {

class clsAsheGroup;

// "Risk Group": the risk groups under which risk classes are gathered,
// searched by code, description and status, with a code, a description and
// a status each. Offered where the setting Option/RiskRating is "1".
class frmAsheGroup : public MaintenanceFrame {
    Q_OBJECT
public:
    explicit frmAsheGroup(QWidget* parent = nullptr);
    ~frmAsheGroup() override;

    static inline const QString kFormName = QStringLiteral("frmAsheGroup");

    clsAsheGroup* record() const { return record_.get(); }

protected:
    void NewRecordObject() override;
    bool HasRecordObject() const override { return record_ != nullptr; }
    void ReleaseRecordObject() override;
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

private:
    std::unique_ptr<clsAsheGroup> record_;
};

} // namespace tandrel
