// The building blocks the settings screen's panes and phone rows share: a
// scrolling pane, headings, cards, dividers, the tappable list row with its
// icon, title, subtitle and trailing mark, a small badge, the phone list's
// section header and expandable group, and the filled and text buttons.
// Colours come from the theme's roles at build time; the screen builds its
// panes again when the theme changes.
#pragma once

#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "core/ui_thread_future.h"
#include "database/app_database.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "providers/provider_container.h"
#include "providers/providers.h"

#include <QFrame>
#include <QFuture>

#include <exception>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamvoria {

// A pane's column: the widget and its layout, the heading (when given) on top.
struct PaneColumn {
    QWidget* widget;
    QVBoxLayout* column;
};
PaneColumn paneColumn(const QString& heading = QString(), const QString& headingName = QString());
// Removes and deletes (later) every widget of the layout.
void clearLayout(QVBoxLayout* layout);

// A pane's list while it is read: the layout emptied, a spinner named `name` in it.
void showListSpinner(QVBoxLayout* list, const QString& name);
// Hands the rows read to `show`, or an empty list when the read failed (a
// list that cannot be read shows as empty), unless `current` says a newer
// read has started meanwhile. Nothing arrives once `context` is gone.
template <class T, class Show>
void followListRead(QObject* context, QFuture<std::vector<T>> reading, std::function<bool()> current,
                    Show show) {
    onUiThread(reading)
        .then(context,
              [current, show](const std::vector<T>& rows) {
                  if (current())
                      show(rows);
              })
        .onFailed(context, [current, show] {
            if (current())
                show(std::vector<T>());
        });
}

// Reads a pane's list on the database worker with a spinner named
// `spinnerName` in `list` meanwhile: `read(service)` runs there, and its rows
// reach `show` as followListRead hands them on.
template <class Service, class Read, class Show>
void readPaneList(QObject* pane, ProviderContainer& container, const ValueProvider<Service>& service,
                  QVBoxLayout* list, const QString& spinnerName, Read read, std::function<bool()> current,
                  Show show) {
    showListSpinner(list, spinnerName);
    auto db = holdValue(container, databaseProvider);
    auto held = holdValue(container, service);
    followListRead(pane, db->run([db, held, read] { return read(*held); }), std::move(current),
                   std::move(show));
}

// Runs `write` on the database worker. The answer is the error it raised, or
// null: each pane says a failure in its own place.
QFuture<std::exception_ptr> writeOnDatabase(ProviderContainer& container, std::function<void()> write);

// A question with "إلغاء" and a filled confirm button (in the error colour
// when `danger`): true only on the confirm button. "إلغاء" is the answer
// Enter takes, and no key answers before the question has settled.
struct ConfirmQuestion {
    QString objectName;
    QString title;
    QString message;
    QString confirmText;
    bool danger = false;
    QString cancelText = QStringLiteral("إلغاء");
};
QFuture<bool> askConfirmation(QWidget* parent, const ConfirmQuestion& question);

// `content` in a scroll area, inside margins of `margin` pixels.
QWidget* settingsPaneScroll(QWidget* content, const QString& objectName, int margin = 24);
// A pane's title: bold, in the headline style.
QLabel* paneHeading(const QString& text, QWidget* parent, const QString& objectName = QString());
// A themed card with a vertical layout of the given margins.
QFrame* settingsCard(QWidget* parent, const QString& objectName = QString(), int margin = 16);
QVBoxLayout* cardLayout(QFrame* card);
QFrame* dividerLine(QWidget* parent);
// A small rounded label of `text` in `color` on `fill`.
QLabel* badgeLabel(const QString& text, const QColor& color, const QColor& fill, QWidget* parent,
                   const QString& objectName = QString());
// A round avatar of `size` pixels: the icon in `color` on `fill`.
QLabel* avatarLabel(AppIcon icon, int size, const QColor& color, const QColor& fill, QWidget* parent,
                    const QString& objectName = QString());
// The phone list's header of a group: small title style, primary colour, bold.
QWidget* phoneSectionHeader(const QString& text, QWidget* parent, const QString& objectName = QString());
// A filled button ("danger": the error colour) and a text button.
QPushButton* filledButton(const QString& text, const QString& objectName, QWidget* parent,
                          std::optional<AppIcon> icon = std::nullopt, bool danger = false);
QPushButton* textButton(const QString& text, const QString& objectName, QWidget* parent, bool danger = false);

// Holds a provider subscription for as long as its owner lives.
class SubscriptionHolder final : public QObject {
  public:
    explicit SubscriptionHolder(QObject* owner) : QObject(owner) {}
    ProviderSubscription subscription;
};

// Calls onChange with the provider's value now and after each change, for as
// long as `owner` lives.
template <class P, class F>
void followWhileAlive(QObject* owner, ProviderContainer& container, const P& provider, F onChange) {
    auto* holder = new SubscriptionHolder(owner);
    holder->subscription = container.listen(provider, std::move(onChange), true);
}

// A row: leading icon, title over an optional subtitle, and a trailing
// icon (a forward chevron unless told otherwise). With an action it is a
// tappable frame (a click, Enter or Space runs it; the hover tints it);
// without one it shows and does nothing.
class SettingsListRow final : public TappableFrame {
    Q_OBJECT
  public:
    struct Look {
        AppIcon icon;
        QString title;
        QString subtitle = {};
        QColor color = {};                 // icon and title; invalid: the theme's
        std::optional<AppIcon> trailing{}; // none: the forward chevron
        bool showTrailing = true;
        int iconSize = 24;
    };
    SettingsListRow(const Look& look, const QString& objectName, QWidget* parent,
                    std::function<void()> onTap = {});

    QLabel* titleLabel() const { return _title; }
    QLabel* subtitleLabel() const { return _subtitle; }
    void setSubtitle(const QString& text);
    // The leading icon replaced (a business type's, a changed theme's).
    void setIcon(AppIcon icon, const QColor& color = QColor());
    // Any widget at the trailing end in place of the icon.
    void setTrailingWidget(QWidget* widget);

  private:
    QLabel* _icon = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QWidget* _trailing = nullptr;
    int _iconSize;
};

// A phone row that opens and closes its body under it; it starts closed.
class ExpandableGroup final : public QWidget {
    Q_OBJECT
  public:
    ExpandableGroup(AppIcon icon, const QString& title, const QString& objectName, QWidget* parent);

    SettingsListRow* header() const { return _header; }
    QVBoxLayout* body() const { return _bodyLayout; }
    bool isExpanded() const { return _expanded; }
    void setExpanded(bool expanded);

  signals:
    void expandedChanged(bool expanded);

  private:
    SettingsListRow* _header = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    bool _expanded = false;
};

} // namespace tamvoria
