#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

class QAction;
class QDialog;
class QMenu;
class QPoint;
class QWidget;

// Every message box, file dialog, modal window of the program's own and
// context menu goes through this service, so that tests can answer them
// without a screen and without waiting.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box with an OK button.
    virtual void message(const QString& text) = 0;
    // A question with an action and an alternate button; true for the action,
    // false for the alternate and for a question that ends with no answer:
    // the alternate must be the caller's cancel.
    virtual bool alert(const QString& text, const QString& action, const QString& alternate) = 0;
    // The open dialog; returns the chosen path, or "" when cancelled or ended
    // with no answer.
    // `nameFilters` are Qt filter strings such as "Documents (*.txt *.rtf)".
    virtual QString openFile(const QStringList& nameFilters, const QString& startFolder) = 0;
    // The save dialog; returns the chosen path, or "" when cancelled or ended
    // with no answer. An empty title or button text keeps the dialog's own.
    virtual QString saveFile(const QString& prompt, const QString& startFolder, const QString& suggestedName,
                             const QString& title = QString(), const QString& buttonText = QString()) = 0;
    // The colour picker; returns the chosen colour, or an invalid one when
    // cancelled. Where no picker is given, every choice counts as cancelled.
    virtual QColor chooseColour(const QString& prompt, const QColor& initial);
    // Runs one of the program's own modal windows until one of its buttons
    // answers (QDialog::exec) and returns its result. A window that deletes
    // itself on close is gone on return. A window whose loop ends while it is
    // still up (the program was asked to quit) is ended by endUnanswered.
    virtual int runModal(QDialog* window) = 0;
    // Shows a context menu at a screen position; the action chosen, or null.
    virtual QAction* popUp(QMenu* menu, const QPoint& globalPosition) = 0;

    // What runModal returns for a window that ended with no answer.
    static constexpr int NoAnswer = -1;
    // Ends a modal window that nobody answered as its Cancel ends it (a
    // sheet's unanswered button is pressed, so that its caller reads the
    // answer it reads on Cancel), hides it if it is still up, and returns
    // NoAnswer. The real dialogs and the tests' double both end windows so.
    static int endUnanswered(QDialog* window);

    static Dialogs& instance();
    // Installs another implementation (tests); nullptr restores the real one.
    static void install(Dialogs* dialogs);
};

// The real dialogs: QMessageBox and the non-native QFileDialog. They belong
// to no window (a window may delete itself while one is up) and stand over
// the active one.
class QtDialogs : public Dialogs {
public:
    void message(const QString& text) override;
    bool alert(const QString& text, const QString& action, const QString& alternate) override;
    QString openFile(const QStringList& nameFilters, const QString& startFolder) override;
    QString saveFile(const QString& prompt, const QString& startFolder, const QString& suggestedName,
                     const QString& title, const QString& buttonText) override;
    QColor chooseColour(const QString& prompt, const QColor& initial) override;
    int runModal(QDialog* window) override;
    QAction* popUp(QMenu* menu, const QPoint& globalPosition) override;
};
