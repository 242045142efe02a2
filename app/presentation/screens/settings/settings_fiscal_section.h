// The fiscal periods pane (desktop only): the company's periods, latest
// start first, each open or closed with the button that turns it over, and
// the dialog that creates one between two picked days (2020-01-01 to
// 2040-01-01, each at 00:00). A status other than "closed" counts as open.
// Every text is fixed Arabic. Beyond the bare dialogs: a period that would
// end before it starts is refused in its dialog, and a failed create, close
// or reopen is shown as "خطأ: " + the friendly error.
#pragma once

#include "providers/provider_container.h"
#include "tables/fiscal_periods.h"

#include <QDate>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace tamvoria {

class SettingsScreen;

class FiscalPeriodsPane final : public QWidget {
    Q_OBJECT
  public:
    explicit FiscalPeriodsPane(SettingsScreen& screen, QWidget* parent = nullptr);

    void reload();
    // A write or a read of the list is running.
    bool isLoading() const { return _loading || _writing; }

    QFuture<void> openCreateDialog();
    QFuture<void> closePeriod(FiscalPeriod period);
    QFuture<void> reopenPeriod(FiscalPeriod period);

  private:
    void rebuild();
    void showPeriods(const std::vector<FiscalPeriod>& periods);
    QWidget* periodCard(const FiscalPeriod& period);
    QFuture<void> pickDay(QPointer<QWidget> button, bool start);
    QFuture<void> runWrite(std::function<void()> write);

    SettingsScreen& _screen;
    QWidget* _body = nullptr;
    QVBoxLayout* _cards = nullptr;
    bool _loading = false;
    bool _writing = false;
    quint64 _generation = 0;
    // The create dialog's chosen days while it is open.
    std::optional<QDate> _start;
    std::optional<QDate> _end;
    QString _name;
    std::vector<ProviderSubscription> _subscriptions;
};

// "2026-01-01 - 2026-12-31  (مفتوحة)"
QString fiscalPeriodSubtitle(const FiscalPeriod& period, const SettingsScreen& screen);

} // namespace tamvoria
