// CommitNumberField: a compact number box that reports its value only when
// the user has finished editing (Enter, or leaving the box), and only when the
// number really changed. Typed text is read with the shared decimal reader, so
// Arabic-Indic digits and thousands commas work; text it cannot read puts the
// previous value back and reports nothing.
#pragma once

#include <QLineEdit>

#include <functional>

namespace tamvoria {

class CommitNumberField final : public QLineEdit {
    Q_OBJECT
  public:
    CommitNumberField(double value, std::function<void(double)> onCommitted, QWidget* parent = nullptr);

    double value() const { return _value; }
    // A new value from the screen: the box keeps what the user is typing while
    // it has focus; otherwise it shows the new value when it differs.
    void setValue(double value);

    // Money of `currency`: the box shows its amounts at the currency's
    // decimals, as a person types them (0.375 in KWD).
    void setCurrency(const QString& currency);

    // 0 -> "" (the hint shows), 12 -> "12", 2.5 -> "2.5"; with a currency
    // money as typed: 12 -> "12.000" in KWD.
    static QString formatValue(double value, const QString& currency = {});

    static constexpr int kWidth = 90;

  protected:
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void commit();

    double _value = 0;
    QString _currency;
    std::function<void(double)> _onCommitted;
};

} // namespace tamvoria
