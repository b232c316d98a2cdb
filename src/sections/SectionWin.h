#pragma once
#include "DialogLook.h"
#include "SingleInstance.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The sheet that asks for a new section's name. Its answer goes back
// through Globaly::Ok and Globaly::MarkerName; only Ok and Cancel close it,
// and closing ends the instance.
class SectionWin : public DialogLook::ButtonClosedDialog, public SingleInstance<SectionWin> {
    Q_OBJECT
public:
    SectionWin();
    ~SectionWin() override;

    QLineEdit* Name() const { return name_; }
    QPushButton* CancelButton() const { return cancelButton_; }
    QPushButton* Okbutton() const { return okbutton_; }
    QLabel* StaticText1() const { return staticText1_; }

    void Name_FocusReceived();
    void CancelButton_Pressed();
    void Okbutton_Pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Event_Paint();

    QLineEdit* name_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QPushButton* okbutton_ = nullptr;
    QLabel* staticText1_ = nullptr;
};
