/*
 * Fills in the list screen values that the part screens share. SetAddOnlyScreenValues derives
 * buttons, keys and guarded commands from v.commands, so the caller must set those first. It
 * replaces the keys and mode rows but appends to v.buttons, so a second call on the same values
 * would add the buttons twice.
 */
#include "modPartScreens.h"

namespace tandrel {

void SetNoSelectionMessages(ListScreenValues& v, const QString& noun) {
    // For the noun "receipt" this gives "Select a receipt to edit"; only the tab message ends in a
    // full stop.
    v.noSelectionMessage = QStringLiteral("Select a %1 to edit").arg(noun);
    v.noSelectionRefreshMessage = v.noSelectionMessage;
    v.noSelectionTabMessage = v.noSelectionMessage + QLatin1Char('.');
}

void SetAddOnlyScreenValues(ListScreenValues& v, const QString& noun, const QString& printCommand) {
    const ListCommands& c = v.commands;
    for (const ListToolButton& b : StandardListButtons(c)) {
        if (b.toolbar == kListTab && b.key == QLatin1String("edit"))
            continue;
        // Changed on a copy, as b is const.
        ListToolButton button = b;
        if (b.toolbar == kDetailsTab && b.key == QLatin1String("cancel"))
            button.toolTip = QStringLiteral("Cancel");
        v.buttons.append(button);
        if (!printCommand.isEmpty() && b.key == QLatin1String("refresh") && b.toolbar != kReportsTab)
            v.buttons.append({b.toolbar, QStringLiteral("print"), QStringLiteral("F8"), QString(), printCommand});
    }
    v.keys = StandardListKeys(c);

    v.detailsModeRows = StandardDetailsModeRows();
    v.detailsModeRows.append(
        {QStringLiteral("cancel"), {{kModeNone, kDisable}, {kModeShown, kDisable}, {kModeNew, kEnable}}});
    v.detailsChangedRows = StandardDetailsChangedRows();
    v.detailsChangedRows.append({QStringLiteral("cancel"), kEnable, kDisable, {}});
    v.listSelectionButtons = {};

    v.skipRecordRows = true;
    v.appendAddedRows = true;
    // The database refuses too; the button asks first.
    v.guardedCommands = {c.save};
    SetNoSelectionMessages(v, noun);
}

} // namespace tandrel
