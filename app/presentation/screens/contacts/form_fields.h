// The labelled inputs the contact form and the debt dialogs are built from: a
// label over the input, an optional suffix at its end, and the message under
// it; single-line or multi-line. Row helpers put several of them side by side
// with relative widths. The texts are plain.
#pragma once

#include "core/theme/app_icons.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tamvoria {

class LabelledField final : public QWidget {
    Q_OBJECT
  public:
    // lines > 1 makes a multi-line input of that many lines.
    LabelledField(const QString& objectName, const QString& label, const QString& hint, int lines = 1,
                  QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    void setLabel(const QString& label);
    void setHint(const QString& hint);
    // An empty suffix hides it.
    void setSuffix(const QString& suffix);
    void setError(const std::optional<QString>& error);
    std::optional<QString> error() const;

    QLineEdit* lineEdit() const { return _line; }
    QPlainTextEdit* textEdit() const { return _multi; }
    QWidget* input() const;

  signals:
    void edited();

  private:
    QLabel* _label = nullptr;
    QLineEdit* _line = nullptr;
    QPlainTextEdit* _multi = nullptr;
    QLabel* _suffix = nullptr;
    QLabel* _error = nullptr;
};

class TappableFrame;

// A tappable row of a date: icon, title, and the value at the end ("dateValue").
TappableFrame* dateRow(AppIcon icon, const QString& title, const QString& objectName, QLabel** value,
                       QWidget* parent);

// The fields side by side with their relative widths, in a widget of its own.
QWidget* fieldRow(const std::vector<std::pair<QWidget*, int>>& fields, QWidget* parent);
// A section heading, bold in the theme's primary colour.
QLabel* sectionHeading(const QString& text, QWidget* parent);

} // namespace tamvoria
