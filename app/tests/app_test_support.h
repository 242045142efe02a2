// Shared fakes and helpers of the application-layer tests: a recording file
// dialog, a plain PIN hasher, capture of logger entries and debug lines, and a
// home folder of its own for everything placed by QStandardPaths.
#pragma once

#include "core/logger.h"
#include "core/platform/file_dialogs.h"
#include "core/services/pin_hashing.h"
#include "core/utils/app_logger.h"
#include "test_support.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtGlobal>

#include <deque>

namespace tamvoria::test {

// Answers the dialogs from a queue (none when empty) and records what was asked.
class RecordingFileDialogs final : public FileDialogs {
  public:
    struct SaveCall {
        QString suggestedName;
        std::vector<FileTypeGroup> typeGroups;
    };

    std::deque<std::optional<QString>> answers;
    std::vector<SaveCall> saveCalls;
    std::vector<std::optional<QString>> folderCalls; // the confirm texts
    std::vector<std::optional<QString>> folderStarts; // where each folder question opened
    std::vector<std::vector<FileTypeGroup>> openCalls;

    QFuture<std::optional<QString>> saveFile(const QString& suggestedName,
                                             const std::vector<FileTypeGroup>& typeGroups) override {
        saveCalls.push_back({suggestedName, typeGroups});
        return QtFuture::makeReadyFuture(next());
    }
    QFuture<std::optional<QString>> chooseFolder(const std::optional<QString>& confirmButtonText,
                                                 const std::optional<QString>& startFolder) override {
        folderCalls.push_back(confirmButtonText);
        folderStarts.push_back(startFolder);
        return QtFuture::makeReadyFuture(next());
    }
    QFuture<std::optional<QString>> openFile(const std::vector<FileTypeGroup>& typeGroups) override {
        openCalls.push_back(typeGroups);
        return QtFuture::makeReadyFuture(next());
    }

  private:
    std::optional<QString> next() {
        if (answers.empty())
            return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
};

// "hash:" + the PIN, so tests see what was hashed.
class PlainPinHashing final : public PinHashing {
  public:
    QString hash(const QString& pin) const override { return QStringLiteral("hash:") + pin; }
    bool verify(const QString& pin, const QString& stored) const override {
        return !stored.isEmpty() && stored == hash(pin);
    }
};

// Collects AppLogger entries while alive, with the filter switched on.
class LogCapture {
  public:
    struct Entry {
        LogLevel level;
        QString message;
        std::optional<QString> error;
    };

    LogCapture() : _wasEnabled(AppLogger::setEnabled(true)) {
        _previous =
            Logger::setSink([this](LogLevel level, const QString& m, const std::optional<QString>& e) {
                entries.push_back({level, m, e});
            });
    }
    ~LogCapture() {
        Logger::setSink(std::move(_previous));
        AppLogger::setEnabled(_wasEnabled);
    }

    std::vector<Entry> entries;

  private:
    bool _wasEnabled;
    Logger::Sink _previous;
};

// Collects qDebug lines while alive.
class DebugLineCapture {
  public:
    DebugLineCapture() {
        current() = this;
        _previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& msg) {
            if (type == QtDebugMsg && current())
                current()->lines << msg;
        });
    }
    ~DebugLineCapture() {
        qInstallMessageHandler(_previous);
        current() = nullptr;
    }

    QStringList lines;

  private:
    static DebugLineCapture*& current() {
        static DebugLineCapture* c = nullptr;
        return c;
    }
    QtMessageHandler _previous;
};

// Points HOME at a fresh folder for one scope, so the documents, application
// data and config folders of QStandardPaths (test mode) all lie inside it.
class ScopedHome {
  public:
    ScopedHome() : _old(qgetenv("HOME")) { qputenv("HOME", dir.path().toUtf8()); }
    ~ScopedHome() { qputenv("HOME", _old); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    static QString documents() { return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); }

    QTemporaryDir dir{tempRoot()};

  private:
    QByteArray _old;
};

} // namespace tamvoria::test
