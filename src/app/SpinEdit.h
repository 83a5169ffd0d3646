#pragma once

#include <QSpinBox>

// A spin edit for whole numbers that forgives what a player types: empty or non-numeric text reads as
// the minimum, and a number outside the range is brought into it when the field loses focus (or when
// the value is read). Values given from outside the range are brought into it the same way.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    // The value as typed, read as the rules above say.
    int Value() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    int Interpret(const QString& text) const;
};
