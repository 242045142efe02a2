// The preview page over the window of the screen that opened it, covering it
// whole; leaving it (the back button or Escape) returns to that screen.
#include "core/services/pdf_service/pdf_preview_page.h"

#include "core/services/pdf_service/pdf_action_icons.h"
#include "core/theme/themed_icons.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace tamvoria {

namespace pdf_preview_page_detail {

QToolButton* barButton(QWidget* parent, const char* objectName, const QString& tip, const QIcon& icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setToolTip(tip);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 22));
    button->setAutoRaise(true);
    return button;
}

} // namespace pdf_preview_page_detail

PdfPreviewPage::PdfPreviewPage(const PdfActionsContext& context, const QByteArray& bytes,
                               const QString& shownName, const QString& fileName)
    : QDialog(context.screen ? context.screen->window() : nullptr), _context(context), _bytes(bytes),
      _fileName(fileName), _buffer(new QBuffer(&_bytes, this)), _document(new QPdfDocument(this)),
      _view(new QPdfView(this)) {
    using namespace pdf_preview_page_detail;
    setObjectName(QStringLiteral("pdfPreviewPage"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(shownName);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("previewTitleBar"));
    auto* back = barButton(bar, "previewBackButton", QStringLiteral("رجوع"),
                           AppIcons::icon(AppIcons::backArrow(layoutDirection()), 22,
                                          iconToneColor(IconTone::onSurface)));
    auto* title = new QLabel(shownName, bar);
    title->setObjectName(QStringLiteral("previewTitleLabel"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto* save = barButton(bar, "previewSaveButton", QStringLiteral("حفظ"), pdfActionIcon(PdfAction::Save));
    auto* share =
        barButton(bar, "previewShareButton", QStringLiteral("مشاركة"), pdfActionIcon(PdfAction::Share));
    auto* print =
        barButton(bar, "previewPrintButton", QStringLiteral("طباعة"), pdfActionIcon(PdfAction::Print));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    barLayout->addWidget(back);
    barLayout->addWidget(title, 1);
    barLayout->addWidget(save);
    barLayout->addWidget(share);
    barLayout->addWidget(print);

    _buffer->setObjectName(QStringLiteral("previewPdfBuffer"));
    _buffer->open(QIODevice::ReadOnly);
    _document->load(_buffer);
    _view->setObjectName(QStringLiteral("previewPdfView"));
    _view->setPageMode(QPdfView::PageMode::MultiPage);
    _view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    // Fitted to the width, the pages grow taller as the view grows wider: at
    // heights where they fit only without the scroll bar, showing it as needed
    // would narrow the view, hide it, widen the view and show it again without
    // end, with the window frozen. It stays, so the width never changes.
    _view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->setDocument(_document);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(_view, 1);

    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    for (auto [button, action] : {std::pair{save, PdfAction::Save}, std::pair{share, PdfAction::Share},
                                  std::pair{print, PdfAction::Print}})
        connect(button, &QToolButton::clicked, this,
                [this, action] { runPdfAction(action, ownContext(), _bytes, _fileName); });

    if (QWidget* window = parentWidget())
        setGeometry(window->geometry());
    else
        resize(900, 1000);
}

PdfPreviewPage::~PdfPreviewPage() {
    // The view's renderer waits for its thread as it goes; only then may the
    // document, and after it the buffer, follow. Children would go in the
    // order they were made, the buffer and the document before the view.
    delete std::exchange(_view, nullptr);
    delete std::exchange(_document, nullptr);
    delete std::exchange(_buffer, nullptr);
}

PdfActionsContext PdfPreviewPage::ownContext() const {
    PdfActionsContext own = _context;
    own.screen = const_cast<PdfPreviewPage*>(this);
    own.notify = nullptr; // the page's own notice bar
    return own;
}

} // namespace tamvoria
