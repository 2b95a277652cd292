#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QTimer;

namespace tandrel {

// What a rule does to a control: leave it, or turn it on or off. Enabled is
// the control's enabled state; editable is read-only (line and text edits,
// spin boxes) or locked (controls with a "locked" property) turned around;
// visible is whether it is shown.
enum class Tri : signed char { Keep, On, Off };
struct ControlState {
    Tri enabled = Tri::Keep;
    Tri editable = Tri::Keep;
    Tri visible = Tri::Keep;
    bool operator==(const ControlState&) const = default;
};
inline constexpr ControlState kKeep{};
inline constexpr ControlState kEnable{Tri::On, Tri::Keep};
inline constexpr ControlState kDisable{Tri::Off, Tri::Keep};
inline constexpr ControlState kShow{Tri::Keep, Tri::Keep, Tri::On};
inline constexpr ControlState kHide{Tri::Keep, Tri::Keep, Tri::Off};

// One line of a mode table: the state of its controls in each mode; a mode
// the line does not name leaves them as they are.
struct ModeRule {
    QList<QPointer<QWidget>> controls;
    QMap<int, ControlState> byMode;
};
// One line of a changed-flag table: the state when the flag becomes set, and
// when it becomes clear, by the mode at that moment (otherwise whenClear).
struct ChangedRule {
    QList<QPointer<QWidget>> controls;
    ControlState whenSet;
    ControlState whenClear;
    QMap<int, ControlState> whenClearInMode;
};

// The control-state timer of a screen: every tick compares the screen's mode
// and changed flag with what it applied last, and applies the mode table,
// then the changed table, only for what differs. A quiet screen costs two
// comparisons. Modes named in neither table change nothing but the mode
// remembered.
class StateTimer : public QObject {
    Q_OBJECT
public:
    // The timer's objectName is the given name ("tmrParts", "Timer1").
    StateTimer(QObject* parent, const QString& name, int intervalMs = 250);

    void setModeRules(QList<ModeRule> rules) { modeRules_ = std::move(rules); }
    void setChangedRules(QList<ChangedRule> rules) { changedRules_ = std::move(rules); }
    // Where the mode and the changed flag are read each tick.
    void setSource(std::function<int()> mode, std::function<bool()> changed);
    // Lets the pending events run before, between and after the two parts.
    void setLetEventsRun(bool on) { letEventsRun_ = on; }

    // What was applied last: -1 and true at the start, so that the first
    // tick applies both tables.
    int lastMode() const { return lastMode_; }
    bool lastChanged() const { return lastChanged_; }
    void reset(int lastMode = -1, bool lastChanged = true);

    // The states one tick applies, in order, for the given values.
    struct Step {
        QWidget* control;
        ControlState state;
    };
    QList<Step> plan(int mode, bool changed, int lastMode, bool lastChanged) const;
    static void apply(QWidget* control, const ControlState& state);

    void start();
    void stop();
    bool isActive() const;
    QTimer* timer() const { return timer_; }

    // One pass at once, without letting events run: for a command that
    // needs its controls set before it goes on (the focus field enabled).
    void applyNow();

public slots:
    void tick();

signals:
    void ticked();

private:
    QTimer* timer_;
    QList<ModeRule> modeRules_;
    QList<ChangedRule> changedRules_;
    std::function<int()> mode_;
    std::function<bool()> changed_;
    int lastMode_ = -1;
    bool lastChanged_ = true;
    bool letEventsRun_ = false;
    bool ticking_ = false;
};

} // namespace tandrel
