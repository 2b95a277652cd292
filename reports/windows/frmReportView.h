#pragma once

#include "common/widgets/modForms.h"

#include <functional>
#include <memory>
#include <QMap>
#include <QString>
#include <QVariant>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace tandrel {

class OpenedReport;
namespace report {
class DataProvider;
class ReportRenderer;
} // namespace report

// "Preview": the one window that shows a report, page by page, with zoom,
// printing and the question about the default printer. A caller makes the
// local report file current, opens the window by its name and calls
// Display; a second Display replaces the report shown.
class frmReportView : public ChildForm {
    Q_OBJECT
public:
    explicit frmReportView(QWidget* parent = nullptr);
    ~frmReportView() override;

    void Form_Load() override;

    // Shows the report file of the user's reports folder, titled, with the
    // selection formula (none: the report's own) and parameter values by
    // field number. Errors are shown here; the window keeps what it showed.
    void Display(const QString& sReportName, const QString& sReportTitle, const QString& sSelectionFormula = {},
                 const QMap<int, QVariant>& sParameterFields = {});

    // ---- the viewer ----
    int pageCount() const;
    int page() const { return page_; } // from 0
    void showPage(int page);
    // Percent of the page's real size; 0 fits the page's width.
    void setZoom(int percent);
    int zoom() const { return zoom_; }
    // The print button: the printer set-up, then the print when accepted.
    void PrintClicked();
    // The default printer question.
    void DefaultPrinterClicked();
    const OpenedReport* shownReport() const { return shown_.get(); }

    // Replaceable for tests: where the rows come from (the program's
    // connection by default), and the printer set-up dialog (true when
    // accepted, the printer then set up).
    std::function<std::unique_ptr<report::DataProvider>()> makeProvider;
    std::function<bool(QPrinter&)> printerSetup;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintPage();
    void updatePager();

    std::shared_ptr<OpenedReport> shown_;
    std::unique_ptr<report::ReportRenderer> renderer_;
    std::unique_ptr<report::DataProvider> provider_;
    int page_ = 0;
    int zoom_ = 100;
    QScrollArea* crvReport_ = nullptr;
    QLabel* pageImage_ = nullptr;
    QLabel* pageText_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QToolButton* first_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QToolButton* last_ = nullptr;
    QToolButton* print_ = nullptr;
    QToolButton* printer_ = nullptr;
};

// Registers the subsystem's windows with the child-window manager.
void RegisterReportWindows();

// Shows a report of the catalogue as a whole, with no selection formula and
// no parameters, titled with its file name: the user's local copy is made
// current, the preview window is opened (under the user's permission for it,
// or brought to the front) and shows the file. Ends quietly when either step
// fails; each has told the user why. True when the window was given the
// report.
bool PreviewReportFile(const QString& fileName);
// The same with a title and a record selection formula of the caller's (a
// screen's report of the record it shows).
bool PreviewReportFile(const QString& fileName, const QString& title, const QString& selectionFormula);

} // namespace tandrel
