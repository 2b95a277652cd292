#include "modWindows.h"

#include "common/Globals.h"
#include "common/modIni.h"
#include "common/PromptService.h"
#include "common/TandrelError.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolBar>
#include <QWidget>

#include <exception>
#include <optional>

namespace tandrel {

namespace {

std::function<void(const QString&)>& windowListChecker() {
    static std::function<void(const QString&)> checker;
    return checker;
}

std::function<QIcon(const QString&)>& toolbarImageSource() {
    static std::function<QIcon(const QString&)> source;
    return source;
}

} // namespace

// ---- Window procedures ----

void SetWindowListChecker(std::function<void(const QString& caption)> checker) {
    windowListChecker() = std::move(checker);
}

void ActivateWindowTab(const QString& caption) {
    gWindowListUpdating = true;
    try {
        if (const auto& checker = windowListChecker())
            checker(caption);
    } catch (...) {
        // A window without an entry, or a menu bar already gone while the
        // program closes, must not stop the window from activating.
    }
    gWindowListUpdating = false;
}

namespace {

// The per-user file keeps window sizes in twips.
constexpr int kTwipsPerPixel = 15;

// A positive number of twips as pixels; nothing for any other text.
std::optional<int> pixelsOf(const QString& twips) {
    bool ok = false;
    const double value = twips.trimmed().toDouble(&ok);
    if (!ok || value < kTwipsPerPixel)
        return std::nullopt;
    return int(value / kTwipsPerPixel);
}

} // namespace

void RestoreWindowSize(QWidget* window, const QString& section) {
    const std::optional<int> height = pixelsOf(ReadIni(section, QStringLiteral("Height"), gUserIni));
    const std::optional<int> width = pixelsOf(ReadIni(section, QStringLiteral("Width"), gUserIni));
    window->resize(width.value_or(window->width()), height.value_or(window->height()));
}

void StoreWindowSize(const QWidget* window, const QString& section) {
    WriteIni(section, QStringLiteral("Height"), QString::number(window->height() * kTwipsPerPixel), gUserIni);
    WriteIni(section, QStringLiteral("Width"), QString::number(window->width() * kTwipsPerPixel), gUserIni);
}

void RunGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        MsgBox(ErrorText(e), MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
    }
}

bool WriteFilterSection(const QString& section, const QList<std::pair<QString, QString>>& keys) {
    for (const auto& [key, value] : keys) {
        if (WriteIni(section, key, value, gUserIni) == 0) {
            MsgBox(QStringLiteral("The filter could not be saved in %1.").arg(QDir::toNativeSeparators(gUserIni)),
                   MsgButtons::Ok, MsgIcon::Information, kProgramTitle);
            return false;
        }
    }
    return true;
}

QGroupBox* AddFilterOptions(QWidget* dialog, QRadioButton*& use, QRadioButton*& noFilter) {
    auto* frame = new QGroupBox(dialog);
    use = new QRadioButton(QStringLiteral("Use Filter"), frame);
    use->setObjectName(QStringLiteral("optUse"));
    noFilter = new QRadioButton(QStringLiteral("No Filter"), frame);
    noFilter->setObjectName(QStringLiteral("optNoFilter"));
    auto* group = new QButtonGroup(dialog);
    group->addButton(use);
    group->addButton(noFilter);
    noFilter->setChecked(true);
    auto* layout = new QHBoxLayout(frame);
    layout->addWidget(use);
    layout->addWidget(noFilter);
    layout->addStretch();
    return frame;
}

QHBoxLayout* AddDialogButtons(QWidget* dialog, const QString& okCaption, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton(okCaption, dialog);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("&Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void CenterForm(QWidget* window) {
    if (!window)
        return;
    QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

bool ConfirmExit() {
    // Set before asking: the close request that follows a Yes must already
    // see that the program is being left; a No is undone by the caller.
    gExiting = true;
    return MsgBox(QStringLiteral("Do you wish to exit this program?"), MsgButtons::YesNo, MsgIcon::None,
                  QStringLiteral("Exit program?"), MsgResult::No) == MsgResult::Yes;
}

void SelectAllText(QWidget* control) {
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->selectAll();
    else if (auto* text = qobject_cast<QTextEdit*>(control))
        text->selectAll();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->selectAll();
}

bool IsFormLoaded(const QString& windowName) {
    // Unnamed widgets abound in Qt; no window is ever looked up without a name.
    if (windowName.isEmpty())
        return false;
    const QList<QWidget*> widgets = QApplication::allWidgets();
    for (QWidget* widget : widgets) {
        const auto* frame = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
        const bool isLoadedWindow = widget->isWindow() || (frame && frame->widget() == widget);
        if (isLoadedWindow && widget->objectName().compare(windowName, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void SetToolbarImageSource(std::function<QIcon(const QString& key)> source) {
    toolbarImageSource() = std::move(source);
}

void AttachToolbarImages(QToolBar* toolbar) {
    const auto& source = toolbarImageSource();
    if (!toolbar || !source)
        return;
    const QList<QAction*> actions = toolbar->actions();
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        try {
            action->setIcon(source(action->property("key").toString()));
        } catch (...) {
            // A failing image source must not leave the rest of the toolbar bare.
        }
    }
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void WaitCursor::release() {
    if (on_)
        QApplication::restoreOverrideCursor();
    on_ = false;
}

} // namespace tandrel
