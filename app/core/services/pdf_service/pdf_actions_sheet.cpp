// The actions sheet: a frameless panel along the bottom of the window it
// is opened over; a click outside it (or Escape) dismisses it.
#include "core/services/pdf_service/pdf_actions_sheet.h"

#include "core/localization/app_text.h"
#include "core/services/pdf_service/pdf_action_icons.h"
#include "core/widgets/outside_press_dismissal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace pdf_actions_sheet_detail {

struct Entry {
    PdfAction action;
    const char* objectName;
    const char* title;
};

const Entry kEntries[] = {
    {PdfAction::Preview, "previewPdfButton", "معاينة PDF"},
    {PdfAction::Print, "printPdfButton", "طباعة"},
    {PdfAction::Share, "sharePdfButton", "مشاركة PDF"},
    {PdfAction::Save, "savePdfButton", "حفظ في الجهاز"},
};

} // namespace pdf_actions_sheet_detail

PdfActionsSheet::PdfActionsSheet(QWidget* screen, const QLocale& locale)
    : QDialog(screen ? screen->window() : nullptr) {
    using namespace pdf_actions_sheet_detail;
    setObjectName(QStringLiteral("pdfActionsSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Not a Qt popup: Qt closes every popup when the application is
    // deactivated, and the waiting spinner closing just before this sheet
    // opens can deactivate it for a moment on a busy machine, so the sheet
    // vanished. A press outside it still dismisses it.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    takeKeysWhileShown(this);
    new OutsidePressDismissal(this, [this] { reject(); });
    setLayoutDirection(locale.textDirection());
    setStyleSheet(
        QStringLiteral("#pdfActionsSheet { background: palette(window); border-top-left-radius: 12px;"
                       " border-top-right-radius: 12px; }"
                       "QPushButton { border: none; min-height: 48px; }"
                       "QPushButton:hover { background: palette(midlight); }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(0);
    for (const Entry& entry : kEntries) {
        // Icon and title as labels inside the button, so both keep to the
        // start edge; the labels let clicks through to the button.
        const QString title = AppText::of(locale, QString::fromUtf8(entry.title));
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        button->setAccessibleName(title);
        auto* icon = new QLabel(button);
        icon->setPixmap(pdfActionIcon(entry.action).pixmap(QSize(22, 22)));
        auto* text = new QLabel(title, button);
        text->setObjectName(QStringLiteral("actionTitle"));
        auto* row = new QHBoxLayout(button);
        row->setContentsMargins(16, 8, 16, 8);
        row->setSpacing(16);
        row->addWidget(icon);
        row->addWidget(text);
        row->addStretch(1);
        layout->addWidget(button);
        const PdfAction action = entry.action;
        connect(button, &QPushButton::clicked, this, [this, action] {
            accept();
            emit chosen(action);
        });
    }
}

void PdfActionsSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (QWidget* window = parentWidget()) {
        const QRect area = window->geometry();
        const int width = std::min(area.width(), 560);
        const int height = sizeHint().height();
        setGeometry(area.x() + (area.width() - width) / 2, area.bottom() - height + 1, width, height);
    }
}

} // namespace tamvoria
