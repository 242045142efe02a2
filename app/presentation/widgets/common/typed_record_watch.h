// TypedRecordWatch: what a page (or a dialog) on which a person types a record
// before saving it holds unsaved. It keeps the values the page showed when it
// opened (or when a loaded record filled it, or a save stored it) and holds
// work while those shown now differ, so a page opened to edit a record and
// left as it was, or one just saved, holds none. A child of the page, it is
// what the router, a tab's close and a change of language find there
// (unsavedWorkIn), and its question is the one every form asks.
#pragma once

#include "core/router/unsaved_work.h"
#include "presentation/widgets/common/app_dialogs.h"

#include <QLocale>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <optional>

namespace tamvoria {

class TypedRecordWatch final : public QObject, public HoldsUnsavedWork {
  public:
    // `values` reads what the page shows, in any form QVariant compares.
    TypedRecordWatch(QWidget* page, const QLocale& locale, std::function<QVariant()> values,
                     QString questionName = QStringLiteral("typedRecordDiscardDialog"))
        : QObject(page), _page(page), _locale(locale), _values(std::move(values)),
          _questionName(std::move(questionName)) {}

    // What the page shows now is what it holds stored: it opened, a loaded
    // record filled it, or a save stored it.
    void takeAsStored() { _stored = _values(); }

    bool holdsUnsavedWork() const override { return _stored && _values() != *_stored; }

    QFuture<bool> askToDiscardWork() override {
        return askToDiscardTyped(_page ? _page->window() : nullptr, _locale, _questionName);
    }

    // The page's own close (its cancel, back or Escape): `leave` at once when
    // nothing typed is unsaved, else after the question, on a discard only.
    // A second close while the question is open does nothing.
    void closeAsking(const std::function<void()>& leave) {
        if (!holdsUnsavedWork()) {
            leave();
            return;
        }
        if (_asking)
            return;
        _asking = true;
        QPointer<TypedRecordWatch> self = this;
        askToDiscardWork().then(this, [self, leave](QFuture<bool> answer) {
            if (!self)
                return;
            self->_asking = false;
            if (answer.resultCount() > 0 && answer.result())
                leave();
        });
    }

  private:
    QPointer<QWidget> _page;
    QLocale _locale;
    std::function<QVariant()> _values;
    QString _questionName;
    std::optional<QVariant> _stored;
    bool _asking = false;
};

} // namespace tamvoria
