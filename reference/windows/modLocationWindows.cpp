/*
 * Gives the location windows their frame values and carries a stored code through a combo that may
 * not list it.
 */
#include "modLocationWindows.h"

#include "common/widgets/CodeCombo.h"
#include "common/widgets/modCombo.h"

namespace tandrel {

MaintenanceValues LocationValues(const QString& caption, const QString& gridFormat, const QString& notFoundText) {
    MaintenanceValues v;
    v.caption = caption;
    v.gridFormat = gridFormat;
    v.notFoundText = notFoundText;
    v.typingRules = false;
    return v;
}

void ShowStoredCode(CodeCombo& combo, const QString& code) {
    // A code of blanks only counts as none, so it gets no unlisted row.
    if (code.trimmed().isEmpty())
        combo.setListIndex(-1);
    else
        ChooseCodeKeepingUnlisted(combo, code);
}

QString ReadStoredCode(const CodeCombo& combo, const QString& stored) {
    return combo.listIndex() < 0 ? stored : GetComboCode(combo);
}

} // namespace tandrel
