// The application-wide filter that keeps a scanner's codes out of number fields.
#include "presentation/widgets/common/number_field_guard.h"

#include "core/localization/app_text.h"
#include "core/theme/application_filter.h"
#include "presentation/widgets/common/scan_burst.h"
#include "presentation/widgets/snack_bar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace tamvoria::NumberFieldGuard {

namespace {

constexpr char kGuardedElsewhere[] = "_tamvoriaScanGuarded";

class ScanTaker final : public QObject {
  public:
    ScanTaker(QWidget* area, Scanned scanned) : QObject(area), scanned(std::move(scanned)) {}
    Scanned scanned;
};

ScanTaker* takerOf(const QWidget* area) {
    for (QObject* child : area->children())
        if (auto* taker = dynamic_cast<ScanTaker*>(child))
            return taker;
    return nullptr;
}

void deliver(QLineEdit* field, const QString& code) {
    for (QWidget* w = field; w; w = w->parentWidget()) {
        if (ScanTaker* taker = takerOf(w)) {
            // After the Enter is handled: finding the code's line may close the field.
            QTimer::singleShot(0, taker, [taker, code] { taker->scanned(code); });
            return;
        }
    }
    SnackBar::show(field, {codeReadText(), MessageTone::warning, 4000});
}

class Filter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once per key, as the focused field gets it.
        if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
            return false;
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (!field || !isNumberField(field) || field->property(kGuardedElsewhere).toBool())
            return false;
        if (field != _field) {
            _run.clear();
            _field = field;
        }
        const std::optional<QString> code = _run.take(field, *static_cast<QKeyEvent*>(event));
        if (!code)
            return false;
        deliver(field, *code);
        return true;
    }

  private:
    QPointer<QLineEdit> _field;
    ScanRun _run;
};

} // namespace

void install() {
    installOnApplication<Filter>();
}

bool isNumberField(const QWidget* widget) {
    const auto* field = qobject_cast<const QLineEdit*>(widget);
    return field && !field->isReadOnly() && field->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly);
}

void takeScansIn(QWidget* area, Scanned scanned) {
    delete takerOf(area);
    new ScanTaker(area, std::move(scanned));
}

void guardedElsewhere(QLineEdit* field) {
    field->setProperty(kGuardedElsewhere, true);
}

QString codeReadText() {
    return AppText::of(QLocale(), QStringLiteral(u"قُرئ باركود وليس مبلغاً، وبقي الحقل كما كان"));
}

} // namespace tamvoria::NumberFieldGuard
