// The read-only strip: an icon and one sentence over a tint of the primary colour.
#include "presentation/widgets/startup/read_only_file_banner.h"

#include "core/localization/app_text.h"
#include "core/services/backup_service.h"
#include "core/services/pending_database_restore_service.h"
#include "core/theme/theme_colors.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

// Everything the strip says is fixed in the constructor: the reason sentence, then the log and
// held-restore sentences if the checks on the company file ask for them, then the button if a
// callback was given. The static functions supply Arabic text, which the constructor passes
// through AppText::of for the locale. Afterwards only the button's place changes, as each resize
// runs placeBackupButton again.
QString ReadOnlyFileBanner::reasonText(DatabaseFileAccess access) {
    // A state that does not refuse writes is replaced by readOnlyFile before the lookup, so the
    // caller still gets a read-only sentence.
    return readOnlyCompanyReason(refusesWrites(access) ? access : DatabaseFileAccess::readOnlyFile);
}

QString ReadOnlyFileBanner::logText() {
    return QStringLiteral("آخر التغييرات معروضة من سجل الكتابة المحفوظ بجانب الملف، إذ توقّف البرنامج قبل نقلها إليه.");
}

QString ReadOnlyFileBanner::heldRestoreText() {
    return QStringLiteral("لم تُطبَّق الاستعادة المعلّقة لأن ملف الشركة لا يقبل الكتابة؛ ستُطبَّق عند تشغيل لاحق "
                          "بعد السماح بالكتابة فيه.");
}

ReadOnlyFileBanner::ReadOnlyFileBanner(DatabaseFileAccess access, const QString& companyFile,
                                       const QLocale& locale, std::function<void()> backUp, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("readOnlyFileBanner"));
    auto* row = _row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    row->addWidget(iconLabel(AppIcon::lock, 18, primaryColor(this), this));
    auto* lines = _lines = new QVBoxLayout();
    lines->setSpacing(2);
    lines->addWidget(styledLabel(AppText::of(locale, reasonText(access)), TextStyle::bodyMedium, this,
                                 QColor(), QStringLiteral("readOnlyFileBannerText")));
    // Both are read off the files themselves: nothing writes a file marked read-only meanwhile.
    if (logHoldsChanges(companyFile))
        lines->addWidget(styledLabel(AppText::of(locale, logText()), TextStyle::bodySmall, this, QColor(),
                                     QStringLiteral("readOnlyFileBannerLog")));
    if (PendingDatabaseRestoreService::isHeld(companyFile))
        lines->addWidget(styledLabel(AppText::of(locale, heldRestoreText()), TextStyle::bodySmall, this,
                                     QColor(), QStringLiteral("readOnlyFileBannerRestore")));
    row->addLayout(lines, 1);
    // An empty std::function tests false; _backUp then stays null and placeBackupButton returns at
    // once on every resize.
    if (backUp) {
        _backUp = new QPushButton(AppText::of(locale, QStringLiteral("حفظ نسخة في مجلد…")), this);
        _backUp->setObjectName(QStringLiteral("readOnlyBackupButton"));
        _backUp->setProperty("variant", QStringLiteral("outlined"));
        _backUp->setIcon(AppIcons::icon(AppIcon::save, 18, primaryColor(this)));
        connect(_backUp, &QPushButton::clicked, this, std::move(backUp));
        placeBackupButton();
    }
    setToolTip(ltrIsolated(companyFile));
}

void ReadOnlyFileBanner::placeBackupButton() {
    if (!_backUp)
        return;
    constexpr int kNarrow = 600;
    // At 599 pixels the button goes under the sentences, at 600 beside them.
    const bool narrow = width() < kNarrow;
    QBoxLayout* wanted = narrow ? static_cast<QBoxLayout*>(_lines) : _row;
    // Resizes come in long runs while a window is dragged; leaving here when the button is already
    // in the wanted layout avoids a needless relayout each time.
    if (_backUp->parentWidget() == this && wanted->indexOf(_backUp) >= 0)
        return;
    // Removing a widget from a layout that does not hold it does nothing, so both are asked
    // without tracking which one has it. The button keeps its parent throughout.
    _row->removeWidget(_backUp);
    _lines->removeWidget(_backUp);
    if (narrow)
        _lines->addWidget(_backUp, 0, Qt::AlignLeading);
    else
        _row->addWidget(_backUp, 0, Qt::AlignVCenter);
}

void ReadOnlyFileBanner::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeBackupButton();
}

void ReadOnlyFileBanner::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The tint goes down before the base class paints, so that the frame lies over it.
    painter.fillRect(rect(), withOpacity(primaryColor(this), 0.14));
    QFrame::paintEvent(event);
}

} // namespace tamvoria
