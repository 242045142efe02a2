// The badge's looks: busy or idle, with a fresh or a stale backup; and not
// linked with any cloud account.
#include "core/widgets/cloud_sync_badge.h"

#include "core/localization/app_text.h"
#include "core/services/auto_backup_run.h"
#include "core/services/cloud_sync_manager.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "presentation/widgets/common/busy_spinner.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamvoria {

// Joins two sources: the cloud figures come from the `sync` passed in, the backup's percent and
// failure from the process-wide activity object.
CloudBadgeState CloudBadgeState::of(const CloudSyncManager& sync, bool english) {
    return {.busy = sync.isBusy(),
            .backupStale = sync.isBackupStale(),
            .lastSync = sync.lastSyncFormatted(english),
            .lastBackup = sync.lastBackupFormatted(english),
            .notLinked = sync.accountLinked() == false,
            .backupPercent = AutoBackupActivity::instance().percent(),
            .backupFailed = AutoBackupActivity::instance().lastRunFailed()};
}

CloudSyncBadge::CloudSyncBadge(QWidget* parent, const QLocale& language)
    : CloudSyncBadge(
          [english = languageCode(language) == QStringLiteral("en")] {
              // The language is settled once, when the badge is made; later calls reuse the
              // captured flag.
              return CloudBadgeState::of(CloudSyncManager::instance(), english);
          },
          parent, language) {
    // The timer's one-minute step is too coarse for a progress bar, so the badge also refreshes on
    // each report of the backup.
    connect(&AutoBackupActivity::instance(), &AutoBackupActivity::changed, this, [this] { refresh(); });
}

// Builds the children, then fills them: refresh() writes to the labels, the icon and the bar, so
// it has to come last. The timer is prepared here but first started by showEvent().
CloudSyncBadge::CloudSyncBadge(std::function<CloudBadgeState()> source, QWidget* parent,
                               const QLocale& language)
    : QWidget(parent), _source(std::move(source)), _language(language) {
    setObjectName(QStringLiteral("cloudSyncBadge"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(8);
    _mark = new QStackedWidget(this);
    // A fixed size keeps the texts in place when the spinner and the icon change over.
    _mark->setFixedSize(18, 18);
    // One spinner per colour: a spinner draws in the colour it was made with.
    for (const QColor& c : {currentColor(), staleColor()}) {
        auto* spinner = new BusySpinner(16, c, _mark);
        spinner->setObjectName(QStringLiteral("cloudSyncSpinner"));
        _mark->addWidget(spinner);
    }
    _icon = new QLabel(_mark);
    _icon->setObjectName(QStringLiteral("cloudSyncIcon"));
    // The icon becomes page 2, behind the spinners at 0 (current) and 1 (stale). refresh() picks a
    // spinner by those numbers, so the order of adding matters.
    _mark->addWidget(_icon);
    row->addWidget(_mark, 0, Qt::AlignVCenter);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(2);
    _first = new QLabel(this);
    _first->setObjectName(QStringLiteral("cloudSyncFirstLine"));
    QFont firstFont = font();
    firstFont.setPixelSize(11);
    firstFont.setWeight(QFont::Medium);
    _first->setFont(firstFont);
    _second = new QLabel(this);
    _second->setObjectName(QStringLiteral("cloudSyncSecondLine"));
    QFont secondFont = font();
    secondFont.setPixelSize(10);
    _second->setFont(secondFont);
    lines->addWidget(_first);
    lines->addWidget(_second);
    _backupBar = new QProgressBar(this);
    _backupBar->setObjectName(QStringLiteral("autoBackupProgressBar"));
    _backupBar->setRange(0, 100);
    _backupBar->setTextVisible(false);
    _backupBar->setFixedHeight(4);
    _backupBar->hide();
    lines->addWidget(_backupBar);
    row->addLayout(lines, 1);
    _timer.setInterval(kRefreshMs);
    connect(&_timer, &QTimer::timeout, this, [this] {
        // Hiding the badge does not stop the timer; ticks that come meanwhile are skipped here.
        if (isVisible())
            refresh();
    });
    refresh();
}

void CloudSyncBadge::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_timer.isActive())
        _timer.start();
    // Catches up on what changed while the badge was hidden.
    refresh();
}

