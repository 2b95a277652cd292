#pragma once

#include "common/widgets/ListScreenFrame.h"

#include "common/PromptService.h"

#include <exception>
#include <QString>

namespace tandrel {

// What the part orders, shipped parts and received parts screens share.

// Runs a statement; an error ends it unsaid.
template <class F> void IgnoringErrors(F&& statement) {
    try {
        statement();
    } catch (const std::exception&) {
    }
}

// A step of a tab's own: an error ends it with its text.
template <class F> void ShowingErrors(F&& statement) {
    try {
        statement();
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

// "Select a <noun> to edit" for the commands that need a list row.
void SetNoSelectionMessages(ListScreenValues& v, const QString& noun);

// The buttons, keys and rules of a screen whose records are only added (a
// packing slip, a receipt), from v.commands: the standard buttons without
// Edit on the list toolbar (a record opens by a double click or the Details
// tab) and so without delete; a Print button after Refresh on the list and
// Details toolbars when printCommand is given; Cancel while a record is
// entered or something is to be lost; a record's rows skipped together and
// an added one's appended; save asking for its permission first.
void SetAddOnlyScreenValues(ListScreenValues& v, const QString& noun, const QString& printCommand = {});

} // namespace tandrel
