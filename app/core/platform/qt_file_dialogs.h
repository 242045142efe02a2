// The product's file dialogs: Qt's save and folder dialogs, window-modal over
// a parent window and starting in the user's Documents folder.
#pragma once

#include "core/platform/file_dialogs.h"

#include <QPointer>

class QWidget;

namespace tamvoria {

class QtFileDialogs final : public FileDialogs {
  public:
    explicit QtFileDialogs(QWidget* parent = nullptr);

    QFuture<std::optional<QString>> saveFile(const QString& suggestedName,
                                             const std::vector<FileTypeGroup>& typeGroups) override;
    QFuture<std::optional<QString>> chooseFolder(const std::optional<QString>& confirmButtonText,
                                                 const std::optional<QString>& startFolder) override;
    QFuture<std::optional<QString>> openFile(const std::vector<FileTypeGroup>& typeGroups) override;

  private:
    QPointer<QWidget> _parent;
};

} // namespace tamvoria
