/*
 * Reads a spin box's typed text leniently: Interpret turns any text into a whole number clamped to
 * the range, or the minimum when it is unreadable, and validate, fixup and the focus-out handler
 * all go through it.
 */
#include "app/SpinEdit.h"

#include <QFocusEvent>
#include <QLineEdit>

TSpinEdit::TSpinEdit(QWidget* parent) : QSpinBox(parent) {
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setKeyboardTracking(false);
}

int TSpinEdit::Interpret(const QString& text) const {
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok) return minimum();
    // Parsing as a 64-bit number before clamping lets an entry too large for an int, such as
    // 99999999999, become the maximum.
    return static_cast<int>(std::clamp<qlonglong>(n, minimum(), maximum()));
}

int TSpinEdit::Value() const {
    return Interpret(lineEdit()->text());
}

QValidator::State TSpinEdit::validate(QString& input, int&) const {
    // Anything may be typed for a moment; it is corrected when the field is left.
    for (const QChar c : input)
        if (!c.isDigit() && c != '-' && c != '+' && c != ' ') return QValidator::Intermediate;
    bool ok = false;
    const qlonglong n = input.trimmed().toLongLong(&ok);
    if (ok && n >= minimum() && n <= maximum()) return QValidator::Acceptable;
    return QValidator::Intermediate;
}

void TSpinEdit::fixup(QString& input) const {
    input = QString::number(Interpret(input));
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    // Read before the base handler runs and set after it, so the kept value is the typed text as
    // Interpret reads it.
    const int v = Value();
    QSpinBox::focusOutEvent(event);
    setValue(v);
}
