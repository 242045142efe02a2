// Errors that the application layer raises and turns into user-facing text:
// network failures by kind, and file or folder access with the path concerned.
// Every one carries its diagnostic text like the data layer's AppException.
#pragma once

#include "core/localization/app_message.h"
#include "database/database_errors.h"

#include <exception>
#include <optional>

namespace tamvoria {

// A request that did not reach its peer (Connection), took too long (Timeout),
// broke off inside the HTTP exchange (Http), or failed in the HTTP client itself (Client).
class NetworkError : public AppException {
  public:
    enum class Kind { Connection, Timeout, Http, Client };

    NetworkError(Kind kind, const QString& message) : AppException(message), _kind(kind) {}
    Kind kind() const { return _kind; }

  private:
    Kind _kind;
};

// A file or folder that could not be read, written, created or removed.
class FileAccessError : public AppException {
  public:
    explicit FileAccessError(const QString& message, std::optional<QString> path = std::nullopt)
        : AppException(message), _path(std::move(path)) {}
    const std::optional<QString>& path() const { return _path; }

  private:
    std::optional<QString> _path;
};

// A chosen folder that does not take new files (its mark, its disk or the
// account's rights): nothing was written there.
class FolderNotWritableError : public FileAccessError {
  public:
    explicit FolderNotWritableError(const QString& folder)
        : FileAccessError(QStringLiteral("The folder cannot be written: %1").arg(folder), folder) {}
};

// A refusal worded for the person at the screen, who reads it in the
// interface's language; its own text, which the logs keep, is the Arabic.
class AppMessageError : public AppException {
  public:
    explicit AppMessageError(AppMessage message)
        : AppException(message.in(QStringLiteral("ar"))), _appMessage(std::move(message)) {}
    const AppMessage& appMessage() const { return _appMessage; }

  private:
    AppMessage _appMessage;
};

// The diagnostic text of any error: the message of our own errors, what() of
// the others (read as UTF-8).
QString errorText(const std::exception& error);
// The same for whatever was thrown; empty for no error or a value we cannot read.
QString errorText(const std::exception_ptr& error);

} // namespace tamvoria
