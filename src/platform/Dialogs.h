#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

class QWidget;

// Every message box and file dialog goes through this service, so that tests
// can answer them without a screen.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box with an OK button.
    virtual void message(const QString& text) = 0;
    // A question with an action and an alternate button; true for the action.
    virtual bool alert(const QString& text, const QString& action, const QString& alternate) = 0;
    // The open dialog; returns the chosen path, or "" when cancelled.
    // `nameFilters` are Qt filter strings such as "Documents (*.txt *.rtf)".
    virtual QString openFile(const QStringList& nameFilters, const QString& startFolder) = 0;
    // The save dialog; returns the chosen path, or "" when cancelled. An
    // empty title or button text keeps the dialog's own.
    virtual QString saveFile(const QString& prompt, const QString& startFolder, const QString& suggestedName,
                             const QString& title = QString(), const QString& buttonText = QString()) = 0;
    // The colour picker; returns the chosen colour, or an invalid one when
    // cancelled. Where no picker is given, every choice counts as cancelled.
    virtual QColor chooseColour(const QString& prompt, const QColor& initial);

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
};
