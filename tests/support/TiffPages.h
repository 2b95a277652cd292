#pragma once

// Image files for the tests of image windows: pages that differ from each
// other, and multi-page TIFF files made of them.

#include <gtest/gtest.h>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPen>
#include <QSize>
#include <QString>

#include <tiffio.h>

namespace tandrel::test {

// A page that differs from every other page of a fixture: its own colour and
// a diagonal of its own.
inline QImage pageImage(int n, QSize size = {90, 60}) {
    QImage image(size, QImage::Format_RGB888);
    image.fill(QColor::fromHsv((n * 97) % 360, 200, 230));
    QPainter painter(&image);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawLine(0, n * 10, size.width(), size.height() - n * 10);
    return image;
}

// A TIFF file of these pages, written page by page with libtiff (Qt writes
// one page only).
inline void writeTiff(const QString& path, const QList<QImage>& pages) {
    TIFF* tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    ASSERT_NE(tiff, nullptr);
    for (const QImage& page : pages) {
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(page.width()));
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(page.height()));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        for (int row = 0; row < page.height(); ++row)
            ASSERT_EQ(TIFFWriteScanline(tiff, const_cast<uchar*>(page.constScanLine(row)), uint32_t(row), 0), 1);
        ASSERT_EQ(TIFFWriteDirectory(tiff), 1);
    }
    TIFFClose(tiff);
}

} // namespace tandrel::test
