#pragma once

#include <QString>
#include <cstdint>

namespace tandrel {

class CodeCombo;

// The fillers of the lookup combos, from the database's generic lookup
// (retLookupInfo) for the current site. A lookup type is a number:
//
//   1 MinorLoc      6 WorkClass    11 Vendor           16 OrderLocation
//   2 CostCenter    7 Priority     12 Department       17 MajorLocation
//   3 Workgroup     8 WorkType     13 AsheClass        18 PartOrderDetailStatus
//   4 employee      9 ClassCode    14 CostCenterGroup  19 Building
//   5 UtilityCode  10 Manufacturer 15 FailureCode      20 Floor
//
// A description row reads "description;code" (employees "last, first;id"),
// with ";" as the combo's column separator; the code is the combo's value,
// and only the description is shown. Rows keep the lookup's order.
//
// The fillers never throw: a failed lookup (told in the database message)
// or an empty one leaves the combos empty; an error out of the lookup call
// is shown in an information box.

// The lookup name of a type, as the database knows it; empty outside 1 to 20.
QString LookupName(std::int32_t lookupType);

// Fills one description combo (types 1 to 20); no row is chosen afterwards.
void FillLookupCombo(std::int32_t lookupType, CodeCombo& combo);
// The same with every row of the lookup, past the "MaxRowCount" limit: for a
// record screen whose stored codes must all be found in the list.
void FillLookupComboAllRows(std::int32_t lookupType, CodeCombo& combo);

// Fills a code combo (rows are the bare codes, the whole row its value) and
// a description combo with the same lookup rows in the same order (types 1
// to 18), and chooses in both the code that was chosen in the code combo
// before, when the lookup still has it.
void FillIdDescCombos(std::int32_t lookupType, CodeCombo& codeCombo, CodeCombo& descCombo);

} // namespace tandrel
