#include "modCombos.h"

#include "CodeCombo.h"
#include "common/Globals.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"
#include "common/clsTandrel.h"

#include <array>
#include <exception>
#include <optional>

namespace tandrel {

namespace {

constexpr std::int32_t kEmployeeType = 4;
// The pairs know every type but the two location ones at the end.
constexpr std::int32_t kLastPairType = 18;

// Index 0 is unused: types count from 1. The names go to the database as
// they are written, the lower-case "employee" included.
const std::array<const char*, 21> kLookupNames = {
    "",           "MinorLoc",   "CostCenter",   "Workgroup", "employee",        "UtilityCode", "WorkClass",
    "Priority",   "WorkType",   "ClassCode",    "Manufacturer", "Vendor",       "Department",  "AsheClass",
    "CostCenterGroup", "FailureCode", "OrderLocation", "MajorLocation", "PartOrderDetailStatus", "Building",
    "Floor"};

const QString kSeparator = QStringLiteral(";");
// The criteria the lookups get from every caller.
const QString kLookupForm = QStringLiteral("WORK_EVENT_FORM");

void setUpDescriptionCombo(CodeCombo& combo) {
    combo.clear();
    combo.setColumnSeparator(kSeparator);
    combo.setValueColumn(1);
    // The description shown, the code kept out of sight.
    combo.setColumnWidths(QStringLiteral("40;0"));
}

void setUpCodeCombo(CodeCombo& combo) {
    combo.clear();
    combo.setColumnSeparator(kSeparator);
    combo.setValueColumn(-1);
    combo.setColumnWidths(QString());
}

// The lookup's rows, or nothing when the call failed (the database message
// has been shown) or raised an error (shown here).
std::optional<clsTandrel::TextArray> readLookup(const QString& name, bool limitRows = true) {
    clsTandrel::TextArray rows;
    try {
        if (!gFacade->getLookupInfo(rows, name, gMajorLocID, kLookupForm, QString(), true, limitRows))
            return clsTandrel::TextArray{};
    } catch (const TandrelError& error) {
        MsgBox(error.description(), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return std::nullopt;
    } catch (const std::exception& error) {
        MsgBox(QString::fromLocal8Bit(error.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
        return std::nullopt;
    }
    return rows;
}

// Column 1 (the code) of a row, or nothing when the row has none.
std::optional<QString> codeOf(const clsTandrel::TextArray& rows, int row) {
    if (rows.isEmpty() || row >= rows.at(0).size())
        return std::nullopt;
    return rows.at(0).at(row);
}

// The shown part of a row: column 2, or for employees columns 2 and 3.
std::optional<QString> shownOf(const clsTandrel::TextArray& rows, int row, std::int32_t lookupType) {
    if (rows.size() < 2 || row >= rows.at(1).size())
        return std::nullopt;
    if (lookupType != kEmployeeType)
        return rows.at(1).at(row);
    if (rows.size() < 3 || row >= rows.at(2).size())
        return std::nullopt;
    return rows.at(1).at(row) + QStringLiteral(", ") + rows.at(2).at(row);
}

int rowCount(const clsTandrel::TextArray& rows) { return rows.isEmpty() ? 0 : int(rows.at(0).size()); }

} // namespace

QString LookupName(std::int32_t lookupType) {
    if (lookupType < 1 || lookupType >= std::int32_t(kLookupNames.size()))
        return {};
    return QString::fromLatin1(kLookupNames[size_t(lookupType)]);
}

namespace {

void fillDescriptions(std::int32_t lookupType, CodeCombo& combo, bool limitRows) {
    // A type outside the table leaves the name empty; the lookup then
    // refuses it through the database message.
    const QString name = LookupName(lookupType);
    setUpDescriptionCombo(combo);
    const auto rows = readLookup(name, limitRows);
    if (!rows)
        return;
    const QString separator = combo.columnSeparator();
    for (int r = 0; r < rowCount(*rows); ++r) {
        const auto code = codeOf(*rows, r);
        const auto shown = shownOf(*rows, r, lookupType);
        if (code && shown)
            combo.addItem(*shown + separator + *code);
    }
}

} // namespace

void FillLookupCombo(std::int32_t lookupType, CodeCombo& combo) { fillDescriptions(lookupType, combo, true); }

void FillLookupComboAllRows(std::int32_t lookupType, CodeCombo& combo) { fillDescriptions(lookupType, combo, false); }

void FillIdDescCombos(std::int32_t lookupType, CodeCombo& codeCombo, CodeCombo& descCombo) {
    const QString name = lookupType <= kLastPairType ? LookupName(lookupType) : QString();
    std::optional<QString> remembered;
    if (codeCombo.listIndex() != -1)
        remembered = codeCombo.value();
    setUpCodeCombo(codeCombo);
    setUpDescriptionCombo(descCombo);
    const auto rows = readLookup(name);
    if (!rows)
        return;
    const QString separator = descCombo.columnSeparator();
    for (int r = 0; r < rowCount(*rows); ++r) {
        // A row that cannot be built is left out of both lists, so that the
        // same row number names the same record in each.
        const auto code = codeOf(*rows, r);
        const auto shown = shownOf(*rows, r, lookupType);
        if (!code || !shown)
            continue;
        codeCombo.addItem(*code);
        descCombo.addItem(*shown + separator + *code);
    }
    if (remembered) {
        codeCombo.setValue(*remembered);
        descCombo.setValue(*remembered);
    } else {
        codeCombo.setListIndex(-1);
    }
}

} // namespace tandrel
