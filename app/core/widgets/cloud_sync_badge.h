// CloudSyncBadge: the small status box at the foot of the desktop sidebar. It
// tells at a glance whether the cloud synchroniser is working, when it last
// reached the cloud, and whether the last cloud backup is getting old; while
// the daily automatic backup copies the company file, a bar shows how far it
// is, and when it failed, the badge says so. It reads cached values of the
// synchroniser when it is drawn and once a
// minute while shown, and follows the backup as it reports; it does not react
// to clicks and does no I/O. A device with no cloud account has nothing to
// sync: the badge says so in a neutral grey rather than warn of a sync that
// can never happen.
#pragma once

#include <QLocale>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QStackedWidget;

namespace tamvoria {

class CloudSyncManager;

// What the badge shows, read from the synchroniser.
struct CloudBadgeState {
    bool busy = false;
    bool backupStale = false;
    QString lastSync;   // "منذ 5 دقيقة"
    QString lastBackup; // "آخر نسخة سحابية: اليوم"
    bool notLinked = false;           // the device is known to have no cloud account
    std::optional<int> backupPercent; // while the automatic backup copies
    bool backupFailed = false;        // the last automatic backup failed

    static CloudBadgeState of(const CloudSyncManager& sync, bool english = false);
};

class CloudSyncBadge final : public QWidget {
    Q_OBJECT
  public:
    // Reads the process-wide synchroniser and the automatic backup's progress,
    // in the language of `language`.
    explicit CloudSyncBadge(QWidget* parent = nullptr, const QLocale& language = QLocale(QLocale::Arabic));
    // Reads `source` instead (tests, previews).
    CloudSyncBadge(std::function<CloudBadgeState()> source, QWidget* parent = nullptr,
                   const QLocale& language = QLocale(QLocale::Arabic));

    // Reads the four values again and redraws; the shell calls it when it rebuilds.
    void refresh();
    QColor color() const { return _color; }
    // The texts and the icon: the colour, darkened or lightened as far as the
    // theme in force needs for them to read on the badge's tint.
    QColor inkColor() const;

    static constexpr int kRefreshMs = 60 * 1000;
    static QColor staleColor() { return QColor(0xEF, 0x6C, 0x00); }
    static QColor currentColor() { return QColor(0x00, 0x96, 0x88); }
    static QColor notLinkedColor() { return QColor(0x75, 0x75, 0x75); }

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    std::function<CloudBadgeState()> _source;
    QLocale _language;
    QTimer _timer;
    QColor _color;
    QStackedWidget* _mark = nullptr;
    QLabel* _icon = nullptr;
    QLabel* _first = nullptr;
    QLabel* _second = nullptr;
    QProgressBar* _backupBar = nullptr;
};

} // namespace tamvoria
