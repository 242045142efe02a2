// Shared fakes and helpers of the application-layer tests: a recording file
// dialog, a plain PIN hasher, and capture of logger entries and debug lines.
#pragma once

#include "core/logger.h"
#include "core/platform/file_dialogs.h"
#include "core/services/pin_hashing.h"
#include "core/utils/app_logger.h"
#include "test_support.h"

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
    std::vector<std::vector<FileTypeGroup>> openCalls;

    QFuture<std::optional<QString>> saveFile(const QString& suggestedName,
                                             const std::vector<FileTypeGroup>& typeGroups) override {
        saveCalls.push_back({suggestedName, typeGroups});
        return QtFuture::makeReadyFuture(next());
    }
    QFuture<std::optional<QString>> chooseFolder(const std::optional<QString>& confirmButtonText) override {
        folderCalls.push_back(confirmButtonText);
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

} // namespace tamvoria::test
