#pragma once

#include "LocationFrame.h"

#include "reference/clsMinorLocation.h"

class QCheckBox;

namespace tandrel {

// "Minor Location": the areas of the current site, each offered on service
// requests or not.
class frmMinorLoc : public LocationFrame<clsMinorLocation> {
    Q_OBJECT
public:
    frmMinorLoc();
    ~frmMinorLoc() override;

    QCheckBox* showOnQrt() const { return chkQRT_; }

protected:
    bool LoadStored() override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;

private:
    QCheckBox* chkQRT_;
};

} // namespace tandrel
