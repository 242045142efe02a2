// AutocompleteField: a search field with a floating list of options under
// it, for choosing one record out of many (a customer, an insurer, a product).
// The owner says which records to offer for a text and which one Enter takes;
// the field reports the record chosen.
//
//   - Typing shows the options for the text (a list view over a model: no
//     widget per option, no limit); no option shows "لا توجد نتائج مطابقة".
//   - A click, or arrows and Enter, chooses an option; Enter without an
//     option picked by the arrows takes the owner's best candidate, shows its
//     label and leaves the field (for the cell it edits when it is a table's).
//   - Leaving the field brings back the chosen record's label (or empties
//     it); a click on, or Tab into, a field showing exactly that label
//     selects it all and opens no options until a key asks; Down then lists
//     every record.
//   - Editing the text down to nothing reports `cleared`.
// The option panel is at most 520 x 320 (320 wide when compact), anchored at
// the field's leading edge, in the window above everything else.
#pragma once

#include <QFrame>
#include <QLocale>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListView;
class QToolButton;

namespace tamvoria {

class AutocompleteOptionsModel;

class AutocompleteField final : public QFrame {
    Q_OBJECT
  public:
    using Key = qint64;
    struct Source {
        // The options shown for a text, in the order to show them.
        std::function<std::vector<Key>(const QString& text)> options;
        // What Enter takes for a text.
        std::function<std::optional<Key>(const QString& text)> best;
        std::function<QString(Key)> title;
        std::function<QString(Key)> subtitle;
    };

    AutocompleteField(const QLocale& locale, QWidget* parent = nullptr);
    ~AutocompleteField() override;

    void setSource(Source source);
    void setPlaceholder(const QString& hint);
    // Compact: the narrower panel and denser rows, no frame of its own.
    void setCompact(bool compact);
    // A trailing clear button shown while a record is chosen.
    void setClearButton(const QString& tooltip);
    // The label of the chosen record (empty: none). Shown at once unless the
    // user is typing in the field.
    void setChosenLabel(const QString& label);
    const QString& chosenLabel() const { return _chosenLabel; }
    // The options again for the current text (the records changed).
    void refreshOptions();

    QLineEdit* lineEdit() const { return _edit; }
    QListView* optionsView() const { return _view; }
    bool panelShown() const;
    QWidget* panel() const { return _panel; }

    static constexpr int kPanelWidth = 520;
    static constexpr int kCompactPanelWidth = 320;
    static constexpr int kPanelHeight = 320;

  signals:
    void chosen(qint64 key);
    void cleared();
    void clearPressed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onEdited(const QString& text);
    void showPanel();
    void hidePanel();
    void placePanel();
    void choose(Key key, bool leave);
    void submit();
    void leaveField();
    bool showsChosenLabel() const;
    void restoreLabel();
    void moveCurrent(int step);
    void updateClearButton();

    QLocale _locale;
    Source _source;
    QString _chosenLabel;
    bool _compact = false;
    bool _arrowPicked = false;
    QLineEdit* _edit = nullptr;
    QToolButton* _clear = nullptr;
    QPointer<QFrame> _panel;
    QListView* _view = nullptr;
    QLabel* _empty = nullptr;
    AutocompleteOptionsModel* _model = nullptr;
};

} // namespace tamvoria
