// The strip above the routed screens when the company file cannot be written:
// it says, in the interface's language, that changes cannot be saved and why
// (the file or its folder is read-only), with the file's path as its tip;
// when the last changes come from the log a stopped writer left beside the
// file, and when a pending restore waits for the file to be writable, it says
// so too. Copying the company out is the one thing left to do with it: the
// strip offers a backup into a folder the user chooses. It follows the theme
// it is painted in.
#pragma once

#include "database/file_access.h"

#include <QFrame>
#include <QLocale>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tamvoria {

class ReadOnlyFileBanner final : public QFrame {
    Q_OBJECT
  public:
    // `backUp` writes a backup into a chosen folder; none offers no button.
    ReadOnlyFileBanner(DatabaseFileAccess access, const QString& companyFile, const QLocale& locale,
                       std::function<void()> backUp = {}, QWidget* parent = nullptr);

    // The banner's sentence for the reason, in Arabic (the text table gives the English).
    static QString reasonText(DatabaseFileAccess access);
    // The sentences added when the file's log is read with it, and when a
    // pending restore was held back (Arabic).
    static QString logText();
    static QString heldRestoreText();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Beside the sentences on a wide window, under them on a narrow one.
    void placeBackupButton();

    QHBoxLayout* _row = nullptr;
    QVBoxLayout* _lines = nullptr;
    QPushButton* _backUp = nullptr;
};

} // namespace tamvoria
