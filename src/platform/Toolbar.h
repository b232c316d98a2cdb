#pragma once
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>

class MenuItem;
class QAction;
class QToolButton;
class DesktopToolbar;

// A toolbar button with a Name (the dispatch key), a caption, a picture, a
// style and, for one style, a drop-down menu.
class DesktopToolbarButton : public QObject {
    Q_OBJECT
public:
    enum Style { PushButton = 0, DropDown = 3, FlexibleSpace = 6 };

    explicit DesktopToolbarButton(QObject* parent = nullptr);
    ~DesktopToolbarButton() override;

    QString Name() const { return objectName(); }
    void setName(const QString& name);
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    QPixmap Icon() const { return icon_; }
    void setIcon(const QPixmap& icon);
    Style ButtonStyle() const { return style_; }
    void setButtonStyle(Style style) { style_ = style; }
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    MenuItem* Menu() const { return menu_; }
    void setMenu(MenuItem* menu);  // takes ownership

    // The widget that shows the button once it is on a toolbar (null for a space).
    QToolButton* widget() const { return widget_; }
    QAction* action() const { return action_; }

private:
    friend class DesktopToolbar;
    QString caption_;
    QPixmap icon_;
    Style style_ = PushButton;
    bool enabled_ = true;
    MenuItem* menu_ = nullptr;
    QAction* action_ = nullptr;
    QPointer<QToolButton> widget_;
};

class DesktopToolbar : public QToolBar {
    Q_OBJECT
public:
    explicit DesktopToolbar(QWidget* parent = nullptr);
    // Adds a button (a flexible space may be added more than once).
    void AddButton(DesktopToolbarButton* button);
    int ButtonCount() const { return static_cast<int>(items_.size()); }
    DesktopToolbarButton* ButtonAt(int index) const { return items_.value(index); }
    // Presses a button as the user would.
    void press(DesktopToolbarButton* button) { emit Pressed(button); }

signals:
    void Pressed(DesktopToolbarButton* button);
    void MenuItemSelected(DesktopToolbarButton* button, MenuItem* item);

protected:
    void changeEvent(QEvent* event) override;

private:
    QList<DesktopToolbarButton*> items_;
};
