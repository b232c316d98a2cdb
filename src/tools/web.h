#pragma once
#include <functional>

#include "DialogLook.h"
#include "MenuModel.h"
#include "SingleWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The URL sheet: the user types the address of a document to fetch. Ok
// hands the text to the fetch, which closes the sheet once the request is
// under way; a refused address stays in the field. Cancel and the close box
// close it; no key is bound to Cancel, so Escape does nothing.
class web : public SingleWindow<web, DialogLook::ButtonClosedDialog>, public MenuBarSelectedHandler {
    Q_OBJECT
    friend SingleWindow;

public:
    explicit web(QWidget* parent = nullptr);

    QLineEdit* URLtext() const { return urlText_; }
    QLabel* StaticText1() const { return staticText1_; }
    QPushButton* okbtn() const { return okbtn_; }
    QPushButton* PushButton1() const { return pushButton1_; }

    // Where Ok sends the typed text: the fetch that showed the sheet sets it.
    std::function<bool(const QString& url)> getURL;

    void okbtn_Pressed();
    void PushButton1_Pressed();
    void PushButton1_Opening() {}
    void Event_MenuBarSelected() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void _CreateControls0();

    QLineEdit* urlText_ = nullptr;
    QLabel* staticText1_ = nullptr;
    QPushButton* okbtn_ = nullptr;
    QPushButton* pushButton1_ = nullptr;
};
