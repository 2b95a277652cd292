#pragma once

#include "reference/modFAILCODE.h"
#include "reference/modPRIORITY.h"

#include "common/widgets/MaintenanceFrame.h"

#include <QLineEdit>

class QCheckBox;
class QPlainTextEdit;

namespace tandrel {

// A code list window that keeps its search result itself, as entries of
// Info (code, description, status, token and the list's own value), on the
// frame's in-memory variant.
template <class Info> class EntryListWindow : public MaintenanceFrame {
public:
    EntryListWindow(const QString& formName, MaintenanceValues values, QWidget* parent)
        : MaintenanceFrame(formName, std::move(values), parent) {}

    const QList<Info>& entries() const { return entries_; }

protected:
    // No record class: the entries are the records.
    void NewRecordObject() override {}
    bool HasRecordObject() const override { return true; }
    void ReleaseRecordObject() override { entries_.clear(); }
    void SetRecordKey(int) override {}
    bool LoadRecordObject() override { return false; }
    bool AddRecordObject() override { return false; }
    bool SaveRecordObject() override { return false; }
    bool DeleteRecordObject() override { return false; }

    int EntryCount() const override { return count_; }
    QString EntryText(int index) const override {
        return entries_.at(index).Code + QLatin1Char('\t') + entries_.at(index).Description;
    }
    // The code, description and status of an entry into the details; the
    // status list keeps its choice for a status other than Y or N.
    void showStandard(const Info& e) {
        codeField()->setText(e.Code);
        descField()->setText(e.Description);
        const QString flag = e.Active.toUpper();
        if (flag == QLatin1String("Y") || flag == QLatin1String("N"))
            showStatus(flag);
    }
    // The status the box shows, as stored; an empty text without a choice.
    QString shownStatus() const { return readStatus(QString()); }
    // An entry stored from the details, appended.
    void append(Info e) {
        entries_.resize(count_);
        entries_.append(std::move(e));
        ++count_;
    }

    QList<Info> entries_;
    int count_ = 0;
};

// "Priority Code": the work-order priorities, each offered on the
// service-request forms or not.
class frmPriority : public EntryListWindow<PriorityInfo> {
    Q_OBJECT
public:
    explicit frmPriority(QWidget* parent = nullptr);
    static inline const QString kFormName = QStringLiteral("frmPriority");

    QCheckBox* showOnQrtBox() const { return chkShowQRT_; }

protected:
    int FindEntries(const QString& code, const QString& description, const QString& active) override;
    void ShowEntry(int index) override;
    bool AddEntry() override;
    bool UpdateEntry(int index) override;
    bool DeleteEntry(int index) override;
    void ClearDetail() override;

private:
    QCheckBox* chkShowQRT_ = nullptr;
};

// "Action Code": the action (failure) codes, each with the work description
// new work with it starts from.
class frmFailCode : public EntryListWindow<FailureCodeInfo> {
    Q_OBJECT
public:
    explicit frmFailCode(QWidget* parent = nullptr);
    static inline const QString kFormName = QStringLiteral("frmFailCode");

    QPlainTextEdit* defaultWorkDescBox() const { return txtDefaultWorkDesc_; }
    static constexpr int kDefaultWorkDescLength = 255;

protected:
    int FindEntries(const QString& code, const QString& description, const QString& active) override;
    void ShowEntry(int index) override;
    bool AddEntry() override;
    bool UpdateEntry(int index) override;
    bool DeleteEntry(int index) override;

private:
    QPlainTextEdit* txtDefaultWorkDesc_ = nullptr;
};

} // namespace tandrel
