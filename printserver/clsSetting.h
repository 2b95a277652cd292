#pragma once

#include <QString>

namespace tandrel::spool {

struct SettingKey; // one row of the settings' table of keys (clsSetting.cpp)

// The print server's settings: section "Settings" of Spoolwright.ini in the
// program folder. Nothing is kept in memory: every getter reads the file, so
// a value changed by the location dialog or by hand counts from the next
// read. A getter whose key is absent or empty writes the member's default
// when it has one ("Interval", "PrinterInterval", "Server", "Database"); the
// others write nothing. The password rests in the file only in protected
// form; a clear one typed into the file is used, then stored protected.
class clsSetting {
public:
    // The file is <programFolder>/<programName>.ini; the program folder is
    // that of the running program by default.
    explicit clsSetting(const QString& programFolder = {}, const QString& programName = QStringLiteral("Spoolwright"));

    QString DefaultLocation() const;           // "LocationCode"
    void setDefaultLocation(const QString& value);
    QString DefaultWorkgroup() const;          // "DefaultWorkgroup"
    void setDefaultWorkgroup(const QString& value);
    QString UseAlternatePrinter() const;       // "UseAlternatePrinter": "1" sends reports to the alternate printer
    void setUseAlternatePrinter(const QString& value);
    QString PrinterName() const;               // "PrinterName": the alternate printer's queue
    void setPrinterName(const QString& value);
    QString PrinterDriver() const;             // "PrinterDriver"
    void setPrinterDriver(const QString& value);
    QString PrinterPort() const;               // "PrinterPort"
    void setPrinterPort(const QString& value);
    QString Department() const;                // "DepartmentID"
    void setDepartment(const QString& value);
    int Interval() const;                      // "Interval": 1 to 60 seconds, else 60
    void setInterval(int seconds);
    int PrinterInterval() const;               // "PrinterInterval": 1 to 5 seconds, else 5
    void setPrinterInterval(int seconds);
    bool PrintLocally() const;                 // "PrintToLocal": false only for exactly "0"
    void setPrintLocally(bool on);
    short AutoClear() const;                   // "AutoClearMsg": 16-bit, else 100
    void setAutoClear(short rows);
    QString Server() const;                    // "Server": kBuiltInServer when unset
    void setServer(const QString& value);
    QString Database() const;                  // "Database": "Tandrel" when unset
    void setDatabase(const QString& value);
    QString UserName() const;                  // "User"
    void setUserName(const QString& value);
    QString Password() const;                  // "Password", kept protected
    void setPassword(const QString& value);

    // From no key: the local copies of the report templates (the program
    // folder and "reports/"), the local database file of the report set-up,
    // and the data source name the reports log on with.
    QString ReportPath() const;
    QString LocalDatabase() const;
    QString DSN() const { return QStringLiteral("Tandrel"); }

    // One value of the database's settings table (retSetting).
    QString getSetting(const QString& settingType, const QString& settingDesc, const QString& defaultValue = {}) const;

    const QString& filePath() const { return file_; }
    const QString& programFolder() const { return folder_; }

    // The host written and given while "Server" is unset.
    static inline const QString kBuiltInServer = QStringLiteral("localhost");

    // The connection keys of the other programs' INI files, from this file:
    // "Port", "Driver", "SSLMode" and "ConnectionPooling", each with the
    // ODBC layer's default while unset (nothing is written). Applying them
    // makes them the connection settings of the process (gOdbcSettings);
    // getSetting does so before it connects.
    QString Port() const;
    QString Driver() const;
    QString SSLMode() const;
    bool ConnectionPooling() const;
    void ApplyConnectionSettings() const;

private:
    // One key of section "Settings", by the print server's read rule: at most
    // 254 characters; an empty value writes the default when there is one.
    QString read(const char* key, const QString& fallbackWritten = {}) const;
    void write(const char* key, const QString& value) const;
    QString text(const SettingKey& key) const;
    int number(const SettingKey& key) const;
    bool flag(const SettingKey& key) const;
    void setText(const SettingKey& key, const QString& value) const;
    void setNumber(const SettingKey& key, int value) const;

    QString folder_;
    QString file_;
};

} // namespace tandrel::spool
