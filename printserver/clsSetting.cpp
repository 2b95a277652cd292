#include "clsSetting.h"

#include "common/ProtectedText.h"
#include "common/clsDatabase.h"
#include "common/modIni.h"
#include "common/modOdbc.h"
#include "common/modPaths.h"
#include "common/modSql.h"

#include <QDir>
#include <climits>
#include <cmath>
#include <optional>

namespace tandrel::spool {

// How a key's text becomes the member's value.
enum class SettingKind {
    Text,   // as stored; `given` while empty
    Whole,  // a number rounded halves to even, from `low` to `high`, else `fallback`
    Flag,   // false only for exactly "0"
    Secret, // kept protected; a clear value is used and then stored protected
};

struct SettingKey {
    const char* name;
    SettingKind kind;
    QString written; // written under the key when it is read empty; empty for none
    QString given;   // what a text member gives while its key is empty
    int low = 0;
    int high = 0;
    int fallback = 0;
};

namespace {

const QString kSection = QStringLiteral("Settings");
// What a value of the file holds at most.
constexpr qsizetype kMaxValueLength = 254;

enum Member {
    kLocationCode,
    kDefaultWorkgroup,
    kUseAlternatePrinter,
    kPrinterName,
    kPrinterDriver,
    kPrinterPort,
    kDepartmentID,
    kInterval,
    kPrinterInterval,
    kPrintToLocal,
    kAutoClearMsg,
    kServer,
    kDatabase,
    kUser,
    kPassword,
    kPort,
    kDriver,
    kSSLMode,
    kConnectionPooling,
    kMemberCount
};

const OdbcSettings kOdbcDefaults;

// Every key of the file, in the order of Member.
const SettingKey kKeys[] = {
    {"LocationCode", SettingKind::Text, {}, {}},
    {"DefaultWorkgroup", SettingKind::Text, {}, {}},
    {"UseAlternatePrinter", SettingKind::Text, {}, {}},
    {"PrinterName", SettingKind::Text, {}, {}},
    {"PrinterDriver", SettingKind::Text, {}, {}},
    {"PrinterPort", SettingKind::Text, {}, {}},
    {"DepartmentID", SettingKind::Text, {}, {}},
    {"Interval", SettingKind::Whole, QStringLiteral("60"), {}, 1, 60, 60},
    {"PrinterInterval", SettingKind::Whole, QStringLiteral("5"), {}, 1, 5, 5},
    {"PrintToLocal", SettingKind::Flag, {}, {}},
    {"AutoClearMsg", SettingKind::Whole, {}, {}, SHRT_MIN, SHRT_MAX, 100},
    {"Server", SettingKind::Text, clsSetting::kBuiltInServer, clsSetting::kBuiltInServer},
    {"Database", SettingKind::Text, QStringLiteral("Tandrel"), QStringLiteral("Tandrel")},
    {"User", SettingKind::Text, {}, {}},
    {"Password", SettingKind::Secret, {}, {}},
    {"Port", SettingKind::Text, {}, kOdbcDefaults.port},
    {"Driver", SettingKind::Text, {}, kOdbcDefaults.driver},
    {"SSLMode", SettingKind::Text, {}, kOdbcDefaults.sslMode},
    {"ConnectionPooling", SettingKind::Flag, {}, {}},
};
static_assert(sizeof kKeys / sizeof kKeys[0] == kMemberCount, "one row for every member");

const SettingKey& key(Member member) { return kKeys[member]; }

// Rounds to the nearest whole number, a half to the even neighbour.
double roundHalfEven(double value) {
    if (std::fabs(value - std::trunc(value)) == 0.5)
        return 2.0 * std::round(value / 2.0);
    return std::round(value);
}

// The number a text stands for: a decimal number with an optional sign,
// fraction and exponent, blanks around it allowed.
std::optional<double> numberOf(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The protected form of a password when one can be made that the file gives
// back whole; otherwise nothing, and the caller writes nothing.
std::optional<QString> storableSecret(const QString& clear) {
    std::optional<QString> sealed = ProtectText(clear);
    if (sealed && sealed->size() > kMaxValueLength)
        return std::nullopt;
    return sealed;
}

} // namespace

clsSetting::clsSetting(const QString& programFolder, const QString& programName)
    : folder_(QDir::cleanPath(programFolder.isEmpty() ? ProgramFolder() : programFolder)),
      file_(folder_ + QLatin1Char('/') + programName + QStringLiteral(".ini")) {}

// ---- the file ----

QString clsSetting::read(const char* key, const QString& fallbackWritten) const {
    return ReadIni(kSection, QString::fromLatin1(key), file_, IniReadRule::PrintServer(fallbackWritten));
}

void clsSetting::write(const char* key, const QString& value) const {
    WriteIni(kSection, QString::fromLatin1(key), value, file_);
}

// ---- the rules of the table ----

QString clsSetting::text(const SettingKey& key) const {
    const QString value = read(key.name, key.written);
    if (key.kind != SettingKind::Secret)
        return value.isEmpty() ? key.given : value;
    if (value.isEmpty())
        return {};
    if (IsProtected(value))
        return UnprotectText(value).value_or(QString());
    // A password typed into the file by hand: used as it stands, and from now
    // on kept protected.
    if (const auto sealed = storableSecret(value))
        write(key.name, *sealed);
    return value;
}

int clsSetting::number(const SettingKey& key) const {
    const std::optional<double> value = numberOf(read(key.name, key.written));
    if (!value)
        return key.fallback;
    const double whole = roundHalfEven(*value);
    if (whole < key.low || whole > key.high)
        return key.fallback;
    return int(whole);
}

bool clsSetting::flag(const SettingKey& key) const { return read(key.name, key.written) != QLatin1String("0"); }

void clsSetting::setText(const SettingKey& key, const QString& value) const {
    if (key.kind != SettingKind::Secret) {
        write(key.name, value);
        return;
    }
    // An empty password hides nothing; any other is written protected or
    // not at all.
    if (value.isEmpty()) {
        write(key.name, QString());
    } else if (const auto sealed = storableSecret(value)) {
        write(key.name, *sealed);
    }
}

void clsSetting::setNumber(const SettingKey& key, int value) const { write(key.name, QString::number(value)); }

// ---- the members ----

QString clsSetting::DefaultLocation() const { return text(key(kLocationCode)); }
void clsSetting::setDefaultLocation(const QString& value) { setText(key(kLocationCode), value); }
QString clsSetting::DefaultWorkgroup() const { return text(key(kDefaultWorkgroup)); }
void clsSetting::setDefaultWorkgroup(const QString& value) { setText(key(kDefaultWorkgroup), value); }
QString clsSetting::UseAlternatePrinter() const { return text(key(kUseAlternatePrinter)); }
void clsSetting::setUseAlternatePrinter(const QString& value) { setText(key(kUseAlternatePrinter), value); }
QString clsSetting::PrinterName() const { return text(key(kPrinterName)); }
void clsSetting::setPrinterName(const QString& value) { setText(key(kPrinterName), value); }
QString clsSetting::PrinterDriver() const { return text(key(kPrinterDriver)); }
void clsSetting::setPrinterDriver(const QString& value) { setText(key(kPrinterDriver), value); }
QString clsSetting::PrinterPort() const { return text(key(kPrinterPort)); }
void clsSetting::setPrinterPort(const QString& value) { setText(key(kPrinterPort), value); }
QString clsSetting::Department() const { return text(key(kDepartmentID)); }
void clsSetting::setDepartment(const QString& value) { setText(key(kDepartmentID), value); }
int clsSetting::Interval() const { return number(key(kInterval)); }
void clsSetting::setInterval(int seconds) { setNumber(key(kInterval), seconds); }
int clsSetting::PrinterInterval() const { return number(key(kPrinterInterval)); }
void clsSetting::setPrinterInterval(int seconds) { setNumber(key(kPrinterInterval), seconds); }
bool clsSetting::PrintLocally() const { return flag(key(kPrintToLocal)); }
void clsSetting::setPrintLocally(bool on) { setNumber(key(kPrintToLocal), on ? 1 : 0); }
short clsSetting::AutoClear() const { return short(number(key(kAutoClearMsg))); }
void clsSetting::setAutoClear(short rows) { setNumber(key(kAutoClearMsg), rows); }
QString clsSetting::Server() const { return text(key(kServer)); }
void clsSetting::setServer(const QString& value) { setText(key(kServer), value); }
QString clsSetting::Database() const { return text(key(kDatabase)); }
void clsSetting::setDatabase(const QString& value) { setText(key(kDatabase), value); }
QString clsSetting::UserName() const { return text(key(kUser)); }
void clsSetting::setUserName(const QString& value) { setText(key(kUser), value); }
QString clsSetting::Password() const { return text(key(kPassword)); }
void clsSetting::setPassword(const QString& value) { setText(key(kPassword), value); }

QString clsSetting::Port() const { return text(key(kPort)); }
QString clsSetting::Driver() const { return text(key(kDriver)); }
QString clsSetting::SSLMode() const { return text(key(kSSLMode)); }
bool clsSetting::ConnectionPooling() const { return flag(key(kConnectionPooling)); }

void clsSetting::ApplyConnectionSettings() const {
    gOdbcSettings.port = Port();
    gOdbcSettings.driver = Driver();
    gOdbcSettings.sslMode = SSLMode();
    gOdbcSettings.pooling = ConnectionPooling();
}

QString clsSetting::ReportPath() const { return folder_ + QStringLiteral("/reports/"); }
QString clsSetting::LocalDatabase() const { return folder_ + QStringLiteral("/qrt.mdb"); }

// ---- the settings table ----

QString clsSetting::getSetting(const QString& settingType, const QString& settingDesc, const QString& defaultValue) const {
    const QString statement = QStringLiteral("exec retSetting @settingtype = ") + SqlLiteral(settingType)
                              + QStringLiteral(", @settingdesc = ") + SqlLiteral(settingDesc)
                              + QStringLiteral(", @defaultvalue = ") + SqlLiteral(defaultValue);
    ApplyConnectionSettings();
    clsDatabase database;
    database.Connect(UserName(), Password(), Server(), Database());
    Recordset rows;
    if (!database.GetData(rows, statement, 0) || rows.isEOF() || rows.isBOF() || rows.FieldCount() == 0)
        return {};
    const RecordField first = rows.Field(0);
    return first.value.isNull() ? QString() : AdoFieldValue(first).toString();
}

} // namespace tandrel::spool
