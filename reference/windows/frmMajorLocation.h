#pragma once

#include "LocationFrame.h"

#include "reference/clsMajorLocation.h"

class QCheckBox;

namespace tandrel {

class NumberEdit;

// "Major Location": the sites, whatever the current one is, each with its
// time zone number and its two part flags.
class frmMajorLocation : public LocationFrame<clsMajorLocation> {
    Q_OBJECT
public:
    frmMajorLocation();
    ~frmMajorLocation() override;

    NumberEdit* timeZone() const { return txtTimeZone_; }
    QCheckBox* shareParts() const { return chkShareParts_; }
    QCheckBox* allowPartOrders() const { return chkAllowPartOrders_; }

protected:
    bool LoadStored() override;
    bool AddRecordObject() override;
    bool SaveRecordObject() override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    QList<ModeRule> ScreenModeRules() override;

private:
    // The time zone as typed, or a message: a store goes no further.
    bool TimeZoneTyped(short& zone) const;

    NumberEdit* txtTimeZone_;
    QCheckBox* chkShareParts_;
    QCheckBox* chkAllowPartOrders_;
};

} // namespace tandrel
