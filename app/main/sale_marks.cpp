// The sale marks: an application-wide filter that notes the last key and the
// success dialog's first paint after it shows, then prints the line a turn
// later, once the frame has gone to the window system.
#include "main/sale_marks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace tamvoria {

namespace {

quint32 monotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return quint32(quint64(now.tv_sec) * 1000u + quint64(now.tv_nsec) / 1000000u);
}

// The screens and sheets whose showing a benchmark waits for before its next key.
const QStringList kTold{QStringLiteral("dashboardScreen"), QStringLiteral("productsScreen"),
                        QStringLiteral("invoicesScreen"), QStringLiteral("posScreen"),
                        QStringLiteral("checkoutSheet")};

void print(const QByteArray& mark) {
    std::printf("tamvoria-sale %s\n", mark.constData());
    std::fflush(stdout);
}

class SaleMarks final : public QObject {
  public:
    explicit SaleMarks(QObject* parent) : QObject(parent) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Taken where the window system hands it to the window, once per
            // key and before any widget's filter can keep it.
            if (watched->isWindowType()) {
                _keyServerMs = quint32(static_cast<QKeyEvent*>(event)->timestamp());
                _keySeenMs = monotonicMs();
            }
            break;
        case QEvent::Show:
            if (!watched->isWidgetType())
                break;
            if (watched->objectName() == QLatin1String("saleSuccessDialog"))
                _dialog = static_cast<QWidget*>(watched);
            else if (kTold.contains(watched->objectName()))
                print("shown " + watched->objectName().toLatin1());
            break;
        case QEvent::Hide:
            if (watched->isWidgetType() && watched->objectName() == QLatin1String("saleSuccessDialog"))
                print("closed saleSuccessDialog");
            break;
        case QEvent::Paint:
            // The dialog or any control on it: an opaque child paints where the dialog does not.
            if (_dialog && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == _dialog) {
                _dialog.clear();
                const quint32 server = _keyServerMs, seen = _keySeenMs;
                QTimer::singleShot(0, this, [server, seen] {
                    print(QByteArray("painted saleSuccessDialog ") + QByteArray::number(server) + ' ' +
                          QByteArray::number(seen) + ' ' + QByteArray::number(monotonicMs()));
                });
            }
            break;
        default:
            break;
        }
        return false;
    }

  private:
    quint32 _keyServerMs = 0;
    quint32 _keySeenMs = 0;
    QPointer<QWidget> _dialog;
};

} // namespace

void installSaleMarks() {
    if (!qEnvironmentVariableIsSet("TAMVORIA_SALE_MARKS") || !qApp)
        return;
    qApp->installEventFilter(new SaleMarks(qApp));
}

} // namespace tamvoria
