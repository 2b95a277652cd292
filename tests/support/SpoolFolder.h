#pragma once

// A program folder of the test's own with the print server's settings, and
// the lines of its log file.

#include "printserver/clsSetting.h"
#include "printserver/modSpoolData.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace tandrel::test {

// A program folder of the test's own, with its settings.
class SpoolFolder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<spool::clsSetting> settings;

    void SetUp() override {
        settings = std::make_unique<spool::clsSetting>(dir.path());
        spool::gSpoolSettings = settings.get();
    }
    void TearDown() override {
        spool::SetMessageDisplay(nullptr);
        spool::gSpoolSettings = nullptr;
    }

    QString logPath() const { return dir.filePath(QStringLiteral("Spoolwright.log")); }
    QByteArray logBytes() const {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The messages of the log's lines; a line of another form fails the test.
    QStringList logMessages() const {
        static const QRegularExpression line(
            QStringLiteral("^\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\",\"(.*)\"$"));
        QStringList out;
        const QString text = QString::fromUtf8(logBytes());
        if (text.isEmpty())
            return out;
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        for (const QString& l : text.chopped(2).split(QStringLiteral("\r\n"))) {
            const QRegularExpressionMatch m = line.match(l);
            EXPECT_TRUE(m.hasMatch()) << l.toStdString();
            out << m.captured(1);
        }
        return out;
    }
};

} // namespace tandrel::test
