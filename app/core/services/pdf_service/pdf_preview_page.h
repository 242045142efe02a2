// The full-window preview of a finished PDF: a title bar with the delivered
// file name and the save, share and print buttons, and the pages exactly as
// built, scrollable, with no controls of their own. Its actions report on the
// preview page itself.
#pragma once

#include "core/services/pdf_service/pdf_delivery_platform.h"

#include <QDialog>

class QBuffer;
class QPdfDocument;
class QPdfView;

namespace tamvoria {

class PdfPreviewPage final : public QDialog {
    Q_OBJECT

  public:
    PdfPreviewPage(const PdfActionsContext& context, const QByteArray& bytes, const QString& shownName,
                   const QString& fileName);
    ~PdfPreviewPage() override;

    QPdfDocument* document() const { return _document; }

  private:
    PdfActionsContext ownContext() const;

    PdfActionsContext _context;
    QByteArray _bytes;
    QString _fileName;
    // The document reads its pages from the buffer as the view's render
    // thread asks for them: the view goes first, then the document, and the
    // buffer (with the bytes under it) last.
    QBuffer* _buffer;
    QPdfDocument* _document;
    QPdfView* _view;
};

} // namespace tamvoria
