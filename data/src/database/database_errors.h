// Errors raised by the data layer. SQLite failures keep SQLite's own code and
// text; a write refused by a table's declaration raises InvalidDataError.
#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace tamvoria {

// Base of every error that carries a user-facing or diagnostic text.
class AppException : public std::runtime_error {
  public:
    explicit AppException(const QString& message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    const QString& message() const { return _message; }

  private:
    QString _message;
};

class DatabaseError : public AppException {
  public:
    DatabaseError(int code, const QString& message) : AppException(message), _code(code) {}
    int code() const { return _code; } // SQLite result code, extended when known
    int primaryCode() const { return _code & 0xff; }

  private:
    int _code;
};

// Work handed to a database handle that is being destroyed.
inline DatabaseError handleShutDownError() {
    return DatabaseError(0, QStringLiteral("The database handle has been shut down"));
}

// A read beside the worker reached what only the worker keeps (the kept sums,
// the write stamps); the read runs again on the worker (AppDatabase::runRead).
class WorkerOnlyError : public DatabaseError {
  public:
    explicit WorkerOnlyError(const QString& what)
        : DatabaseError(0, QStringLiteral("Only the database worker reads %1").arg(what)) {}
};

// One column of a refused write and what is wrong with its value, for a
// caller that words the refusal for a person (an import names the row and
// the field); the error's message is the full technical text for the log.
struct InvalidColumn {
    enum class Problem { missing, tooLong };
    QString sqlName;
    Problem problem = Problem::missing;
    int maxLength = -1; // for tooLong
    bool operator==(const InvalidColumn&) const = default;
};

// A write whose values break the table's declaration; nothing was written.
class InvalidDataError : public AppException {
  public:
    explicit InvalidDataError(const QString& message, std::vector<InvalidColumn> columns = {})
        : AppException(message), _columns(std::move(columns)) {}
    // The failing columns in declaration order.
    const std::vector<InvalidColumn>& columns() const { return _columns; }

  private:
    std::vector<InvalidColumn> _columns;
};

} // namespace tamvoria
