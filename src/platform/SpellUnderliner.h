#pragma once
#include <QList>
#include <QObject>
#include <QPair>

class QAbstractScrollArea;
class QTextDocument;
class QTimer;

// Red wavy underlines under the misspelt words of a text area (a
// QPlainTextEdit or a QTextEdit) while it is editable. Only the part on
// screen is checked, again after scrolling, resizing, typing and unlocking,
// so a large document costs no more to open or to type in. The underlines
// are extra selections: the text, its undo stack and its edited state are
// never touched.
class SpellUnderliner : public QObject {
    Q_OBJECT
public:
    explicit SpellUnderliner(QAbstractScrollArea* edit);

    // Checks the visible text now instead of after the short settling delay.
    void checkNow();
    // The underlined words as (position, length), in text order.
    QList<QPair<int, int>> underlined() const { return underlined_; }

signals:
    // A check has run (after the settling delay, or at once), whatever it found.
    void checked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule();
    QTextDocument* document() const;
    bool readOnly() const;
    QAbstractScrollArea* edit_;
    QTimer* timer_;
    QList<QPair<int, int>> underlined_;
};
