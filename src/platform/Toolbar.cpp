/*
 * DesktopToolbarButton holds a name, caption, icon, enabled state and optional menu before it sits
 * on a toolbar. Once DesktopToolbar::AddButton has made its QAction and tool button, the setters
 * forward to those as well. AddButton turns a FlexibleSpace into an expanding empty widget, and a
 * DropDown with a menu into an instant popup that reports MenuItemSelected. Every other style
 * reports Pressed. The toolbar keeps each added item so that a palette change can rebuild the
 * icons.
 */
#include "Toolbar.h"

#include "DialogLook.h"
#include "MenuModel.h"

#include <QAction>
#include <QMenu>
#include <QSizePolicy>
#include <QToolButton>

namespace {
QIcon shownIcon(const QPixmap& picture) { return QIcon(DialogLook::toolbarPicture(picture)); }
}  // namespace

DesktopToolbarButton::DesktopToolbarButton(QObject* parent) : QObject(parent) {}

// The button owns its menu, since setMenu() takes the menu away from its parent.
DesktopToolbarButton::~DesktopToolbarButton() { delete menu_; }

void DesktopToolbarButton::setName(const QString& name) {
    setObjectName(name);
    if (widget_) widget_->setObjectName(name);
}

void DesktopToolbarButton::setCaption(const QString& caption) {
    caption_ = caption;
    if (action_) action_->setText(caption);
}

void DesktopToolbarButton::setIcon(const QPixmap& icon) {
    icon_ = icon;
    if (action_) action_->setIcon(shownIcon(icon));
}

void DesktopToolbarButton::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (action_) action_->setEnabled(enabled);
}

void DesktopToolbarButton::setMenu(MenuItem* menu) {
    menu_ = menu;
    // Detached from its parent, so that only the button's destructor deletes it.
    menu_->setParent(nullptr);
}

DesktopToolbar::DesktopToolbar(QWidget* parent) : QToolBar(parent) {
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32));
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void DesktopToolbar::AddButton(DesktopToolbarButton* button) {
    items_.append(button);
    if (button->ButtonStyle() == DesktopToolbarButton::FlexibleSpace) {
        // A space gets no action and the button is not reparented: its action_ and widget_ stay
        // null, so its setters only store values.
        auto* space = new QWidget(this);
        space->setObjectName(button->Name());
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        addWidget(space);
        return;
    }
    // Reparented to the toolbar, which deletes the button along with itself.
    button->setParent(this);
    button->action_ = new QAction(shownIcon(button->Icon()), button->Caption(), this);
    button->action_->setEnabled(button->Enabled());
    addAction(button->action_);
    // The tool button the toolbar made for the action. It may be null, so each later use checks
    // it.
    button->widget_ = qobject_cast<QToolButton*>(widgetForAction(button->action_));
    if (button->widget_) button->widget_->setObjectName(button->Name());
    if (button->ButtonStyle() == DesktopToolbarButton::DropDown && button->Menu()) {
        MenuItem* menu = button->Menu();
        // A menu item starts disabled, and a disabled menu never pops up.
        menu->setEnabled(true);
        button->action_->setMenu(menu->menu());
        if (button->widget_) button->widget_->setPopupMode(QToolButton::InstantPopup);
        for (int i = 0; i < menu->Count(); ++i) {
            MenuItem* entry = menu->Child(i);
            // Entries are enabled one by one as well, and each reports through the toolbar
            // together with its button.
            entry->setEnabled(true);
            connect(entry->action(), &QAction::triggered, this,
                    [this, button, entry] { emit MenuItemSelected(button, entry); });
        }
    } else {
        connect(button->action_, &QAction::triggered, this, [this, button] { emit Pressed(button); });
    }
}

void DesktopToolbar::changeEvent(QEvent* event) {
    QToolBar::changeEvent(event);
    // The pictures follow the system into and out of dark mode.
    if (event->type() != QEvent::PaletteChange) return;
    for (DesktopToolbarButton* button : items_)
        if (button->action_) button->action_->setIcon(shownIcon(button->Icon()));
}
