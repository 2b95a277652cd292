#pragma once

// What the scripted prompt service has recorded, for the tests' checks.

#include "common/PromptService.h"

#include <QStringList>
#include <string>

namespace tandrel::test {

// The texts of the message boxes shown so far (no input prompts).
inline QStringList MessageTexts() {
    QStringList texts;
    for (const PromptRecord& r : PromptService::instance().recorded())
        if (r.kind == PromptRecord::Kind::Message)
            texts << r.text;
    return texts;
}

// The same, one per line, for a failing check's explanation.
inline std::string ShownMessages() { return MessageTexts().join(QLatin1Char('\n')).toStdString(); }

} // namespace tandrel::test
