// The strip above the routed screens when the company file cannot be written:
// it says, in the interface's language, that changes cannot be saved and why
// (the file or its folder is read-only), with the file's path as its tip. It
// follows the theme it is painted in.
#pragma once

#include "database/file_access.h"

#include <QFrame>
#include <QLocale>

namespace tamvoria {

class ReadOnlyFileBanner final : public QFrame {
    Q_OBJECT
  public:
    ReadOnlyFileBanner(DatabaseFileAccess access, const QString& companyFile, const QLocale& locale,
                       QWidget* parent = nullptr);

    // The banner's sentence for the reason, in Arabic (the text table gives the English).
    static QString reasonText(DatabaseFileAccess access);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tamvoria
