#include "clsPalmSetting.h"

#include "common/clsTandrel.h"
#include "common/modIni.h"
#include "common/modPaths.h"
#include "common/TandrelError.h"

#include <QFileInfo>

namespace tandrel {

namespace {

// The texts of one list's failures.
struct ListTexts {
    const char* file;
    const char* missing;
    const char* empty;
    const char* source;
};

constexpr ListTexts kInstallList{"install.ini", "Installation file not found.", "Installation file is empty.",
                                 "clsPalmSetting.GetInstallFiles"};
constexpr ListTexts kPatchList{"patch.ini", "Patch file not found.", "Patch file is empty.",
                               "clsPalmSetting.GetPatchFiles"};

// The entries are numbered from 0 and end at the first number without a
// value; reading a key that has none writes it back empty, as every read of
// the main program does.
void readList(const QString& folder, const ListTexts& texts, QStringList& entries) {
    entries.clear();
    const QString list = folder + QLatin1String(texts.file);
    const auto fail = [&](const QString& text) {
        throw TandrelError(kErrInstallList, QLatin1String(texts.source), text);
    };
    if (!QFileInfo(list).isFile())
        fail(QLatin1String(texts.missing));
    for (int n = 0;; ++n) {
        const QString value =
            ReadIni(QStringLiteral("PRC_Files"), QStringLiteral("PrcFile") + QString::number(n), list).trimmed();
        if (value.isEmpty())
            break;
        const QString path = folder + value;
        if (!QFileInfo(path).isFile())
            fail(path + QStringLiteral(" file not found."));
        entries << path;
    }
    if (entries.isEmpty())
        fail(QLatin1String(texts.empty));
}

} // namespace

void clsPalmSetting::ReadHotSyncSettings() {
    Directory = ProgramFolder() + QStringLiteral("/../palmpilot/");
    const clsTandrel facade;
    CreatorString = facade.GetSetting(QStringLiteral("HotSync"), QStringLiteral("CreatorString"), QString());
}

bool clsPalmSetting::GetInstallFiles() {
    readList(InstallFolder(), kInstallList, InstallFiles);
    return true;
}

bool clsPalmSetting::GetPatchFiles() {
    readList(InstallFolder(), kPatchList, PatchFiles);
    return true;
}

} // namespace tandrel
