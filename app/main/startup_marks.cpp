// The start-up marks: one line each on standard output, flushed at once, so a
// benchmark reading the pipe times them to the millisecond.
#include "main/startup_marks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace tamvoria {

namespace {

const char* kMarksVariable = "TAMVORIA_STARTUP_MARKS";

bool marksWanted() {
    static const bool wanted = qEnvironmentVariableIsSet(kMarksVariable);
    return wanted;
}

// Lets the widget paint, then marks once the frame is done. Watched at the
// application: an opaque child paints where its parent then does not.
class PaintMark final : public QObject {
  public:
    PaintMark(QWidget* widget, const char* name) : QObject(widget), _widget(widget), _name(name) {
        qApp->installEventFilter(this);
        widget->update();
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || _painted || !watched->isWidgetType())
            return false;
        auto* painted = static_cast<QWidget*>(watched);
        if (painted != _widget && !_widget->isAncestorOf(painted))
            return false;
        _painted = true;
        QTimer::singleShot(0, this, [this] {
            markStartup(_name);
            deleteLater();
        });
        return false;
    }

  private:
    QWidget* _widget;
    const char* _name;
    bool _painted = false;
};

} // namespace

void markStartup(const char* name) {
    if (!marksWanted())
        return;
    static QSet<QByteArray> marked;
    if (marked.contains(name))
        return;
    marked.insert(name);
    std::printf("tamvoria-startup %s\n", name);
    std::fflush(stdout);
    if (std::strcmp(name, "dashboard") == 0 && qEnvironmentVariable(kMarksVariable) == QStringLiteral("quit"))
        QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
}

void markStartupWhenPainted(QWidget* widget, const char* name) {
    if (marksWanted() && widget)
        new PaintMark(widget, name);
}

} // namespace tamvoria
