#pragma once

#include "common/widgets/MaintenanceFrame.h"

#include <memory>

class QLabel;
class QPushButton;

namespace tandrel {

class clsAsheClass;
class CodeCombo;

// The text of a rating entry: "(" the number ")  " the text.
QString RiskRatingText(int value, const QString& text);

// "Risk Class": the risk classes, searched by code, description, risk group
// and status, each with its group, its five ratings (equipment, application,
// maintenance requirement, failure, use) and the score the database computes
// from them. Offered where the setting Option/RiskRating is "1".
//
// The group lists carry the group's code: a class is never written back with
// a group found by its description, and a class whose group the list lacks
// (inactive, past the row limit) keeps it as an entry of its own.
class frmAsheClass : public MaintenanceFrame {
    Q_OBJECT
public:
    explicit frmAsheClass(QWidget* parent = nullptr);
    ~frmAsheClass() override;

    static inline const QString kFormName = QStringLiteral("frmAsheClass");

    void Form_Load() override;

    // The code of the first listed group whose description is exactly the
    // text; empty for none.
    QString sGetAsheGroupCode(const QString& description) const;

    clsAsheClass* record() const { return record_.get(); }
    CodeCombo* cmbAsheGroup() const { return cmbAsheGroup_; }
    CodeCombo* cmbSelAsheGroup() const { return cmbSelAsheGroup_; }
    // "cmbEqp", "cmbApp", "cmbMR", "cmbFail", "cmbUse".
    CodeCombo* rating(int index) const { return ratings_[index]; }
    QLabel* lblScore() const { return lblScore_; }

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
    void PrepareNewRecord() override;
    void RecordStored() override;
    QString recordCode() const override;
    QString recordDescription() const override;
    QString recordActive() const override;
    void setRecordFields(const QString& code, const QString& description, const QString& active) override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;

private:
    void FillRiskCombos();
    void RemoveUnlistedGroup();

    std::unique_ptr<clsAsheClass> record_;
    TextCollection groups_;
    CodeCombo* cmbSelAsheGroup_ = nullptr;
    QPushButton* cmdSelAsheGroupClear_ = nullptr;
    CodeCombo* cmbAsheGroup_ = nullptr;
    CodeCombo* ratings_[5] = {};
    QLabel* lblScore_ = nullptr;
};

} // namespace tandrel
