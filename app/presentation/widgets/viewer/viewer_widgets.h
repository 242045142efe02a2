// Viewer mode on screen. On the viewer device: startViewerPairing asks for the
// shop's code, pairs, loads the shop's data and ends the application so it
// starts again in viewer mode; ViewerBanner is the strip above the routed
// screens with the shop's name, the age of the data, a refresh button and the
// unlink action. Every failure ends in a message bar; nothing is raised.
#pragma once

#include <QDateTime>
#include <QFrame>
#include <QFuture>
#include <QLocale>

#include <optional>

class QLabel;
class QToolButton;

namespace tamvoria {

class BusySpinner;
class ProviderContainer;

// The future ends when the flow stops, or once its final dialog is up.
QFuture<void> startViewerPairing(QWidget* context, ProviderContainer& container);

// "—" for none; "اليوم HH:mm" on the same calendar day as `now` (its English
// form in English); else "yyyy/MM/dd HH:mm". Local time.
QString viewerDataTimeText(const std::optional<QDateTime>& time, const QDateTime& now,
                           const QLocale& locale = QLocale(QLocale::Arabic));

class ViewerBanner final : public QFrame {
    Q_OBJECT
  public:
    explicit ViewerBanner(ProviderContainer& container, QWidget* parent = nullptr);

    bool isRefreshing() const { return _refreshing; }
    // The refresh button's work; quiet shows only the news of new data.
    QFuture<void> refresh(bool quiet = false);
    // Asks, and on yes unlinks the device and ends the application.
    QFuture<void> leave();

    // Whether the once-per-run quiet refresh has been started (tests reset it).
    static bool& automaticRefreshDone();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void updateText();
    void elide();
    void setRefreshing(bool refreshing);

    ProviderContainer& _container;
    QLocale _locale;
    QString _fullText;
    bool _refreshing = false;
    QLabel* _text = nullptr;
    QToolButton* _refresh = nullptr;
    BusySpinner* _spinner = nullptr;
    QToolButton* _menu = nullptr;
};

} // namespace tamvoria
