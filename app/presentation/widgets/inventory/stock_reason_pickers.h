// The reason a hand-made stock movement carries, chosen in the stock dialog:
// where incoming stock came from (opening goods or a count surplus / gift),
// and why stock goes out (damaged, expired, personal use, count difference or
// another reason written in the notes). Stock in always has a reason; a
// stock-out reason, once chosen, can be changed but not cleared.
#pragma once

#include "services/stock_reasons.h"

#include <QLocale>
#include <QWidget>

#include <optional>

class QButtonGroup;

namespace tamvoria {

class ChipGroup;

class StockInReasonPicker final : public QWidget {
    Q_OBJECT
  public:
    StockInReasonPicker(const QLocale& locale, QWidget* parent = nullptr);

    QString reason() const { return _reason; }
    void setReason(const QString& reason);

  signals:
    void reasonChanged(const QString& reason);

  private:
    QString _reason = stock_reason::opening;
    QButtonGroup* _choices = nullptr;
};

class StockOutReasonPicker final : public QWidget {
    Q_OBJECT
  public:
    StockOutReasonPicker(const QLocale& locale, QWidget* parent = nullptr);

    std::optional<QString> reason() const { return _reason; }
    void setReason(const QString& reason);

    // The message that stops a withdrawal, none when it may go on: a reason
    // must be chosen, and "other" needs notes that are not blank.
    static std::optional<QString> validate(const std::optional<QString>& reason, const QString& notes);

  signals:
    void reasonChanged(const QString& reason);

  private:
    std::optional<QString> _reason;
    ChipGroup* _chips = nullptr;
};

} // namespace tamvoria
