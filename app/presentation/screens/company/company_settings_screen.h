// CompanySettingsScreen ("/settings/company"): the signed-in company's row of
// the tenants table, with its names, default currency (the company currency
// the rest of the application reads), industry, contact data, address, legal
// numbers and logo. It reads and writes the row itself, on the database
// worker; all its texts are Arabic in both languages.
//
// States: loading (a spinner) until the row is read, then the form; saving
// while a save runs (the save buttons give way to a spinner or are disabled,
// so a save cannot start twice). Whether a save inserts or updates is decided
// by whether the row existed when the screen loaded. A save that fails keeps
// the screen open with its inputs; one that succeeds closes it. An emptied
// field is stored as none (the country as "Sudan"), the logo included.
//
// Logo files: a picked picture is stored at once as a new file; the file it
// replaces is deleted only after a successful save, and a picked file that
// was never saved is deleted when it is replaced or when the screen closes.
//
// Layouts, chosen on every resize: wider than 800 pixels the logo card (300
// wide) stands beside the form; otherwise above it, and the form ends with a
// second save button. Going back or elsewhere over a typed change asks first.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "tables/tenants.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

namespace tamvoria {

class BusySpinner;
class TypedRecordWatch;

class CompanySettingsScreen final : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kWideLayoutAbove = 800;

    explicit CompanySettingsScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~CompanySettingsScreen() override;

    bool isLoading() const { return _loading; }
    bool isSaving() const { return _saving; }
    bool usesWideLayout() const { return _wide; }
    const std::optional<QString>& logoPath() const { return _logoPath; }
    const std::optional<Tenant>& loadedRow() const { return _loaded; }

    QFuture<void> save();
    // Asks for a picture file; the logo changes once it is stored.
    QFuture<void> pickLogo();
    void removeLogo();
    void showLogoOptions();

  signals:
    void loadFinished();
    void saveFinished();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QFuture<void> load();
    void fill(const Tenant& row);
    Companion<Tenant> changes(const QDateTime& now) const;
    bool validate();
    void setSaving(bool saving);
    void showLogo();
    void applyLayout();
    void buildForm();
    QWidget* buildLogoSection();
    QWidget* buildFormSection();
    QLineEdit* addField(QWidget* parent, const char* key, const QString& label, const QString& hint);

    ScreenContext _context;
    bool _loading = true;
    bool _saving = false;
    bool _wide = true;
    std::optional<Tenant> _loaded;
    std::optional<QString> _logoPath;
    // The logo path of the row as stored, and the picked files not yet saved.
    std::optional<QString> _storedLogo;
    std::vector<QString> _unsavedLogos;
    std::map<QString, QLineEdit*> _fields;
    QPlainTextEdit* _address = nullptr;
    QComboBox* _currency = nullptr;
    QLabel* _nameError = nullptr;
    QStackedWidget* _body = nullptr;
    QWidget* _form = nullptr;
    QWidget* _logoSection = nullptr;
    QWidget* _formSection = nullptr;
    QLabel* _logoBox = nullptr;
    QPushButton* _logoButton = nullptr;
    QPushButton* _removeLogoButton = nullptr;
    QPushButton* _barSave = nullptr;
    BusySpinner* _barSpinner = nullptr;
    QPushButton* _formSave = nullptr;
    quint64 _logoReads = 0;
    TypedRecordWatch* _typed = nullptr;
};

} // namespace tamvoria
