#pragma once

// Lays a report out from a template and the rows of a provider, then paints
// it page by page onto a PDF writer, a printer or page images for a
// preview. The layout keeps where each band goes on each page, never a
// painted page: a page is painted when asked for.

#include "ReportData.h"
#include "ReportTemplate.h"

#include <memory>
#include <optional>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

class QPagedPaintDevice;
class QPainter;

namespace tandrel::report {

// A value as a field with that format shows it; an empty text for none.
QString FormatReportValue(const Value& value, const FieldFormat& format);

struct RenderRequest {
    const Condition* where = nullptr; // the record selection; null: all rows
    std::optional<QString> title;     // the title shown; none: the template's
    QList<Value> parameters;          // in the order of the template's parameter fields
    QDateTime printedAt;              // for the print date and time; invalid: now
};

class ReportRenderer {
public:
    ReportRenderer(ReportTemplate tmpl, DataProvider& provider);
    ~ReportRenderer();
    ReportRenderer(const ReportRenderer&) = delete;
    ReportRenderer& operator=(const ReportRenderer&) = delete;

    // Fetches the rows and paginates; throws ReportError for a source or
    // column the provider does not have and for a page with no room.
    void layout(const RenderRequest& request = {});

    int pageCount() const;
    // The sheet in twips, turned for landscape.
    int pageWidth() const;
    int pageHeight() const;

    // Sets the device's page size and orientation and paints every page,
    // one at a time.
    void renderTo(QPagedPaintDevice& device) const;
    // Paints one page (from 0) with its top left corner at the painter's
    // origin, at the resolution of the painter's device.
    void renderPage(int page, QPainter& painter) const;
    // One page as an image for a preview.
    QImage pageImage(int page, int dpi) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace tandrel::report
