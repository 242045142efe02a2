// The two account forms: NewAccountScreen (route /accounts/new) creates an
// account and suggests its code from its type and classification until the
// code is typed by hand; EditAccountScreen (route /accounts/:id/edit) changes
// an account's code, names, description and classification, its type shown
// but fixed, and the code of a fixed system account locked. Both close after
// a successful save; going back or elsewhere over a typed change asks first.
// AccountClassificationPicker is the current / non-current
// choice they share.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/async_value.h"
#include "providers/provider_container.h"
#include "tables/account_types.h"
#include "tables/accounts.h"

#include <QWidget>

#include <functional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tamvoria {

class AccountRepository;
class BusyButton;
class FormField;
class TypedRecordWatch;

class AccountClassificationPicker final : public QWidget {
    Q_OBJECT
  public:
    AccountClassificationPicker(const QLocale& locale, QWidget* parent = nullptr);
    void setTypeCode(const QString& typeCode);
    void setClassification(const QString& classification);
    QString classification() const { return _classification; }

  signals:
    void changed(const QString& classification);

  private:
    void relabel();

    QLocale _locale;
    QString _typeCode;
    QString _classification = QStringLiteral("current");
    QPushButton* _current = nullptr;
    QPushButton* _nonCurrent = nullptr;
};

// What both forms share: the frame with its title bar, the states before the
// fields show, the type choice with its error line, and the messages.
class AccountFormBase : public QWidget {
    Q_OBJECT
  protected:
    AccountFormBase(const ScreenContext& context, const QString& objectName, const QString& title);

    void showLoading();
    void showFailure(const QString& text, const QString& name);
    void showFields();
    QComboBox* typeChoice(const QString& label);
    void showTypeError(const QString& error);
    void message(const QString& text, bool error);
    QString looked(const QString& arabic) const;
    // The filled save button at the foot of the fields.
    void addSaveButton(const QString& text, std::function<void()> onSave);
    // Writes on the database worker while the save button is busy; then shows
    // `done` and goes back, or says what failed: `codeTaken` (when given) for a
    // code another account holds, otherwise the error itself.
    void submit(std::function<Account(AccountRepository&)> write, const QString& done,
                const QString& codeTaken = QString());
    // What the fields show once built (or filled from the account), against
    // which going back or elsewhere asks once something differs.
    void watchTyped(std::function<QVariant()> values);

    ScreenContext _context;
    bool _saving = false;
    BusyButton* _saveButton = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _fields = nullptr;
    QVBoxLayout* _column = nullptr;
    QLabel* _typeError = nullptr;
    TypedRecordWatch* _typed = nullptr;
};

class NewAccountScreen final : public AccountFormBase {
    Q_OBJECT
  public:
    explicit NewAccountScreen(const ScreenContext& context);
    ~NewAccountScreen() override;

    bool codeEdited() const { return _codeEdited; }
    std::optional<QString> classification() const { return _classification; }

  private:
    void build(const std::vector<AccountType>& types);
    void typeChanged(int index);
    void suggestCode();
    void save();

    std::vector<ProviderSubscription> _subscriptions;
    std::vector<AccountType> _types;
    std::optional<AccountType> _type;
    std::optional<QString> _classification;
    bool _codeEdited = false;
    bool _built = false;
    QComboBox* _typeChoice = nullptr;
    AccountClassificationPicker* _picker = nullptr;
    FormField* _nameAr = nullptr;
    FormField* _code = nullptr;
    FormField* _nameEn = nullptr;
    FormField* _description = nullptr;
};

class EditAccountScreen final : public AccountFormBase {
    Q_OBJECT
  public:
    EditAccountScreen(const ScreenContext& context, const QString& accountId);
    ~EditAccountScreen() override;

  private:
    void refresh();
    void fill(const Account& account, const std::vector<AccountType>& types);
    void save();

    QString _id;
    std::vector<ProviderSubscription> _subscriptions;
    std::optional<Account> _account;
    QString _classification;
    bool _filled = false;
    AccountClassificationPicker* _picker = nullptr;
    FormField* _code = nullptr;
    FormField* _nameAr = nullptr;
    FormField* _nameEn = nullptr;
    FormField* _description = nullptr;
};

} // namespace tamvoria
