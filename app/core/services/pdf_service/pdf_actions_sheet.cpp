// The actions sheet: a frameless popup panel along the bottom of the window it
// is opened over; a click outside it (or Escape) dismisses it.
#include "core/services/pdf_service/pdf_actions_sheet.h"

#include <QApplication>
#include <QIcon>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace tamvoria {

namespace pdf_actions_sheet_detail {

struct Entry {
    PdfAction action;
    const char* objectName;
    const char* title;
    const char* themeIcon;
    QStyle::StandardPixmap fallbackIcon;
};

const Entry kEntries[] = {
    {PdfAction::Preview, "previewPdfButton", "معاينة PDF", "document-print-preview",
     QStyle::SP_FileDialogContentsView},
    {PdfAction::Print, "printPdfButton", "طباعة", "document-print", QStyle::SP_DialogOkButton},
    {PdfAction::Share, "sharePdfButton", "مشاركة PDF", "document-send", QStyle::SP_ArrowForward},
    {PdfAction::Save, "savePdfButton", "حفظ في الجهاز", "document-save", QStyle::SP_DialogSaveButton},
};

} // namespace pdf_actions_sheet_detail

PdfActionsSheet::PdfActionsSheet(QWidget* screen) : QDialog(screen ? screen->window() : nullptr) {
    using namespace pdf_actions_sheet_detail;
    setObjectName(QStringLiteral("pdfActionsSheet"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A popup: a click outside it dismisses it.
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    setLayoutDirection(Qt::RightToLeft);
    setStyleSheet(
        QStringLiteral("#pdfActionsSheet { background: palette(window); border-top-left-radius: 12px;"
                       " border-top-right-radius: 12px; }"
                       "QPushButton { text-align: right; padding: 12px 16px; border: none; }"
                       "QPushButton:hover { background: palette(midlight); }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->setSpacing(0);
    for (const Entry& entry : kEntries) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        button->setText(QString::fromUtf8(entry.title));
        button->setIcon(QIcon::fromTheme(QString::fromLatin1(entry.themeIcon),
                                         style()->standardIcon(entry.fallbackIcon)));
        button->setIconSize(QSize(22, 22));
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
