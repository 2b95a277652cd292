#include "modPermission.h"

#include "PromptService.h"
#include "TandrelError.h"
#include "clsAppPermission.h"

#include <exception>

namespace tandrel {

unsigned char gScrambleKey = kDefaultScrambleKey;

bool HasPermission(const QString& objectName) {
    QString description;
    try {
        clsAppPermission permission;
        if (permission.LoadByObjectName(objectName))
            return true;
        description = QStringLiteral("The current user is not allowed access to this feature.");
    } catch (const TandrelError& e) {
        description = e.description();
    } catch (const std::exception& e) {
        description = QString::fromLocal8Bit(e.what());
    }
    MsgBox(description, MsgButtons::Ok, MsgIcon::Information, kProgramFileTitle);
    return false;
}

void ScramblePassword(QString& password) {
    for (QChar& c : password)
        if (c.unicode() <= 0xFF)
            c = QChar(char16_t(c.unicode() ^ gScrambleKey));
}

} // namespace tandrel
