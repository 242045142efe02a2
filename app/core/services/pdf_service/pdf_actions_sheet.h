// The sheet of actions for a finished PDF, rising from the bottom edge of the
// screen's window: preview, print, share, save, in that order. Choosing an
// entry closes the sheet and reports the choice.
#pragma once

#include <QDialog>

namespace tamvoria {

enum class PdfAction { Preview, Print, Share, Save };

struct PdfActionsContext;

// Starts one delivery action. Called from the event loop, so a failed share,
// which nothing above could catch, is logged as every uncaught error is.
void runPdfAction(PdfAction action, const PdfActionsContext& context, const QByteArray& bytes,
                  const QString& fileName);

class PdfActionsSheet final : public QDialog {
    Q_OBJECT

  public:
    PdfActionsSheet(QWidget* screen, const QLocale& locale);

  signals:
    void chosen(tamvoria::PdfAction action);

  protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace tamvoria
