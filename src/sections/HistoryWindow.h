#pragma once
#include "DialogLook.h"
#include "SingleWindow.h"

class DesktopListBox;
class QLabel;
class QPushButton;

// The history sheet (closed by its Close button only): lists the history, shows where an entry lies and
// removes entries from the list, the History menu and the history file.
class HistoryWindow : public SingleWindow<HistoryWindow, DialogLook::ButtonClosedDialog> {
    Q_OBJECT
    friend SingleWindow;

public:
    explicit HistoryWindow(QWidget* parent = nullptr);
    ~HistoryWindow() override;

    QLabel* StaticText2() const { return staticText2_; }
    QLabel* StaticText3() const { return staticText3_; }
    DesktopListBox* HistoryBox() const { return historyBox_; }
    QPushButton* DeleteButton() const { return deleteButton_; }
    QPushButton* Close() const { return close_; }
    QLabel* LocationText() const { return locationText_; }

    void HistoryBox_DoublePressed(DesktopListBox* list);
    void HistoryBox_SelectionChanged(DesktopListBox* list);
    void DeleteButton_Pressed(QPushButton* button);
    void Close_Pressed(QPushButton* button);

    // False when nothing was removed (Cancel in the save prompt, a bad index).
    bool Remove(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void _CreateControls0();

    QLabel* staticText3_ = nullptr;
    QLabel* locationText_ = nullptr;
    DesktopListBox* historyBox_ = nullptr;
    QLabel* staticText2_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
    QPushButton* close_ = nullptr;
};
