#pragma once

// A file's bytes read and written whole, for the checks of tests that move
// files into and out of the database.

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QString>

namespace tandrel::test {

// Empty when the file cannot be read.
inline QByteArray BytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size()) << path.toStdString();
}

} // namespace tandrel::test
