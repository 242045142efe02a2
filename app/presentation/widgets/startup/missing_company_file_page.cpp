// The missing company file page: its texts, the backup search, the restore
// and the confirmation before starting again.
#include "presentation/widgets/startup/missing_company_file_page.h"

#include "core/localization/app_text.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace missing_file_page_detail {

QPushButton* pageButton(const QString& label, const char* name, const char* variant, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("variant", QString::fromLatin1(variant));
    button->setMinimumHeight(44);
    return button;
}

// A date stays in its own order inside a sentence of either direction.
QString isolated(const QString& text) {
    return ltrIsolated(text);
}

// A path on a line of its own: left-to-right marks around it keep its
// leading and trailing separators where they belong in a right-to-left line.
QString pathLine(const QString& path) {
    return QChar(0x200E) + QDir::toNativeSeparators(path) + QChar(0x200E);
}

} // namespace missing_file_page_detail

MissingCompanyFilePage::MissingCompanyFilePage(const QString& companyFile, const QString& companyName,
                                               const QString& backupFolder, const QLocale& locale,
                                               MissingCompanyFileActions actions, QWidget* parent)
    : QWidget(parent), _locale(locale), _backupFolder(backupFolder), _actions(std::move(actions)) {
    using namespace missing_file_page_detail;
    setObjectName(QStringLiteral("missingCompanyFilePage"));
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("TAMVORIA"));

    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(iconLabel(AppIcon::error, 64, errorColor(), column), 0, Qt::AlignHCenter);
    auto* title = styledLabel(text(QStringLiteral("ملف الشركة غير موجود")), TextStyle::headlineSmall, column,
                              QColor(), QStringLiteral("missingFileTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* explanation = styledLabel(
        text(QStringLiteral("أُعدّ هذا الجهاز لشركة «%1»، لكن ملف بياناتها غير موجود في:")).arg(companyName),
        TextStyle::bodyLarge, column, QColor(), QStringLiteral("missingFileExplanation"));
    layout->addWidget(explanation);
    auto* path = styledLabel(QDir::toNativeSeparators(companyFile), TextStyle::bodyMedium, column, QColor(),
                             QStringLiteral("missingFilePath"));
    // A path reads left to right in either language.
    path->setLayoutDirection(Qt::LeftToRight);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setAlignment(Qt::AlignCenter);
    path->setProperty("card", true);
    layout->addWidget(path);
    layout->addWidget(styledLabel(text(QStringLiteral("لم يُنشأ ملف جديد فارغ مكانه، حتى لا تختفي بياناتك. "
                                                      "اختر ما تريد فعله:")),
                                  TextStyle::bodyMedium, column, mutedTextColor(this),
                                  QStringLiteral("missingFileAdvice")));

    auto* statusRow = new QHBoxLayout();
    statusRow->setSpacing(8);
    _spinner = new BusySpinner(18, QColor(), column);
    _spinner->setObjectName(QStringLiteral("missingFileSpinner"));
    statusRow->addWidget(_spinner);
    _status =
        styledLabel(QString(), TextStyle::bodyMedium, column, QColor(), QStringLiteral("missingFileStatus"));
    statusRow->addWidget(_status, 1);
    layout->addLayout(statusRow);

    _restore = pageButton(text(QStringLiteral("استعادة أحدث نسخة احتياطية تلقائية")),
                          "restoreNewestBackupButton", "filled", column);
    _startOver = pageButton(text(QStringLiteral("البدء من جديد بمعالج الإعداد")), "startOverButton",
                            "outlined", column);
    _quit = pageButton(text(QStringLiteral("إنهاء")), "quitButton", "text", column);
    for (QPushButton* button : {_restore, _startOver, _quit})
        layout->addWidget(button);

    auto* page = new QVBoxLayout(this);
    page->addStretch(1);
    page->addWidget(centredColumn(column, 560, this));
    page->addStretch(2);

    connect(_restore, &QPushButton::clicked, this, [this] { restore(); });
    connect(_startOver, &QPushButton::clicked, this, [this] { startOver(); });
    connect(_quit, &QPushButton::clicked, this, &MissingCompanyFilePage::quitChosen);
    watchSearch();
}

QString MissingCompanyFilePage::text(const QString& arabic) const {
    return AppText::of(_locale, arabic);
}

void MissingCompanyFilePage::closeEvent(QCloseEvent* event) {
    // A restore that has begun finishes first: the window stays until it has.
    if (_busy) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    emit quitChosen();
}

void MissingCompanyFilePage::setBusy(bool busy, const QString& status) {
    _busy = busy;
    _spinner->setVisible(busy);
    _status->setStyleSheet(QString()); // a failure's colour goes with its text
    _status->setText(status);
    _status->setVisible(!status.isEmpty());
    for (QPushButton* button : {_restore, _startOver, _quit})
        button->setEnabled(!busy);
    _restore->setVisible(_found.has_value());
}

QFuture<void> MissingCompanyFilePage::watchSearch() {
    // The other answers need no backup: they stay open while the search runs.
    setBusy(false, text(QStringLiteral("جاري البحث عن نسخك الاحتياطية...")));
    _spinner->setVisible(true);
    QFuture<std::optional<FoundCompanyBackup>> searching = _actions.newestBackup;
    try {
        _found = co_await searching;
    } catch (const std::exception&) {
        _found.reset(); // an unreadable folder offers no backup; the other answers stay
    }
    if (_found)
        setBusy(false, text(QStringLiteral("أحدث نسخة: %1"))
                           .arg(missing_file_page_detail::isolated(
                               _found->createdAt.toString(QStringLiteral("yyyy-MM-dd HH:mm")))));
    else
        setBusy(false, text(QStringLiteral("لا توجد نسخة احتياطية تلقائية لهذه الشركة في:")) + u'\n' +
                           missing_file_page_detail::pathLine(_backupFolder));
}

QFuture<void> MissingCompanyFilePage::restore() {
    if (!_found || !_actions.restore)
        co_return;
    const QString backupPath = _found->path;
    setBusy(true, text(QStringLiteral("جارٍ الاستعادة...")));
    QFuture<void> restoring = _actions.restore(backupPath);
    try {
        co_await restoring;
    } catch (const std::exception& e) {
        setBusy(false, text(QStringLiteral("تعذرت الاستعادة: ")) + friendlyError(e));
        setTextColor(_status, errorColor());
        co_return;
    }
    emit restored();
}

QFuture<void> MissingCompanyFilePage::startOver() {
    auto* dialog = new AppDialog(
        this, QStringLiteral("startOverDialog"), text(QStringLiteral("البدء من جديد؟")),
        text(QStringLiteral("سيُحذف الحساب المحلي لهذه الشركة من هذا الجهاز، ويبدأ معالج الإعداد بشركة جديدة "
                            "فارغة. تبقى النسخ الاحتياطية في مكانها.")));
    dialog->addButton(text(QStringLiteral("إلغاء")), QDialog::Rejected, QStringLiteral("cancelButton"));
    dialog->addButton(text(QStringLiteral("البدء من جديد")), QDialog::Accepted,
                      QStringLiteral("confirmStartOverButton"), true);
    QFuture<int> asking = dialogAnswer(dialog);
    const int answer = co_await asking;
    if (answer != QDialog::Accepted)
        co_return;
    if (_actions.clearAccount)
        _actions.clearAccount();
    emit startedOver();
}

} // namespace tamvoria
