#pragma once

#include "LocationFrame.h"

#include "reference/clsBuilding.h"

namespace tandrel {

class CodeCombo;

// "Building": the buildings of the current site, each in one of its minor
// locations. The list stays open while a building is added.
class frmBuilding : public LocationFrame<clsBuilding> {
    Q_OBJECT
public:
    frmBuilding();
    ~frmBuilding() override;

    void Form_Load() override;

    CodeCombo* minorLocation() const { return cboMinorloc_; }
    // The active minor locations of the site, the chosen one kept chosen.
    void FillMinorLocCombo();

protected:
    bool LoadStored() override;
    void ShowRecord() override;
    void ReadDetail() override;
    void ClearDetail() override;
    TextCollection SearchList(const QString& code, const QString& description, const QString& active) override;
    QList<ModeRule> ScreenModeRules() override;

private:
    CodeCombo* cboMinorloc_;
};

} // namespace tandrel
