#pragma once
#include <QDialog>
#include <functional>

#include "SingleInstance.h"

class QLabel;
class QPushButton;

// The terms agreement of the first run: the terms text and two buttons, the
// only ways out. Agree records the agreement and shows the main window;
// Disagree quits.
class TermsWindow : public QDialog, public SingleInstance<TermsWindow> {
    Q_OBJECT
public:
    TermsWindow();
    ~TermsWindow() override;

    QPushButton* Yes() const { return yes_; }
    QPushButton* No() const { return no_; }
    QLabel* StaticText1() const { return staticText1_; }

    void Yes_Pressed(QPushButton* button);
    void No_Pressed(QPushButton* button);
    // Writes the terms marker; throws IOError when it cannot.
    void WriteCheck();

    // Shows the main window once the terms are agreed to.
    std::function<void()> showMainWindow;

    // Escape answers nothing.
    void reject() override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();

    bool agreed_ = false;
    QPushButton* yes_ = nullptr;
    QPushButton* no_ = nullptr;
    QLabel* staticText1_ = nullptr;
};
