// The icons that follow the theme: one watcher object re-paints every bound
// label and button when the palette or the direction changes.
#include "core/theme/themed_icons.h"

#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QTransform>

namespace tamvoria {

namespace themed_icons_detail {

// Binds an icon to a widget by storing the icon, size and tone as dynamic properties on the widget
// itself under these names. setThemedIcon writes them, installs the shared Watcher as event filter
// on the first binding and paints at once. Later palette or direction events bring the Watcher
// back to paint, which reads the properties again and looks the colour up afresh.
const char* const kIcon = "themedIcon";
const char* const kSize = "themedIconSize";
const char* const kTone = "themedIconTone";

// Needs the three properties set beforehand. A target that is neither a label nor a button is left
// unchanged.
void paint(QWidget* target) {
    const auto icon = static_cast<AppIcon>(target->property(kIcon).toInt());
    const int size = target->property(kSize).toInt();
    const auto tone = static_cast<IconTone>(target->property(kTone).toInt());
    const QColor color = iconToneColor(tone);
    const QPixmap pixmap = directionalPixmap(icon, size, color, target->layoutDirection());
    if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setPixmap(pixmap);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        QIcon both;
        both.addPixmap(pixmap, QIcon::Normal);
        // The disabled look is supplied as its own faded pixmap, so QIcon does not have to derive
        // one from the normal pixmap.
        both.addPixmap(directionalPixmap(icon, size, withOpacity(color, 0.38), target->layoutDirection()),
                       QIcon::Disabled);
        button->setIcon(both);
        button->setIconSize(QSize(size, size));
    }
}

class Watcher final : public QObject {
  public:
    static Watcher& instance() {
        // Created on first use and never deleted, so widgets destroyed late at exit still have a
        // live filter.
        static auto* watcher = new Watcher;
        return *watcher;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ApplicationPaletteChange:
        case QEvent::LayoutDirectionChange:
            // The cast holds because setThemedIcon installs this filter on widgets alone.
            paint(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        // The event is only observed; the widget must still receive it to update itself.
        return false;
    }
};

} // namespace themed_icons_detail

QColor iconToneColor(IconTone tone) {
    const ThemeColors& c = AppTheme::current().colors;
    switch (tone) {
    case IconTone::onSurface:
        return c.onSurface;
    case IconTone::muted:
        return c.mutedText;
    case IconTone::primary:
        return c.primaryText;
    case IconTone::onPrimaryContainer:
        return c.onPrimaryContainer;
    case IconTone::error:
        return c.errorText;
    }
    // Reached only by a value outside the enumerators, such as a bad number stored in the
    // property.
    return c.onSurface;
}

bool isDirectionalIcon(AppIcon icon) {
    return icon == AppIcon::logout;
}

QPixmap directionalPixmap(AppIcon icon, int size, const QColor& color, Qt::LayoutDirection direction) {
    QPixmap pixmap = AppIcons::pixmap(icon, size, color);
    if (direction == Qt::RightToLeft && isDirectionalIcon(icon)) {
        // The ratio is carried over to the mirrored copy so it keeps its logical size: 48 pixels
        // at ratio 2 still show as 24.
        const qreal ratio = pixmap.devicePixelRatio();
        pixmap = pixmap.transformed(QTransform::fromScale(-1, 1));
        pixmap.setDevicePixelRatio(ratio);
    }
    return pixmap;
}

QLabel* themedIconLabel(AppIcon icon, int size, IconTone tone, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    setThemedIcon(label, icon, size, tone);
    return label;
}

void setThemedIcon(QWidget* target, AppIcon icon, int size, IconTone tone) {
    using namespace themed_icons_detail;
    // Must be read before the properties are written, as afterwards it would always be true. A
    // second call thus changes the icon without installing the filter again.
    const bool bound = target->property(kIcon).isValid();
    target->setProperty(kIcon, int(icon));
    target->setProperty(kSize, size);
    target->setProperty(kTone, int(tone));
    if (!bound)
        target->installEventFilter(&Watcher::instance());
    paint(target);
}

} // namespace tamvoria
