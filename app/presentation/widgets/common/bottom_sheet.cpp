// The bottom sheet: a frameless popup placed along the bottom of its window.
#include "presentation/widgets/common/bottom_sheet.h"

#include "core/theme/app_theme.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamvoria {

BottomSheet::BottomSheet(QWidget* anyWidget, const QString& title)
    : QDialog(anyWidget ? anyWidget->window() : nullptr) {
    setObjectName(QStringLiteral("bottomSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    if (anyWidget)
        setLayoutDirection(anyWidget->layoutDirection());
    const QColor surface = AppTheme::current().colors.card;
    setStyleSheet(QStringLiteral("#bottomSheet { background: %1; border-top-left-radius: 16px;"
                                 " border-top-right-radius: 16px; }")
                      .arg(cssColor(surface)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(12);
    auto* handle = new QFrame(this);
    handle->setObjectName(QStringLiteral("sheetHandle"));
    handle->setFixedSize(32, 4);
    handle->setStyleSheet(QStringLiteral("#sheetHandle { background: %1; border-radius: 2px; }")
                              .arg(cssColor(mutedTextColor(this))));
    layout->addWidget(handle, 0, Qt::AlignHCenter);
    if (!title.isEmpty()) {
        auto* heading =
            styledLabel(title, TextStyle::titleLarge, this, QColor(), QStringLiteral("sheetTitle"));
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        layout->addWidget(heading);
    }
    _body = new QVBoxLayout();
    _body->setSpacing(8);
    layout->addLayout(_body);
}

void BottomSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QWidget* window = parentWidget()) {
        const QRect area = window->geometry();
        const int width = std::min(area.width(), kMaxWidth);
        const int height =
            std::min(area.height(), heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
        setGeometry(area.x() + (area.width() - width) / 2, area.bottom() - height + 1, width, height);
    }
}

} // namespace tamvoria
