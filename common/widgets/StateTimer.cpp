/*
 * Keeps a screen's controls in step with its mode and changed flag. On each timeout tick() reads
 * both through the functions given to setSource, has plan() turn a difference from the remembered
 * values into a list of steps, and hands each step to apply(). The mode part runs and is
 * remembered before the changed part. Call setSource before the ticks matter: with either function
 * empty, tick() returns without doing anything.
 */
#include "StateTimer.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

namespace tandrel {

StateTimer::StateTimer(QObject* parent, const QString& name, int intervalMs)
    : QObject(parent), timer_(new QTimer(this)) {
    setObjectName(name);
    timer_->setObjectName(name);
    timer_->setInterval(intervalMs);
    connect(timer_, &QTimer::timeout, this, &StateTimer::tick);
}

void StateTimer::setSource(std::function<int()> mode, std::function<bool()> changed) {
    mode_ = std::move(mode);
    changed_ = std::move(changed);
}

void StateTimer::reset(int lastMode, bool lastChanged) {
    lastMode_ = lastMode;
    lastChanged_ = lastChanged;
}

// Gives steps in table order, so when two lines name the same control the later one is applied
// last and wins. The lists hold guarded pointers: a control that has been destroyed reads as null
// and is skipped.
QList<StateTimer::Step> StateTimer::plan(int mode, bool changed, int lastMode, bool lastChanged) const {
    QList<Step> steps;
    if (mode != lastMode)
        for (const ModeRule& rule : modeRules_) {
            const auto it = rule.byMode.find(mode);
            if (it == rule.byMode.end() || *it == kKeep)
                continue;
            for (const QPointer<QWidget>& control : rule.controls)
                if (control)
                    steps.append({control, *it});
        }
    if (changed != lastChanged)
        for (const ChangedRule& rule : changedRules_) {
            ControlState state = rule.whenSet;
            if (!changed) {
                // The clear state is looked up by mode first. With whenClear = kDisable and
                // whenClearInMode {2: kEnable}, clearing the flag in mode 2 enables the controls
                // and in mode 1 disables them.
                const auto it = rule.whenClearInMode.find(mode);
                state = it != rule.whenClearInMode.end() ? *it : rule.whenClear;
            }
            if (state == kKeep)
                continue;
            for (const QPointer<QWidget>& control : rule.controls)
                if (control)
                    steps.append({control, state});
        }
    return steps;
}

void StateTimer::apply(QWidget* control, const ControlState& state) {
    if (state.enabled != Tri::Keep)
        control->setEnabled(state.enabled == Tri::On);
    if (state.visible != Tri::Keep)
        control->setVisible(state.visible == Tri::On);
    if (state.editable == Tri::Keep)
        return;
    // The sense turns around here: editable Off means read-only true. The casts come before the
    // property lookups, so a line edit that also has a "locked" property gets setReadOnly. A
    // control that fits no branch stays as it is.
    const bool readOnly = state.editable == Tri::Off;
    if (auto* line = qobject_cast<QLineEdit*>(control))
        line->setReadOnly(readOnly);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setReadOnly(readOnly);
    else if (auto* text = qobject_cast<QTextEdit*>(control))
        text->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->setReadOnly(readOnly);
    else if (control->metaObject()->indexOfProperty("locked") >= 0)
        control->setProperty("locked", readOnly);
    else if (control->metaObject()->indexOfProperty("readOnly") >= 0)
        control->setProperty("readOnly", readOnly);
}

void StateTimer::tick() {
    // A tick that lets events run can meet the next one inside them.
    if (ticking_ || !mode_ || !changed_)
        return;
    ticking_ = true;
    // The window, and this timer with it, may close while events run.
    QPointer<StateTimer> alive(this);
    auto letRun = [&] {
        if (letEventsRun_)
            QCoreApplication::processEvents();
        // False once the timer is destroyed; tick() must then return without touching a member,
        // ticking_ included.
        return !alive.isNull();
    };
    if (!letRun())
        return;
    const int mode = mode_();
    if (mode != lastMode_) {
        // The flag is passed as its own last value, so plan() skips the changed table here; the
        // call further down does the same with the mode.
        for (const Step& step : plan(mode, lastChanged_, lastMode_, lastChanged_))
            apply(step.control, step.state);
        lastMode_ = mode;
    }
    if (!letRun())
        return;
    const bool changed = changed_();
    if (changed != lastChanged_) {
        // The changed table reads the mode of this moment.
        for (const Step& step : plan(mode_(), changed, mode_(), lastChanged_))
            apply(step.control, step.state);
        lastChanged_ = changed;
    }
    if (!letRun())
        return;
    ticking_ = false;
    emit ticked();
}

void StateTimer::applyNow() {
    const bool letRun = letEventsRun_;
    letEventsRun_ = false;
    tick();
    letEventsRun_ = letRun;
}

void StateTimer::start() { timer_->start(); }
void StateTimer::stop() { timer_->stop(); }
bool StateTimer::isActive() const { return timer_->isActive(); }

} // namespace tandrel
