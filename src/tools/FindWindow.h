#pragma once
#include <QWidget>

#include "SingleWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The find window: finds a phrase in the reader's text view without regard
// to case, one occurrence at a time, and selects it there. The search state
// lives in Globaly, so that it outlives the window.
class FindWindow : public SingleWindow<FindWindow> {
    Q_OBJECT
    friend SingleWindow;

public:
    FindWindow();

    QLineEdit* Findtext() const { return findtext_; }
    QPushButton* FindButton() const { return findButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QLabel* StaticText1() const { return staticText1_; }

    void Findtext_FocusReceived();
    void FindButton_Pressed();
    void CancelButton_Pressed();
    // Searches the text view from Globaly::FoundPosition; the position of
    // the occurrence, or -1.
    int Findit(const QString& phrase);

    // The menu commands Find and Find Again of the main window.
    static void OptionsFind(const QString& selectedText, int selectionStart);
    static void FindAgain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Layout();
    void _CreateControls0();
    void Event_Paint();

    QLineEdit* findtext_ = nullptr;
    QPushButton* findButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLabel* staticText1_ = nullptr;
};
