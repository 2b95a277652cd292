#pragma once

#include "common/TextCollection.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace tandrel {

class CodeCombo;

// Procedures that fill and read the code combos of the filter and
// maintenance windows. A code combo's rows are "code<separator>description",
// the separator being the combo's column separator (the windows set it); the
// code of a row is the text before its first separator.
//
// The fill procedures read active rows only and keep the chosen code chosen
// when it is still in the list (letter case included); otherwise no row is
// chosen afterwards. The lists come from gFacade.

// How a list entry ("code<TAB>field 2<TAB>field 3...") becomes a row's
// description.
enum class CodeComboDescription {
    Rest,           // everything after the first TAB
    SecondField,    // field 2 alone (a floor's description)
    LastFirstName,  // field 2, ", ", field 3 (an employee's last and first name)
};

// The frame of every fill procedure: remembers the chosen code, empties the
// combo, reads the list, adds one row per entry in the list's order, hides
// the code from the closed box, and chooses the remembered code again.
void FillCodeCombo(CodeCombo& combo, const std::function<TextCollection()>& readList,
                   CodeComboDescription description = CodeComboDescription::Rest);

// The text before the chosen row's first column separator; empty when no row
// is chosen or the row holds no separator.
QString GetComboCode(const CodeCombo& combo);
// Chooses the first row whose code equals the given code without regard to
// letter case; no row when none does. Rows without a separator are skipped.
void SelectComboByCode(CodeCombo& combo, const QString& code);

// A filter's stored code that the combo's list no longer offers (a retired
// work group, a departed employee) still names what the user filtered by:
// it stays chosen as a row of its own, "(no longer in the list)", so that OK
// writes it back instead of dropping it. For rows "code;description" found
// by code without regard to letter case, and for the lookup combos' rows
// "description;code", whose value is the code.
void ChooseCodeKeepingUnlisted(CodeCombo& combo, const QString& code);
void ChooseValueKeepingUnlisted(CodeCombo& combo, const QString& code);

// A record's stored code in a combo whose list may not show it (an entry
// made inactive since): while the user chooses nothing the code is kept, so
// that a save does not clear it unasked; a choice, Clear included, replaces
// it. The combo shows nothing for such a code.
class KeptCode {
public:
    // After the combo was set to the record's code.
    void shown(bool listed, const QString& code) {
        hidden_ = listed ? QString() : code;
        picked_ = false;
    }
    void picked() { picked_ = true; }
    void clear() {
        hidden_.clear();
        picked_ = false;
    }
    // The code to store, given the one the combo shows.
    QString stored(const QString& chosen) const { return chosen.isEmpty() && !picked_ ? hidden_ : chosen; }
    const QString& hidden() const { return hidden_; }
    void keepHidden(const QString& code) { hidden_ = code; }

private:
    QString hidden_;
    bool picked_ = false;
};

void FillWorkgroupCombo(CodeCombo& combo);
void FillWorkClassCombo(CodeCombo& combo);

void FillUtilityCodeCombo(CodeCombo& combo);
QString GetUtilityCodeComboCode(const CodeCombo& combo);

void FillBuildingCombo(CodeCombo& combo);
QString GetBuildingComboCode(const CodeCombo& combo);
void SelectBuildingComboByCode(CodeCombo& combo, const QString& code);

void FillCostCenterGroupCombo(CodeCombo& combo);
QString GetCostCenterGroupComboCode(const CodeCombo& combo);

// The floors of one building.
void FillFloorCombo(CodeCombo& combo, const QString& buildingId);
QString GetFloorComboCode(const CodeCombo& combo);
void SelectFloorComboByCode(CodeCombo& combo, const QString& code);

void FillCostCenterCombo(CodeCombo& combo);
QString GetCostCenterComboCode(const CodeCombo& combo);
void SelectCostCenterComboByCode(CodeCombo& combo, const QString& code);

void FillDepartmentCombo(CodeCombo& combo);
QString GetDepartmentComboCode(const CodeCombo& combo);
// Letter case counts.
void SelectDepartmentComboByCode(CodeCombo& combo, const QString& code);

// The employees of one work group; rows "id<separator>last name, first name".
void FillEmployeeCombo(CodeCombo& combo, const QString& workgroupId);
QString GetEmployeeComboCode(const CodeCombo& combo);
// Letter case counts.
void SelectEmployeeComboByCode(CodeCombo& combo, const QString& code);

// For a one-column combo with a code field beside it: the user typed a code.
// The typed text is turned into capitals in place. The entry whose code
// equals the typed text is taken, else the first entry whose code contains it
// (capitals compared); the combo row that equals that entry's code (column 0)
// or description (column 1), compared in capitals, is chosen. No entry or no
// such row: no row is chosen. A blank typed text chooses no row.
void SelectComboByTypedCode(CodeCombo& combo, const TextCollection& entries, std::int16_t column,
                            QString& typedText);

// For the same combos: the user chose a row. Looks the value (trimmed in
// place) up in one column of the entries (0 the code, 1 the description;
// letter case counts, fields trimmed) and returns the result column of the
// first entry that holds it; empty when none does or a column is not 0 or 1.
QString CodeFromComboSelection(const TextCollection& entries, QString& value, std::int16_t searchColumn,
                               std::int16_t resultColumn);

} // namespace tandrel
