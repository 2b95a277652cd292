#pragma once

#include <QString>

namespace tandrel {

// Has a long text edited in the long-text editor, modally, under the
// caption: returns the text as the user left it, however the editor was
// closed, and sets changed to whether the user changed it there (a change
// undone by hand still counts). The text given is not changed.
QString EditLongText(const QString& text, const QString& caption, bool formatted, bool& changed);

} // namespace tandrel
