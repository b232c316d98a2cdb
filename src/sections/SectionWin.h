#pragma once
#include "DialogLook.h"
#include "SingleWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The sheet that asks for a new section's name. Its answer goes back
// through Globaly::Ok and Globaly::MarkerName; only Ok and Cancel close it,
// and closing ends the instance.
class SectionWin : public SingleWindow<SectionWin, DialogLook::ButtonClosedDialog> {
    Q_OBJECT
    friend SingleWindow;

public:
    SectionWin();

    QLineEdit* Name() const { return name_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* Okbutton() const { return okbutton_; }
    QLabel* StaticText1() const { return staticText1_; }

    void Name_FocusReceived();
    void CancelButton_Pressed();
    void Okbutton_Pressed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void _CreateControls0();
    void Event_Paint();

    QLineEdit* name_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* okbutton_ = nullptr;
    QLabel* staticText1_ = nullptr;
};
