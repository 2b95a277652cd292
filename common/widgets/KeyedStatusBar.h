#pragma once

#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>

#include <vector>

class QLabel;
class QStatusBar;
class QTimer;

namespace tandrel {

// A status bar of panels addressed by key ("filter", "rows") or by 1-based
// index, or one simple text. A panel may be a clock that keeps the time of
// day current by itself.
//
// Keys are unique: a key the bar already has adds no panel. Panels without
// a key may be many; their index reaches them. An unknown key or an index
// outside 1..panelCount() reads "" and is ignored when set.
class KeyedStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit KeyedStatusBar(QWidget* parent = nullptr);

    // Adds a panel; stretch > 0 lets it take the spare width.
    void addPanel(const QString& key, int stretch = 0);
    // A panel showing the time of day in the QTime format; it is brought up
    // to date every second, so a text set on it lasts until then.
    void addClockPanel(const QString& key, const QString& format = QStringLiteral("h:mm AP"));
    int panelCount() const;
    QStringList keys() const;

    QString panelText(const QString& key) const;          // "" for an unknown key
    void setPanelText(const QString& key, const QString& text);
    QString panelText(int index) const;                   // 1-based
    void setPanelText(int index, const QString& text);

    // The simple mode shows one text over the whole bar instead of the
    // panels, which keep their texts for when it ends. Setting the simple
    // text does not turn the mode on.
    void setSimpleText(const QString& text);
    QString simpleText() const;
    void setSimple(bool on);
    bool isSimple() const;

    // Writes a time of day into every clock panel; the bar's own timer
    // passes the time now. Other panels are left alone.
    void updateClocks(const QTime& now = QTime::currentTime());

private:
    struct Panel {
        QString key;
        QLabel* label;
        QString clockFormat;  // empty: no clock
    };
    Panel* find(const QString& key);
    const Panel* find(const QString& key) const;
    void addLabel(const QString& key, int stretch, const QString& clockFormat);

    QStatusBar* bar_;
    QLabel* simple_;
    QTimer* clock_;
    std::vector<Panel> panels_;
    bool simpleOn_ = false;
};

} // namespace tandrel
