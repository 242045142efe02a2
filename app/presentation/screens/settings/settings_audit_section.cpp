// The audit-log pane (desktop only): the way to the audit log screen and the
// number of audit records of the company, 0 while it loads or when it
// cannot be read. Every text is fixed Arabic.
#include "core/ui_thread_future.h"
#include "database/app_database.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/providers.h"
#include "services/audit_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace tamvoria {

QWidget* buildAuditLogPane(SettingsScreen& screen) {
    const auto [content, column] = paneColumn(screen.lookedUp(QStringLiteral("سجل المراجعة")));
    content->setObjectName(QStringLiteral("auditLog"));
    column->addWidget(styledLabel(screen.lookedUp(QStringLiteral("سجل كامل لجميع العمليات على البيانات (إنشاء، تعديل، حذف)")),
                                  TextStyle::bodyMedium, content, mutedTextColor(content)));
    QFrame* open = settingsCard(content, QStringLiteral("auditOpenCard"), 8);
    SettingsScreen* s = &screen;
    cardLayout(open)->addWidget(
        new SettingsListRow({.icon = AppIcon::history,
                             .title = screen.lookedUp(QStringLiteral("فتح سجل المراجعة")),
                             .subtitle = screen.lookedUp(QStringLiteral("عرض جميع سجلات العمليات بالتفصيل")),
                             .trailing = AppIcon::openInNew},
                            QStringLiteral("openAuditLogRow"), open,
                            [s] { s->router().go(QStringLiteral("/settings/audit-log")); }));
    column->addWidget(open);

    QFrame* total = settingsCard(content, QStringLiteral("auditCountCard"));
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    row->addWidget(iconLabel(AppIcon::analytics, 24, primaryColor(total), total));
    QLabel* count = styledLabel(screen.lookedUp(QStringLiteral("إجمالي السجلات: 0")), TextStyle::titleMedium, total, QColor(),
                                QStringLiteral("auditCountLabel"));
    row->addWidget(count, 1);
    cardLayout(total)->addLayout(row);
    column->addWidget(total);

    // One COUNT over the company's rows (indexed by company and time); without
    // a company the empty id counts nothing.
    const QString tenantId = screen.container().read(currentTenantIdProvider).value_or(QString());
    auto db = holdValue(screen.container(), databaseProvider);
    auto audit = holdValue(screen.container(), auditServiceProvider);
    QPointer<QLabel> label(count);
    onUiThread(db->run([db, audit, tenantId] {
        return audit->getLogCount(tenantId);
    })).then(count, [label, prefix = screen.lookedUp(QStringLiteral("إجمالي السجلات: "))](qint64 n) {
        if (label)
            label->setText(prefix + QString::number(n));
    });
    return settingsPaneScroll(content, QStringLiteral("auditLogPane"));
}

} // namespace tamvoria
