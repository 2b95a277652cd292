#include "modCombo.h"

#include "CodeCombo.h"
#include "common/clsTandrel.h"

namespace tandrel {

namespace {

const QString kAny = QStringLiteral("%");
const QString kActive = QStringLiteral("Y");
const QString kNotListed = QStringLiteral("(no longer in the list)");

QString codeOf(const CodeCombo& combo, int index) {
    const QString row = combo.list(index);
    const QString separator = combo.columnSeparator();
    if (separator.isEmpty())
        return {};
    const qsizetype at = row.indexOf(separator);
    return at < 0 ? QString() : row.left(at);
}

void selectByCode(CodeCombo& combo, const QString& code, Qt::CaseSensitivity cs) {
    const QString separator = combo.columnSeparator();
    for (int i = 0; i < combo.listCount(); ++i) {
        const QString row = combo.list(i);
        if (separator.isEmpty() || !row.contains(separator))
            continue;
        const QString rowCode = codeOf(combo, i);
        const bool equal = cs == Qt::CaseSensitive ? rowCode == code : rowCode.toUpper() == code.toUpper();
        if (equal) {
            combo.setListIndex(i);
            return;
        }
    }
    combo.setListIndex(-1);
}

// An entry split at its first TAB, both halves trimmed.
struct EntryParts {
    QString code;
    QString description;
};
EntryParts splitEntry(const QString& entry) {
    const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {entry.trimmed(), {}};
    return {entry.left(tab).trimmed(), entry.mid(tab + 1).trimmed()};
}

} // namespace

// ---- the frame of the fill procedures ----

void FillCodeCombo(CodeCombo& combo, const std::function<TextCollection()>& readList,
                   CodeComboDescription description) {
    const bool hadChoice = combo.listIndex() != -1;
    const QString chosenCode = hadChoice ? GetComboCode(combo) : QString();
    combo.clear();
    const TextCollection entries = readList();
    int toChoose = -1;
    const QString separator = combo.columnSeparator();
    for (const QString& entry : entries) {
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        const QString code = tab < 0 ? entry : entry.left(tab);
        const QString rest = tab < 0 ? QString() : entry.mid(tab + 1);
        QString shown = rest;
        if (description != CodeComboDescription::Rest) {
            const QStringList fields = rest.split(QLatin1Char('\t'));
            shown = fields.at(0);
            if (description == CodeComboDescription::LastFirstName)
                shown += QStringLiteral(", ") + fields.value(1);
        }
        combo.addItem(code + separator + shown);
        if (hadChoice && code == chosenCode)
            toChoose = combo.newIndex();
    }
    // The closed box shows the description; the row keeps its code first.
    combo.setColumnInText(0, false);
    combo.setListIndex(hadChoice ? toChoose : -1);
}

// ---- read and choose by code ----

QString GetComboCode(const CodeCombo& combo) {
    return combo.listIndex() < 0 ? QString() : codeOf(combo, combo.listIndex());
}

void SelectComboByCode(CodeCombo& combo, const QString& code) { selectByCode(combo, code, Qt::CaseInsensitive); }

void ChooseCodeKeepingUnlisted(CodeCombo& combo, const QString& code) {
    SelectComboByCode(combo, code);
    if (combo.listIndex() >= 0)
        return;
    combo.addItem(code + combo.columnSeparator() + kNotListed);
    combo.setListIndex(combo.newIndex());
}

void ChooseValueKeepingUnlisted(CodeCombo& combo, const QString& code) {
    combo.setValue(code);
    if (combo.listIndex() >= 0)
        return;
    combo.addItem(code + QLatin1Char(' ') + kNotListed + combo.columnSeparator() + code);
    combo.setListIndex(combo.newIndex());
}

// ---- one group per list ----

void FillWorkgroupCombo(CodeCombo& combo) {
    FillCodeCombo(combo, [] { return gFacade->getWorkgroupList(kAny, kAny, kActive, true, false); });
}

void FillWorkClassCombo(CodeCombo& combo) {
    FillCodeCombo(combo, [] { return gFacade->getWorkClassList(kAny, kAny, kActive, true, false); });
}

void FillUtilityCodeCombo(CodeCombo& combo) {
    FillCodeCombo(combo, [] { return gFacade->getUtilityCodeList(kAny, kAny, kActive, true, true); });
}
QString GetUtilityCodeComboCode(const CodeCombo& combo) { return GetComboCode(combo); }

void FillBuildingCombo(CodeCombo& combo) {
    FillCodeCombo(combo, [] { return gFacade->getBuildingList(kAny, kAny, kActive, false, true); });
}
QString GetBuildingComboCode(const CodeCombo& combo) { return GetComboCode(combo); }
void SelectBuildingComboByCode(CodeCombo& combo, const QString& code) {
    selectByCode(combo, code, Qt::CaseInsensitive);
}

void FillCostCenterGroupCombo(CodeCombo& combo) {
    // Empty filters reach the database as Null.
    FillCodeCombo(combo, [] { return gFacade->getCostCenterGroupList(QString(), QString(), kActive, true); });
}
QString GetCostCenterGroupComboCode(const CodeCombo& combo) { return GetComboCode(combo); }

void FillFloorCombo(CodeCombo& combo, const QString& buildingId) {
    FillCodeCombo(
        combo, [&] { return gFacade->getFloorList(kAny, buildingId, kAny, kActive, true); },
        CodeComboDescription::SecondField);
}
QString GetFloorComboCode(const CodeCombo& combo) { return GetComboCode(combo); }
void SelectFloorComboByCode(CodeCombo& combo, const QString& code) { selectByCode(combo, code, Qt::CaseInsensitive); }

void FillCostCenterCombo(CodeCombo& combo) {
    FillCodeCombo(combo, [] { return gFacade->getCostCenterList(kAny, kAny, kAny, kActive, false, true); });
}
QString GetCostCenterComboCode(const CodeCombo& combo) { return GetComboCode(combo); }
void SelectCostCenterComboByCode(CodeCombo& combo, const QString& code) {
    selectByCode(combo, code, Qt::CaseInsensitive);
}

void FillDepartmentCombo(CodeCombo& combo) {
    FillCodeCombo(combo, [] { return gFacade->getDepartmentList(kAny, kAny, kActive, false, true); });
}
QString GetDepartmentComboCode(const CodeCombo& combo) { return GetComboCode(combo); }
void SelectDepartmentComboByCode(CodeCombo& combo, const QString& code) {
    selectByCode(combo, code, Qt::CaseSensitive);
}

void FillEmployeeCombo(CodeCombo& combo, const QString& workgroupId) {
    FillCodeCombo(
        combo, [&] { return gFacade->getEmployeeList(kAny, kAny, workgroupId, kActive, true); },
        CodeComboDescription::LastFirstName);
}
QString GetEmployeeComboCode(const CodeCombo& combo) { return GetComboCode(combo); }
void SelectEmployeeComboByCode(CodeCombo& combo, const QString& code) {
    selectByCode(combo, code, Qt::CaseSensitive);
}

// ---- plain combos with a code field ----

void SelectComboByTypedCode(CodeCombo& combo, const TextCollection& entries, std::int16_t column,
                            QString& typedText) {
    combo.setListIndex(-1);
    if (typedText.trimmed().isEmpty())
        return;
    typedText = typedText.toUpper();

    // A code equal to the typed text wins over one that only contains it
    // ("12" must not choose A123 when 12 is in the list too).
    const QString* match = nullptr;
    for (const QString& entry : entries) {
        const qsizetype tab = entry.indexOf(QLatin1Char('\t'));
        if (tab >= 0 && entry.left(tab).trimmed().toUpper() == typedText) {
            match = &entry;
            break;
        }
    }
    if (!match) {
        for (const QString& entry : entries) {
            const QString upper = entry.toUpper();
            const qsizetype at = upper.indexOf(typedText);
            const qsizetype tab = upper.indexOf(QLatin1Char('\t'));
            if (at >= 0 && tab >= 0 && at < tab) {
                match = &entry;
                break;
            }
        }
    }
    if (!match || (column != 0 && column != 1))
        return;

    const EntryParts parts = splitEntry(match->toUpper());
    const QString& wanted = column == 0 ? parts.code : parts.description;
    for (int i = 0; i < combo.listCount(); ++i) {
        if (combo.list(i).toUpper() == wanted) {
            combo.setListIndex(i);
            return;
        }
    }
}

QString CodeFromComboSelection(const TextCollection& entries, QString& value, std::int16_t searchColumn,
                               std::int16_t resultColumn) {
    if ((searchColumn != 0 && searchColumn != 1) || (resultColumn != 0 && resultColumn != 1))
        return {};
    value = value.trimmed();
    if (value.isEmpty())
        return {};
    for (const QString& entry : entries) {
        if (!entry.contains(value))
            continue;
        const EntryParts parts = splitEntry(entry);
        if ((searchColumn == 0 ? parts.code : parts.description) == value)
            return resultColumn == 0 ? parts.code : parts.description;
    }
    return {};
}

} // namespace tandrel
