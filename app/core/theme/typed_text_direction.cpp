// The application-wide filter that turns the text of a multi-line field to
// the direction of its first letter.
#include "core/theme/typed_text_direction.h"
#include "core/theme/application_filter.h"

#include "core/utils/bidi_text.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QTimer>

namespace tamvoria::TypedTextDirection {

namespace {

constexpr const char* kFollowing = "_tamvoriaTextFollowsItsLetters";

QTextDocument* documentOf(QObject* o) {
    if (auto* plain = qobject_cast<QPlainTextEdit*>(o))
        return plain->document();
    if (auto* rich = qobject_cast<QTextEdit*>(o))
        return rich->document();
    return nullptr;
}

QWidget* fieldOf(QObject* o) {
    return documentOf(o) ? static_cast<QWidget*>(o) : nullptr;
}

// The direction of the text's first letter; the field's own without one.
Qt::LayoutDirection directionOf(const QString& text, Qt::LayoutDirection fallback) {
    return firstStrongDirection(text).value_or(fallback);
}

void followText(QWidget* field) {
    QTextDocument* document = documentOf(field);
    QTextOption option = document->defaultTextOption();
    const Qt::LayoutDirection direction = directionOf(document->toPlainText(), field->layoutDirection());
    // The side it stands at is said outright: a plain-text field lays a
    // leading ("left") alignment out at the left whatever its direction, so
    // Arabic stood at the left of an Arabic form.
    const Qt::Alignment side =
        Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    if (option.textDirection() == direction && option.alignment() == side)
        return;
    option.setTextDirection(direction);
    option.setAlignment(side);
    document->setDefaultTextOption(option);
}

class Filter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::LayoutDirectionChange)
            return false;
        QWidget* field = fieldOf(watched);
        if (!field)
            return false;
        if (type == QEvent::Polish && !field->property(kFollowing).toBool()) {
            field->setProperty(kFollowing, true);
            QObject::connect(documentOf(field), &QTextDocument::contentsChanged, field,
                             [field] { followText(field); });
        }
        followText(field);
        // The field sets its own direction on the document as it takes the change in.
        if (type == QEvent::LayoutDirectionChange)
            QTimer::singleShot(0, field, [field] { followText(field); });
        return false;
    }
};

} // namespace

void install() {
    installOnApplication<Filter>();
}

} // namespace tamvoria::TypedTextDirection
