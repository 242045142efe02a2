// The customer choice: the sheet with the walk-in button and the contacts,
// one painted row each (avatar letter, name, phone).
#include "presentation/screens/pos/cart_dialogs.h"

#include "core/models/keyed_list_model.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/party_providers.h"
#include "providers/pos_provider.h"
#include "providers/provider_await.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>

namespace tamvoria::pos {

namespace customer_sheet_detail {

using ContactList = KeyedListModel<Contact, QString>;

QString shownName(const Contact& c) {
    return c.nameAr && !c.nameAr->isEmpty() ? *c.nameAr : c.name;
}

class ContactRowDelegate final : public QStyledItemDelegate {
  public:
    ContactRowDelegate(const ContactList* contacts, QObject* parent)
        : QStyledItemDelegate(parent), _contacts(contacts) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), 60);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const Contact& contact = _contacts->rowAt(index.row());
        const ThemeColors& c = AppTheme::current().colors;
        const Qt::LayoutDirection dir = option.direction;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(option.rect, DesktopSurfaces::current().lowest);
        if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
            // The row the arrows or the typed letters reached: Enter chooses it.
            QColor tint = c.primary;
            tint.setAlphaF(0.16);
            p->fillRect(option.rect, tint);
        }
        const QRect row = option.rect.adjusted(16, 8, -16, -8);
        const QRect avatar = QStyle::visualRect(dir, option.rect, QRect(row.left(), row.top() + 2, 40, 40));
        p->setPen(Qt::NoPen);
        p->setBrush(c.primaryContainer);
        p->drawEllipse(avatar);
        p->setPen(c.onPrimaryContainer);
        p->setFont(AppFonts::font(TextStyle::titleMedium));
        p->drawText(avatar, Qt::AlignCenter, nameInitial(shownName(contact)));
        const QRect text = QStyle::visualRect(
            dir, option.rect, QRect(row.left() + 56, row.top(), row.width() - 56, row.height()));
        const int align =
            int(Qt::AlignAbsolute) | int(dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
        const bool hasPhone = contact.phone && !contact.phone->isEmpty();
        p->setPen(c.onSurface);
        p->setFont(AppFonts::font(TextStyle::bodyLarge));
        p->drawText(hasPhone ? text.adjusted(0, 0, 0, -text.height() / 2) : text,
                    align | (hasPhone ? int(Qt::AlignBottom) : int(Qt::AlignVCenter)), shownName(contact));
        if (hasPhone) {
            p->setPen(c.mutedText);
            p->setFont(AppFonts::font(TextStyle::bodySmall));
            p->drawText(text.adjusted(0, text.height() / 2, 0, 0), align | int(Qt::AlignTop), *contact.phone);
        }
        p->restore();
    }

  private:
    const ContactList* _contacts;
};

// The list the keys start in: on the current customer's row, or on none for
// the walk-in customer (the first arrow then reaches the first row). Qt puts
// a list that takes the focus on its first row; the first focus is the
// sheet's own place instead.
class CustomerList final : public QListView {
  public:
    CustomerList(QWidget* parent) : QListView(parent) {}
    void startAt(std::optional<int> row) { _start = row; }

  protected:
    void focusInEvent(QFocusEvent* event) override {
        QListView::focusInEvent(event);
        if (!std::exchange(_placed, true))
            place();
    }
    // Enter is the list's: it chooses the row reached and does nothing
    // without one; it never goes on to the sheet, whose first button Qt
    // would press as its default (the walk-in customer).
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            QListView::keyPressEvent(event);
            return;
        }
        event->accept();
        if (currentIndex().isValid())
            emit activated(currentIndex());
    }

  private:
    void place() {
        QItemSelectionModel* selection = selectionModel();
        if (!_start) {
            selection->clear();
            selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
            return;
        }
        const QModelIndex at = model()->index(*_start, 0);
        selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
        scrollTo(at, QAbstractItemView::PositionAtCenter);
    }

    std::optional<int> _start;
    bool _placed = false;
};

void openSheet(const CounterDialogs& d, const std::vector<Contact>& contacts) {
    auto* sheet = new BottomSheet(d.screen.data(), QStringLiteral("customerSheet"), {0.7, 0.5, 0.9});
    auto* header = new QHBoxLayout();
    QLabel* title = styledLabel(looked(d.locale, "اختر العميل"), TextStyle::titleLarge, sheet, QColor(),
                                QStringLiteral("customerSheetTitle"));
    title->setWordWrap(false);
    header->addWidget(title, 1);
    auto* walkIn = new QPushButton(looked(d.locale, "عميل عادي"), sheet);
    walkIn->setObjectName(QStringLiteral("walkInCustomerButton"));
    walkIn->setProperty("variant", QStringLiteral("text"));
    header->addWidget(walkIn);
    sheet->body()->addLayout(header);

    auto* list = new CustomerList(sheet);
    list->setObjectName(QStringLiteral("customerList"));
    list->setFrameShape(QFrame::NoFrame);
    list->setUniformItemSizes(true);
    list->setMouseTracking(true);
    list->setMinimumHeight(120);
    list->viewport()->setAttribute(Qt::WA_Hover);
    auto* model = new ContactList(
        [](const Contact& c) { return c.id; },
        {{QString(), [](const Contact& c,
                        int role) { return role == Qt::DisplayRole ? QVariant(shownName(c)) : QVariant(); }}},
        list);
    model->resetRows(contacts);
    list->setModel(model);
    list->setItemDelegate(new ContactRowDelegate(model, list));
    sheet->body()->addWidget(list, 1);
    const std::optional<QString> current = d.cart().state().customerId();
    list->startAt(current ? model->rowOf(*current) : std::nullopt);

    const CounterDialogs self = d;
    QObject::connect(walkIn, &QPushButton::clicked, sheet, [self, sheet] {
        sheet->accept();
        self.cart().setCustomer(std::nullopt, QStringLiteral("عميل عادي"));
    });
    // A click chooses, and so does Enter on the row reached by the arrows or
    // by typing a name's first letters (once, where a click also activates).
    const auto choose = [self, sheet, model](const QModelIndex& index) {
        if (!sheet->isVisible() || !index.isValid())
            return;
        const Contact contact = model->rowAt(index.row());
        sheet->accept();
        self.cart().setCustomer(contact.id, shownName(contact), contact.priceLevel);
    };
    QObject::connect(list, &QListView::clicked, sheet, choose);
    QObject::connect(list, &QListView::activated, sheet, choose);
    sheet->open();
    // The keys start in the list: arrows move, Enter chooses, Escape leaves it as it was.
    list->setFocus(Qt::OtherFocusReason);
}

} // namespace customer_sheet_detail

void CounterDialogs::selectCustomer() const {
    QFuture<std::vector<Contact>> contacts = loadedValue(container, contactsProvider);
    const CounterDialogs self = *this;
    QObject* context = screen.data();
    if (!context)
        return;
    contacts.then(context, [self](const std::vector<Contact>& list) {
        if (self.screen && self.screen->isVisible())
            customer_sheet_detail::openSheet(self, list);
    });
}

} // namespace tamvoria::pos
