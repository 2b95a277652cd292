#include "HandheldDevice.h"

#include "ProgramFile.h"
#include "SessionErrors.h"
#include "SyncFolder.h"
#include "TextFiles.h"

#include "handheld/tables/TableFiles.h"
#include "handheld/tables/TableSchema.h"
#include "handheld/tables/TableStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <csignal>
#include <unistd.h>

namespace tandrel::session {

namespace {

using tables::FieldDef;
using tables::StoredValue;
using tables::TableStore;

constexpr const char* kSettingsFile = "device.ini";
constexpr const char* kIdCounter = "idcounter";
constexpr const char* kStaging = "staging";
constexpr const char* kStagedList = "taken"; // written once the HotSync ended whole
constexpr const char* kSignatures = "signatures";
constexpr const char* kPrograms = "programs";
constexpr qint64 kSmallFileBytes = 1024 * 1024;
// A signature is a small picture.
constexpr qint64 kMostSignatureBytes = 4 * 1024 * 1024;
// Ids are written in the 36 digits and letters: four of them give this many.
constexpr qint64 kMostIds = 36LL * 36 * 36 * 36 - 1;

[[noreturn]] void refuse(const char* source, const QString& text) {
    throw SessionFailure(kErrDeviceInput, source, text);
}

[[noreturn]] void filesFailed(const char* source, const QString& text) {
    throw SessionFailure(kErrDeviceFiles, source, text);
}

QStringList tablesOf(const QString& creator) {
    if (creator == QLatin1String(tables::kTechnicianCreator))
        return tables::TechnicianTables();
    if (creator == QLatin1String(tables::kServiceRequestCreator))
        return tables::ServiceRequestTables();
    return {};
}

// The configuration table of an application, with its serial-number field
// and (when it has one) its version field.
struct ConfigurationTable {
    const char* table;
    const char* serial;
    const char* version;
};

ConfigurationTable configurationOf(const QString& creator) {
    if (creator == QLatin1String(tables::kTechnicianCreator))
        return {"TRCONFIG", "SERIAL", "VERSION"};
    return {"QRTCONFI", "SERIALNO", nullptr};
}

struct KindTable {
    RecordKind kind;
    const char* creator;
    const char* table;
    const char* idField;
};

constexpr KindTable kKinds[] = {
    {RecordKind::Work, tables::kTechnicianCreator, "TREVENT", "ID"},
    {RecordKind::Part, tables::kTechnicianCreator, "TRUPARTS", "ID"},
    {RecordKind::Request, tables::kServiceRequestCreator, "QRTWORKR", "id"},
};

const KindTable& kindTable(RecordKind kind) {
    for (const KindTable& k : kKinds)
        if (k.kind == kind)
            return k;
    return kKinds[0];
}

QString idText(qint64 n) { return QString::number(n, 36).toUpper(); }

// A HotSync user's folder name made from the user's name, as the HotSync
// Manager makes one: the letters and digits, at most twenty.
QString folderNameOf(const QString& user) {
    QString folder;
    for (QChar c : user)
        if (c.isLetterOrNumber() && c.unicode() < 0x80 && folder.size() < 20)
            folder += c;
    return folder.isEmpty() ? QStringLiteral("User") : folder;
}

void checkText(const char* source, const QString& what, const QString& value, int most, bool mayBeEmpty) {
    if ((!mayBeEmpty && value.isEmpty()) || value.size() > most)
        refuse(source, QStringLiteral("The %1 \"%2\" must have %3 to %4 characters.")
                           .arg(what, value, mayBeEmpty ? QStringLiteral("0") : QStringLiteral("1"))
                           .arg(most));
    for (QChar c : value)
        if (c.category() == QChar::Other_Control)
            refuse(source, QStringLiteral("The %1 \"%2\" holds a control character.").arg(what, value));
}

// A file name handed over from outside the handheld: one name, no way out of
// its folder.
bool isPlainName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\'));
}

void makeFolder(const QString& path, const char* source) {
    if (!QDir().mkpath(path) ||
        !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        filesFailed(source, QStringLiteral("The folder %1 cannot be made.").arg(path));
}

// Copies a file in one step, readable by its owner alone.
void copyFile(const QString& source, const QString& target, const char* where) {
    const QString partial = target + QStringLiteral(".partial");
    QFile::remove(partial);
    if (!QFile::copy(source, partial) ||
        !QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        filesFailed(where, QStringLiteral("The file %1 cannot be copied to %2.").arg(source, target));
    }
}

void moveFile(const QString& source, const QString& target, const char* where) {
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
        filesFailed(where, QStringLiteral("The file %1 cannot be put in the place of %2.").arg(source, target));
}

// A fault point of the tests: with TANDREL_HANDHELD_FAULT set to its name,
// the program kills itself there.
void faultPoint(const char* name) {
    static const QByteArray armed = qgetenv("TANDREL_HANDHELD_FAULT");
    if (!armed.isEmpty() && armed == name)
        ::kill(::getpid(), SIGKILL);
}

} // namespace

QStringList KnownApplications() {
    return {QLatin1String(tables::kTechnicianCreator), QLatin1String(tables::kServiceRequestCreator)};
}

QString TableOfFile(const QString& path, const QString& creator) {
    QString name = QFileInfo(path).fileName();
    const QRegularExpression prefix(QStringLiteral("^E%1[0-9]{4}[_$#]").arg(QRegularExpression::escape(creator)),
                                    QRegularExpression::CaseInsensitiveOption);
    name.remove(prefix);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    for (const QString& table : tablesOf(creator))
        if (table.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    return {};
}

void HandheldDevice::Create(const QString& folder, const QString& user, const QString& serial, const QString& creator,
                            const QString& version, const QString& majorLoc) {
    const char* source = "HandheldDevice.Create";
    if (!KnownApplications().contains(creator))
        refuse(source, QStringLiteral("The handheld applications are %1; \"%2\" is none of them.")
                           .arg(KnownApplications().join(QStringLiteral(" and ")), creator));
    if (!IsVersionText(version))
        refuse(source, QStringLiteral("\"%1\" is no version such as 1.0.0.").arg(version));
    checkText(source, QStringLiteral("site"), majorLoc, 10, true);
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo::exists(QDir(path).filePath(QLatin1String(kSettingsFile)))) {
        HandheldDevice device(path);
        if ((!user.isEmpty() && user != device.user_) || (!serial.isEmpty() && serial != device.serial_))
            refuse(source,
                   QStringLiteral("The handheld %1 is %2's, serial %3.").arg(path, device.user_, device.serial_));
        if (device.HasApplication(creator))
            refuse(source, QStringLiteral("The handheld %1 holds the application %2 already.").arg(path, creator));
        const QString tablesFolder = QDir(path).filePath(creator);
        // Left by a making that stopped half-way.
        QDir(tablesFolder).removeRecursively();
        makeFolder(tablesFolder, source);
        for (const QString& table : tablesOf(creator))
            tables::CreateTableFile(device.TablePath(creator, table), table);
        device.versions_.emplace_back(creator, version);
        device.stampConfiguration(creator);
        // The handheld's own settings, which no HotSync stamps: its site, and
        // no bar-code reader.
        const ConfigurationTable c = configurationOf(creator);
        std::shared_ptr<TableStore> store = TableStore::Open(device.TablePath(creator, QLatin1String(c.table)));
        std::vector<std::pair<int, StoredValue>> settings;
        for (const auto& [field, text] :
             {std::pair{"MAJORLOC", majorLoc}, std::pair{"BARCODE", QStringLiteral("False")}})
            if (const int index = store->fieldIndex(QLatin1String(field)); index >= 0)
                settings.emplace_back(index, tables::ConvertForField(store->fields().at(index), text));
        store->updateRow(store->selectRows().front(), settings);
        // The application is the handheld's once its settings name it.
        device.writeSettings();
        return;
    }
    if (user.isEmpty() || serial.isEmpty())
        refuse(source, QStringLiteral("A new handheld needs its HotSync user and its serial number."));
    if (!IsSyncUserName(user))
        refuse(source, QStringLiteral("\"%1\" cannot be a HotSync user: a user's name has 1 to 40 characters and no "
                                      "control character.")
                           .arg(user));
    checkText(source, QStringLiteral("serial number"), serial, 25, false);
    if (QFileInfo(path).exists() && (!QFileInfo(path).isDir() || !QDir(path).isEmpty()))
        refuse(source, QStringLiteral("%1 holds other things than a handheld: a handheld is made in a new or empty "
                                      "folder.")
                           .arg(path));
    makeFolder(path, source);
    // Made as a handheld without applications, then given the first.
    WriteTextFile(QDir(path).filePath(QLatin1String(kIdCounter)), QStringLiteral("0\n"), source);
    WriteTextFile(QDir(path).filePath(QLatin1String(kSettingsFile)),
                  QStringLiteral("[Device]\nUser=%1\nUserFolder=%2\nSerial=%3\n\n[Applications]\n")
                      .arg(user, folderNameOf(user), serial),
                  source);
    try {
        Create(path, user, serial, creator, version, majorLoc);
    } catch (...) {
        QDir(path).removeRecursively();
        throw;
    }
}

HandheldDevice::HandheldDevice(const QString& folder) : folder_(QDir::cleanPath(QDir(folder).absolutePath())) {
    const QString settings = QDir(folder_).filePath(QLatin1String(kSettingsFile));
    if (!QFileInfo(settings).isFile())
        throw SessionFailure(kErrNotADevice, "HandheldDevice.Open",
                             QStringLiteral("%1 is no handheld: it holds no %2.").arg(folder_, kSettingsFile));
    auto lock = std::make_unique<QLockFile>(QDir(folder_).filePath(QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        qint64 pid = 0;
        QString host;
        QString program;
        lock->getLockInfo(&pid, &host, &program);
        throw SessionFailure(kErrDeviceInUse, "HandheldDevice.Open",
                             QStringLiteral("The handheld %1 is in use by %2 (process %3).")
                                 .arg(folder_, program.isEmpty() ? QStringLiteral("another program") : program)
                                 .arg(pid));
    }
    lock_ = std::move(lock);
    readSettings();
    recoverStaging();
}

HandheldDevice::~HandheldDevice() = default;

void HandheldDevice::readSettings() {
    const QString path = QDir(folder_).filePath(QLatin1String(kSettingsFile));
    const std::optional<QString> text = ReadTextFile(path, kSmallFileBytes);
    const std::vector<KeyValue> values = text ? ParseKeyValueText(*text) : std::vector<KeyValue>();
    user_ = FindValue(values, QStringLiteral("Device"), QStringLiteral("User"));
    userFolder_ = FindValue(values, QStringLiteral("Device"), QStringLiteral("UserFolder"));
    serial_ = FindValue(values, QStringLiteral("Device"), QStringLiteral("Serial"));
    if (!IsSyncUserName(user_) || !IsUserFolderName(userFolder_) || serial_.isEmpty())
        throw SessionFailure(kErrNotADevice, "HandheldDevice.Open",
                             QStringLiteral("%1 is no handheld: its %2 names no user, user folder and serial "
                                            "number.")
                                 .arg(folder_, kSettingsFile));
    versions_.clear();
    for (const KeyValue& v : values)
        if (v.section.compare(QLatin1String("Applications"), Qt::CaseInsensitive) == 0 &&
            KnownApplications().contains(v.key) && IsVersionText(v.value))
            versions_.emplace_back(v.key, v.value);
}

void HandheldDevice::writeSettings() const {
    QString text = QStringLiteral("[Device]\nUser=%1\nUserFolder=%2\nSerial=%3\n\n[Applications]\n")
                       .arg(user_, userFolder_, serial_);
    for (const auto& [creator, version] : versions_)
        text += creator + QLatin1Char('=') + version + QLatin1Char('\n');
    WriteTextFile(QDir(folder_).filePath(QLatin1String(kSettingsFile)), text, "HandheldDevice.Settings");
}

QStringList HandheldDevice::Applications() const {
    QStringList creators;
    for (const auto& [creator, version] : versions_)
        creators << creator;
    return creators;
}

bool HandheldDevice::HasApplication(const QString& creator) const { return Applications().contains(creator); }

QString HandheldDevice::Version(const QString& creator) const {
    for (const auto& [c, version] : versions_)
        if (c == creator)
            return version;
    return {};
}

QString HandheldDevice::TablePath(const QString& creator, const QString& table) const {
    return QDir(folder_).filePath(creator + QLatin1Char('/') + table + QStringLiteral(".PDB"));
}

QString HandheldDevice::ProgramsFolder(const QString& creator) const {
    return QDir(folder_).filePath(creator + QLatin1Char('/') + QLatin1String(kPrograms));
}

QString HandheldDevice::SignatureFolder() const { return QDir(folder_).filePath(QLatin1String(kSignatures)); }

QStringList HandheldDevice::SignatureFiles() const {
    QStringList files;
    const QDir dir(SignatureFolder());
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (!name.endsWith(QLatin1String(".partial")))
            files << dir.filePath(name);
    return files;
}

QStringList HandheldDevice::CopySignatures(const QString& folder) const {
    QStringList names;
    const QStringList files = SignatureFiles();
    if (files.isEmpty())
        return names;
    makeFolder(folder, "HandheldDevice.Signatures");
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        copyFile(file, QDir(folder).filePath(name), "HandheldDevice.Signatures");
        names << name;
    }
    return names;
}

qint64 HandheldDevice::IdsGiven() const {
    const std::optional<QString> text = ReadTextFile(QDir(folder_).filePath(QLatin1String(kIdCounter)), 64);
    bool ok = false;
    const qint64 given = text ? text->trimmed().toLongLong(&ok) : -1;
    if (!ok || given < 0)
        filesFailed("HandheldDevice.Ids",
                    QStringLiteral("The id counter of the handheld %1 is missing or damaged: no id is given, lest "
                                   "one be given twice.")
                        .arg(folder_));
    return given;
}

QString HandheldDevice::takeId() {
    const qint64 next = IdsGiven() + 1;
    if (next > kMostIds)
        throw SessionFailure(kErrNoMoreIds, "HandheldDevice.Enter",
                             QStringLiteral("The handheld %1 has given every id of four characters.").arg(folder_));
    // Counted before the record is stored: a record lost to a failure
    // leaves its id unused, never given twice.
    WriteTextFile(QDir(folder_).filePath(QLatin1String(kIdCounter)), QString::number(next) + QLatin1Char('\n'),
                  "HandheldDevice.Enter");
    return idText(next);
}

QString HandheldDevice::Enter(RecordKind kind, const std::vector<std::pair<QString, QString>>& fields,
                              const QString& signatureFile) {
    const char* source = "HandheldDevice.Enter";
    const KindTable& k = kindTable(kind);
    const QString creator = QLatin1String(k.creator);
    const QString table = QLatin1String(k.table);
    if (!HasApplication(creator))
        refuse(source,
               QStringLiteral("The handheld %1 has no application %2, which keeps %3.").arg(folder_, creator, table));
    std::shared_ptr<TableStore> store = TableStore::Open(TablePath(creator, table));
    const int idField = store->fieldIndex(QLatin1String(k.idField));
    const int signatureField = store->fieldIndex(QStringLiteral("CUSTSIG"));
    std::vector<std::pair<int, StoredValue>> values;
    for (const auto& [name, text] : fields) {
        const int field = store->fieldIndex(name);
        if (field < 0)
            refuse(source, QStringLiteral("The table %1 has no field %2.").arg(table, name));
        if (field == idField)
            refuse(source, QStringLiteral("The handheld gives %1 itself.").arg(store->fields().at(field).name));
        if (field == signatureField)
            refuse(source, QStringLiteral("%1 names the signature file: give the file with --signature.")
                               .arg(store->fields().at(field).name));
        for (const auto& given : values)
            if (given.first == field)
                refuse(source, QStringLiteral("The field %1 is given twice.").arg(store->fields().at(field).name));
        values.emplace_back(field, tables::ConvertForField(store->fields().at(field), text));
    }
    QString suffix;
    if (!signatureFile.isEmpty()) {
        if (signatureField < 0)
            refuse(source, QStringLiteral("Only a work record carries a signature."));
        const QFileInfo signature(signatureFile);
        if (!signature.isFile() || !signature.isReadable() || signature.size() > kMostSignatureBytes)
            refuse(source, QStringLiteral("The signature %1 is no readable file of at most %2 bytes.")
                               .arg(signatureFile)
                               .arg(kMostSignatureBytes));
        static const QRegularExpression plainSuffix(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
        if (plainSuffix.match(signature.suffix()).hasMatch())
            suffix = QLatin1Char('.') + signature.suffix().toLower();
    }
    const QString id = takeId();
    values.emplace_back(idField, tables::ConvertForField(store->fields().at(idField), id));
    QString signatureCopy;
    if (!signatureFile.isEmpty()) {
        makeFolder(SignatureFolder(), source);
        const QString name = QStringLiteral("SIG") + id + suffix;
        signatureCopy = QDir(SignatureFolder()).filePath(name);
        copyFile(signatureFile, signatureCopy, source);
        values.emplace_back(signatureField, tables::ConvertForField(store->fields().at(signatureField), name));
    }
    try {
        store->insertRow(values);
    } catch (...) {
        if (!signatureCopy.isEmpty())
            QFile::remove(signatureCopy);
        throw;
    }
    return id;
}

QStringList HandheldDevice::Rows(const QString& table) const {
    for (const QString& creator : Applications()) {
        for (const QString& t : tablesOf(creator)) {
            if (t.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            std::shared_ptr<TableStore> store = TableStore::Open(TablePath(creator, t));
            std::vector<int> all;
            for (int i = 0; i < static_cast<int>(store->fields().size()); ++i)
                all.push_back(i);
            QStringList lines;
            for (qint64 row : store->selectRows()) {
                const std::optional<std::vector<StoredValue>> values = store->readRow(row, all);
                if (!values)
                    continue;
                QStringList cells;
                for (int i : all) {
                    const tables::FieldValue value(store->fields().at(i), values->at(i));
                    if (!value.IsNull())
                        cells << store->fields().at(i).name + QLatin1Char('=') + value.Text();
                }
                lines << cells.join(QLatin1Char('\t'));
            }
            return lines;
        }
    }
    refuse("HandheldDevice.Rows", QStringLiteral("The handheld %1 has no table %2.").arg(folder_, table));
}

QStringList HandheldDevice::Summary() const {
    QStringList lines;
    lines << QStringLiteral("Handheld %1").arg(folder_)
          << QStringLiteral("HotSync user %1 (folder %2), serial number %3").arg(user_, userFolder_, serial_);
    for (const auto& [creator, version] : versions_) {
        lines << QStringLiteral("Application %1, version %2").arg(creator, version);
        for (const QString& table : tablesOf(creator)) {
            const qsizetype rows = TableStore::Open(TablePath(creator, table))->selectRows().size();
            lines << QStringLiteral("  %1: %2 rows").arg(table).arg(rows);
        }
        const QStringList programs = QDir(ProgramsFolder(creator)).entryList(QDir::Files, QDir::Name);
        if (!programs.isEmpty())
            lines << QStringLiteral("  installed: %1").arg(programs.join(QStringLiteral(", ")));
    }
    QStringList signatures;
    for (const QString& file : SignatureFiles())
        signatures << QFileInfo(file).fileName();
    lines << QStringLiteral("Signatures: %1")
                 .arg(signatures.isEmpty() ? QStringLiteral("none") : signatures.join(QStringLiteral(", ")))
          << QStringLiteral("Ids given: %1").arg(IdsGiven());
    return lines;
}

void HandheldDevice::stampConfiguration(const QString& creator) const {
    const ConfigurationTable c = configurationOf(creator);
    std::shared_ptr<TableStore> store = TableStore::Open(TablePath(creator, QLatin1String(c.table)));
    std::vector<std::pair<int, StoredValue>> values;
    const auto set = [&store, &values](const char* field, const QString& text) {
        const int index = store->fieldIndex(QLatin1String(field));
        values.emplace_back(index, tables::ConvertForField(store->fields().at(index), text));
    };
    set(c.serial, serial_);
    if (c.version)
        set(c.version, Version(creator));
    const std::vector<qint64> rows = store->selectRows();
    if (rows.empty())
        store->insertRow(values);
    else
        store->updateRow(rows.front(), values);
}

QString HandheldDevice::stagingFile() {
    const QString staging = QDir(folder_).filePath(QLatin1String(kStaging));
    if (staged_.empty() && stagedFiles_ == 0) {
        QDir(staging).removeRecursively();
        makeFolder(staging, "HandheldDevice.Stage");
    }
    return QDir(staging).filePath(QStringLiteral("%1.staged").arg(++stagedFiles_, 4, 10, QLatin1Char('0')));
}

QString HandheldDevice::StageTable(const QString& creator, const QString& table, const QString& source) {
    const QStringList differences = tables::CompareWithSchema(source, table);
    if (!differences.isEmpty())
        refuse("HandheldDevice.Stage",
               QStringLiteral("%1 is no table file of %2: %3").arg(source, table, differences.join(QLatin1Char(' '))));
    const QString file = stagingFile();
    // A copy as the file stands now: the desktop may change it later in the
    // HotSync.
    tables::CopyTableFile(source, file);
    staged_.push_back({QStringLiteral("table"), creator, table, file});
    return QStringLiteral("the table %1").arg(table);
}

QString HandheldDevice::StageInstall(const QString& creator, const QString& source) {
    const char* where = "HandheldDevice.Stage";
    const QFileInfo info(source);
    if (!info.isFile() || !isPlainName(info.fileName()))
        refuse(where, QStringLiteral("There is no file %1 to install.").arg(source));
    if (const std::optional<ProgramFile> program = ReadProgramFile(source)) {
        if (program->creator != creator)
            refuse(where, QStringLiteral("%1 is a program of %2, not of %3.").arg(source, program->creator, creator));
        const QString file = stagingFile();
        copyFile(source, file, where);
        staged_.push_back({QStringLiteral("file"), creator, info.fileName(), file});
        staged_.push_back({QStringLiteral("version"), creator, program->version, QString()});
        return QStringLiteral("the program %1, version %2").arg(info.fileName(), program->version);
    }
    const QString table = TableOfFile(source, creator);
    if (!table.isEmpty())
        return StageTable(creator, table, source);
    const QString file = stagingFile();
    copyFile(source, file, where);
    staged_.push_back({QStringLiteral("file"), creator, info.fileName(), file});
    return QStringLiteral("the file %1").arg(info.fileName());
}

void HandheldDevice::ApplyStaged() {
    const QString staging = QDir(folder_).filePath(QLatin1String(kStaging));
    if (staged_.empty()) {
        DropStaged();
        return;
    }
    QString list;
    for (const Staged& s : staged_)
        list += QStringList{s.kind, s.creator, s.name, QFileInfo(s.file).fileName()}.join(QLatin1Char('\t')) +
                QLatin1Char('\n');
    WriteTextFile(QDir(staging).filePath(QLatin1String(kStagedList)), list, "HandheldDevice.Apply");
    const std::vector<Staged> staged = std::move(staged_);
    staged_.clear();
    stagedFiles_ = 0;
    apply(staged);
}

void HandheldDevice::apply(const std::vector<Staged>& staged) {
    const char* where = "HandheldDevice.Apply";
    bool versions = false;
    for (const Staged& s : staged) {
        if (s.kind == QLatin1String("version")) {
            bool found = false;
            for (auto& [creator, version] : versions_)
                if (creator == s.creator) {
                    version = s.name;
                    found = true;
                }
            if (!found)
                versions_.emplace_back(s.creator, s.name);
            versions = true;
            continue;
        }
        // Taken already by a program that stopped before it took the rest.
        if (!QFileInfo::exists(s.file))
            continue;
        if (s.kind == QLatin1String("table")) {
            moveFile(s.file, TablePath(s.creator, s.name), where);
        } else {
            makeFolder(ProgramsFolder(s.creator), where);
            moveFile(s.file, QDir(ProgramsFolder(s.creator)).filePath(s.name), where);
        }
        faultPoint("apply");
    }
    if (versions)
        writeSettings();
    for (const QString& creator : Applications())
        stampConfiguration(creator);
    QDir(QDir(folder_).filePath(QLatin1String(kStaging))).removeRecursively();
}

void HandheldDevice::DropStaged() {
    staged_.clear();
    stagedFiles_ = 0;
    QDir(QDir(folder_).filePath(QLatin1String(kStaging))).removeRecursively();
}

void HandheldDevice::recoverStaging() {
    const QString staging = QDir(folder_).filePath(QLatin1String(kStaging));
    if (!QFileInfo::exists(staging))
        return;
    const std::optional<QString> list =
        ReadTextFile(QDir(staging).filePath(QLatin1String(kStagedList)), kSmallFileBytes);
    if (!list) {
        DropStaged();
        return;
    }
    std::vector<Staged> staged;
    for (const QString& line : list->split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        if (parts.size() != 4 || !KnownApplications().contains(parts.at(1)))
            continue;
        // Only names of our own making: the list is no way out of the handheld.
        static const QRegularExpression stagedName(QStringLiteral("^[0-9]{4}\\.staged$"));
        if (!parts.at(3).isEmpty() && !stagedName.match(parts.at(3)).hasMatch())
            continue;
        const QString file = parts.at(3).isEmpty() ? QString() : QDir(staging).filePath(parts.at(3));
        if (parts.at(0) == QLatin1String("table") && !tablesOf(parts.at(1)).contains(parts.at(2)))
            continue;
        if (parts.at(0) == QLatin1String("file") && !isPlainName(parts.at(2)))
            continue;
        staged.push_back({parts.at(0), parts.at(1), parts.at(2), file});
    }
    apply(staged);
}

} // namespace tandrel::session
