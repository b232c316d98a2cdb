#pragma once
#include "Dialogs.h"

#include <QStringList>
#include <deque>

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

    void message(const QString& text) override { messages << text; }
    bool alert(const QString& text, const QString&, const QString&) override {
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
        ++openCount;
        openFilters = nameFilters;
        openStartFolder = startFolder;
        return next(openAnswers, "open dialog");
    }
    QString saveFile(const QString& prompt, const QString& startFolder, const QString& suggestedName,
                     const QString& title = QString(), const QString& buttonText = QString()) override {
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
    bool allAnswersUsed() const { return alertAnswers.empty() && openAnswers.empty() && saveAnswers.empty(); }

private:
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
