// ScanBurst: tells a scanner's code from a person's typing by the times
// of a whole run of keys. A scanner types a code's characters a few
// milliseconds apart and ends it with Enter; on a busy machine one or two of
// its keys reach the program late (the scheduler holds them, not the
// scanner), so no single gap decides. A run is judged when its Enter comes:
//   1. it has at least kShortest characters;
//   2. no gap (between its keys, and from the last one to the Enter) is
//      longer than kLateMs: a longer pause ends the run, and the key after it
//      starts a new one;
//   3. every gap but a few late ones is at most kPaceMs: one late gap for a
//      run of 4 to 7 characters, two from 8 on, none below 4. A person's keys
//      are never that close, a few by chance at most.
// The times are the keys' own (the window system's) where they carry one, so
// a program that was stopped while the keys waited still sees them at the
// scanner's pace; else the time each key reached the program.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace tamvoria {

class ScanBurst {
  public:
    static constexpr qint64 kPaceMs = 60;
    static constexpr qint64 kLateMs = 500;
    static constexpr int kShortest = 3;

    // A printable character typed at `atMs`. Answers whether it starts a new
    // run (the caller keeps what its field held before it).
    bool type(const QString& text, qint64 atMs);
    // Enter at `atMs`: the run's code when the run is a scanner's. The run
    // ends either way.
    std::optional<QString> enter(qint64 atMs);
    // Any other key: the run ends without a code.
    void clear();

    const QString& text() const { return _text; }
    bool isEmpty() const { return _text.isEmpty(); }
    // The run so far may still be a scanner's: no more gaps slower than
    // kPaceMs than the longest code may have.
    bool keepsPace() const;
    // The time of `key` on this burst's clock (see the head of the file).
    qint64 timeOf(const QKeyEvent& key);

    // A modifier pressed alone (a scanner's Shift before a capital) is no key of a run.
    static bool isModifierAlone(int key);
    // How many gaps slower than kPaceMs a scanner's run of `characters` may have.
    static int lateGapsAllowed(int characters);

  private:
    bool fits(qint64 atMs) const;

    QString _text;
    qint64 _lastMs = -1;
    int _lateGaps = 0;
    QElapsedTimer _clock;
};

// The runs typed into one number field: what the field held before each run,
// given back when ScanBurst calls the run a scanner's.
class ScanRun {
  public:
    // `key` typed into `field` (or where the field's owner watches for it):
    // the code when it is the Enter that ends a scanner's run, and `field`
    // then holds again what it held before the run (the caller takes the
    // Enter); else nothing.
    std::optional<QString> take(QLineEdit* field, const QKeyEvent& key);
    void clear() { _burst.clear(); }

  private:
    ScanBurst _burst;
    QString _held;
    bool _heldSelected = false;
};

// Keeps a scanner's runs out of a window's number field (the cash received, a
// quantity, a price, a discount). It watches the keys typed where the focus
// is in `window`, in `field` or in a part that types no text of its own (a
// chip, a button); a run that ScanBurst calls a scanner's gives `field` back
// what it held before the run, its Enter goes no further, and the code goes
// to `scanned`. Other text fields of the window keep their keys.
class ScanGuard final : public QObject {
  public:
    using Scanned = std::function<void(const QString& code)>;

    // `watchesItself`: the guard sees the application's keys on its own;
    // else its owner hands them to takes().
    ScanGuard(QWidget* window, QLineEdit* field, Scanned scanned, bool watchesItself = true);

    // Answers whether the key ended a scanner's run (and is taken).
    bool takes(const QObject* watched, const QKeyEvent& key);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> _window;
    QPointer<QLineEdit> _field;
    Scanned _scanned;
    ScanRun _run;
};

} // namespace tamvoria
