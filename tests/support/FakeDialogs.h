#pragma once
#include "Dialogs.h"
#include "SystemState.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>

// Records every message and answers questions from queues. A question that
// finds no answer queued is recorded as unexpected and answered "cancel".
class FakeDialogs : public Dialogs {
public:
    QStringList messages;
    QStringList unexpected;
    std::deque<bool> alertAnswers;
    std::deque<QString> openAnswers;  // "" cancels
    std::deque<QString> saveAnswers;  // "" cancels
    QStringList openFilters;          // the filters of the last open dialog
    QString openStartFolder;
    QString savePrompt, saveStartFolder, saveSuggestedName, saveTitle, saveButtonText;
    int openCount = 0, saveCount = 0;

    // The program's own modal windows (the save prompt, the section sheet).
    // Each one that runs takes the next answer: `step` runs with the window
    // shown, then the button of that object name is pressed (none when the
    // step answers by itself). A window still open afterwards is closed and
    // recorded as unexpected.
    struct ModalAnswer {
        QString button;
        std::function<void(QDialog*)> step;
        bool unanswered = false;
    };
    std::deque<ModalAnswer> modalAnswers;
    QStringList modalsRun;  // the object names of the modal windows run, in order

    void pressInNextModal(const QString& button, std::function<void(QDialog*)> step = {}) {
        modalAnswers.push_back({button, std::move(step)});
    }
    void inNextModal(std::function<void(QDialog*)> step) { modalAnswers.push_back({QString(), std::move(step)}); }
    // The next modal window ends with no answer, as when a termination
    // signal makes the program quit while it is up: the quit is requested,
    // and the window is ended as the real dialogs end it.
    void endNextModalUnanswered() { modalAnswers.push_back({QString(), {}, true}); }

    // Real dialogs take the focus from the window in front while they are up,
    // and events run meanwhile: a window that closes when it is left (the
    // About box) closes, and a name being edited in place ends. Set, every
    // message, file dialog and modal window here does the same before it is
    // answered (a stand-in window takes the focus where there is no window).
    bool takeFocus = false;

    // Context menus: the text of the entry to choose in each ("" dismisses it).
    std::deque<QString> popUpAnswers;
    QList<QStringList> popUpsShown;  // each menu's entries, "-" for a separator

    void message(const QString& text) override {
        takeFocusLikeADialog();
        messages << text;
    }
    bool alert(const QString& text, const QString&, const QString&) override {
        takeFocusLikeADialog();
        messages << text;
        if (alertAnswers.empty()) {
            unexpected << "alert: " + text;
            return false;
        }
        const bool answer = alertAnswers.front();
        alertAnswers.pop_front();
        return answer;
    }
    QString openFile(const QStringList& nameFilters, const QString& startFolder) override {
        takeFocusLikeADialog();
        ++openCount;
        openFilters = nameFilters;
        openStartFolder = startFolder;
        return next(openAnswers, "open dialog");
    }
    QString saveFile(const QString& prompt, const QString& startFolder, const QString& suggestedName,
                     const QString& title = QString(), const QString& buttonText = QString()) override {
        takeFocusLikeADialog();
        ++saveCount;
        saveTitle = title;
        saveButtonText = buttonText;
        savePrompt = prompt;
        saveStartFolder = startFolder;
        saveSuggestedName = suggestedName;
        return next(saveAnswers, "save dialog");
    }
    QColor chooseColour(const QString& prompt, const QColor&) override {
        unexpected << "colour picker: " + prompt;
        return {};
    }
    int runModal(QDialog* window) override {
        const QString name = window->objectName();
        modalsRun << name;
        // As exec() does: the window is deleted on return, not while its answer is taken.
        const bool deleteOnClose = window->testAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        QPointer<QDialog> guard(window);
        if (modalAnswers.empty()) {
            unexpected << "modal window: " + name;
        } else {
            const ModalAnswer answer = modalAnswers.front();
            modalAnswers.pop_front();
            window->show();
            takeFocusLikeADialog(window);
            if (guard && answer.step) answer.step(window);
            if (answer.unanswered) {
                SystemState::quit();
                const int result = Dialogs::endUnanswered(window);
                if (guard && deleteOnClose) delete window;
                return result;
            }
            if (guard && !answer.button.isEmpty()) {
                if (auto* button = window->findChild<QAbstractButton*>(answer.button))
                    button->click();
                else
                    unexpected << "no button " + answer.button + " in " + name;
            }
            if (guard && window->isVisible()) unexpected << "modal window left open: " + name;
        }
        if (!guard) return QDialog::Rejected;
        if (window->isVisible()) window->done(QDialog::Rejected);
        const int result = window->result();
        if (deleteOnClose) delete window;
        return result;
    }
    QAction* popUp(QMenu* menu, const QPoint&) override {
        QStringList shown;
        for (QAction* a : menu->actions()) shown << (a->isSeparator() ? QStringLiteral("-") : a->text());
        popUpsShown << shown;
        const QString choice = next(popUpAnswers, "context menu");
        for (QAction* a : menu->actions())
            if (!choice.isEmpty() && !a->isSeparator() && a->text() == choice) return a;
        if (!choice.isEmpty()) unexpected << "no entry " + choice + " in the context menu";
        return nullptr;
    }
    bool allAnswersUsed() const {
        return alertAnswers.empty() && openAnswers.empty() && saveAnswers.empty() && modalAnswers.empty() &&
               popUpAnswers.empty();
    }

private:
    void takeFocusLikeADialog(QWidget* dialog = nullptr) {
        if (!takeFocus) return;
        std::unique_ptr<QDialog> standIn;
        if (!dialog) {
            standIn = std::make_unique<QDialog>();
            standIn->setObjectName("DialogStandIn");
            standIn->show();
            dialog = standIn.get();
        }
        dialog->activateWindow();
        // Waiting runs the events, deferred deletions included, as the dialog's own loop would.
        if (!QTest::qWaitForWindowActive(dialog)) unexpected << "no focus for " + dialog->objectName();
    }

    QString next(std::deque<QString>& queue, const char* what) {
        if (queue.empty()) {
            unexpected << what;
            return {};
        }
        QString answer = queue.front();
        queue.pop_front();
        return answer;
    }
};