// Measures contrast against the page with a tenth of `_color` over it, the same 0.1 that
// paintEvent() fills with; change both together.
QColor CloudSyncBadge::inkColor() const {
    const QColor page = AppTheme::current().colors.background;
    return withContrast(_color, {blendOver(page, _color, 0.1)}, 4.5);
}

bool CloudSyncBadge::event(QEvent* event) {
    // A new theme: the texts find their readable shade again.
    if (event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    return QWidget::event(event);
}

void CloudSyncBadge::refresh() {
    // The source is asked once, so all parts of the badge show the same moment. An empty function
    // gives the default state instead of throwing when called.
    const CloudBadgeState state = _source ? _source() : CloudBadgeState{};
    // A failed local backup warns whether or not the device is linked to the cloud.
    _color = state.backupFailed ? staleColor()
             : state.notLinked  ? notLinkedColor()
             : state.backupStale ? staleColor()
                                 : currentColor();
    // inkColor() reads `_color`, so this has to follow the choice above.
    const QColor ink = inkColor();
    const auto paint = [ink](QLabel* label) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ink);
        label->setPalette(p);
    };
    paint(_first);
    paint(_second);
    // The daily backup is a local copy: its progress shows whether or not the
    // device is linked to the cloud.
    const auto showBackup = [&](bool withLastBackup) {
        // A running backup outranks an earlier failure. The percent is tested for presence, not
        // for value, so 0% already shows the bar.
        if (state.backupPercent) {
            _second->setText(AppText::of(_language, QStringLiteral("النسخ التلقائي اليومي")) +
                             QStringLiteral(" %1%").arg(*state.backupPercent));
            _backupBar->setValue(*state.backupPercent);
        } else if (state.backupFailed) {
            _second->setText(AppText::of(_language, QStringLiteral("تعذر النسخ التلقائي اليومي")));
        } else if (withLastBackup) {
            _second->setText(state.lastBackup);
        }
        // The date of the last backup shows only once it is stale; a fresh one has its text set
        // but stays hidden.
        _second->setVisible(state.backupPercent || state.backupFailed || (withLastBackup && state.backupStale));
        _backupBar->setVisible(state.backupPercent.has_value());
    };
    if (state.notLinked) {
        _icon->setPixmap(AppIcons::pixmap(AppIcon::cloudOff, 18, ink));
        // Records which icon is drawn, which the pixmap itself cannot tell.
        _icon->setProperty("icon", int(AppIcon::cloudOff));
        _mark->setCurrentWidget(_icon);
        _first->setText(AppText::of(_language, QStringLiteral("السحابة غير مربوطة")));
        // With false, the second line shows a running or failed backup and is hidden otherwise, so
        // no text of an earlier state stays visible.
        showBackup(false);
        update();
        return;
    }
    if (state.busy) {
        // Page 1 holds the spinner in the stale colour, page 0 the one in the current colour.
        _mark->setCurrentIndex(state.backupStale ? 1 : 0);
        _first->setText(AppText::of(_language, QStringLiteral("جاري المزامنة...")));
    } else {
        const AppIcon icon = state.backupStale ? AppIcon::cloudOff : AppIcon::cloudDone;
        _icon->setPixmap(AppIcons::pixmap(icon, 18, ink));
        _icon->setProperty("icon", int(icon));
        _mark->setCurrentWidget(_icon);
        _first->setText(state.lastSync);
    }
    showBackup(true);
    // The frame and tint are painted from `_color`, a plain member whose change triggers no
    // repaint by itself.
    update();
}

void CloudSyncBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(_color, 0.3), 1));
    painter.setBrush(withOpacity(_color, 0.1));
    // Half a pixel inwards, a pen of width 1 falls within the widget instead of being cut at its
    // edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace tamvoria
