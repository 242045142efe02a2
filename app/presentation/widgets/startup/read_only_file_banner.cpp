// The read-only strip: an icon and one sentence over a tint of the primary colour.
#include "presentation/widgets/startup/read_only_file_banner.h"

#include "core/localization/app_text.h"
#include "core/theme/theme_colors.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace tamvoria {

QString ReadOnlyFileBanner::reasonText(DatabaseFileAccess access) {
    if (access == DatabaseFileAccess::readOnlyFolder)
        return QStringLiteral("لا يمكن حفظ أي تغيير: مجلد ملف الشركة للقراءة فقط.");
    return QStringLiteral("لا يمكن حفظ أي تغيير: ملف الشركة للقراءة فقط.");
}

ReadOnlyFileBanner::ReadOnlyFileBanner(DatabaseFileAccess access, const QString& companyFile,
                                       const QLocale& locale, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("readOnlyFileBanner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(iconLabel(AppIcon::lock, 18, primaryColor(this), this));
    auto* text = styledLabel(AppText::of(locale, reasonText(access)), TextStyle::bodyMedium, this, QColor(),
                             QStringLiteral("readOnlyFileBannerText"));
    row->addWidget(text, 1);
    setToolTip(ltrIsolated(companyFile));
}

void ReadOnlyFileBanner::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), withOpacity(primaryColor(this), 0.14));
    QFrame::paintEvent(event);
}

} // namespace tamvoria
