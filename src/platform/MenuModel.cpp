#include "MenuModel.h"

#include "Dialogs.h"
#include "HandlerGuard.h"
#include "SystemState.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {
QString captionFor(const QString& text) {
    // Captions made from data (file and font names) must show their "&".
    QString caption = text;
    caption.replace('&', "&&");
    return caption;
}

QKeySequence sequenceFor(const QString& shortcut) {
    if (shortcut.isEmpty()) return {};
    QString s = shortcut;
    s.replace("Cmd+", "Ctrl+");
    s.replace("Option+", "Alt+");
    const int plus = s.lastIndexOf('+');
    if (plus >= 0 && plus + 1 < s.size()) s = s.left(plus + 1) + s.mid(plus + 1).toUpper();
    return QKeySequence(s);
}

// The keys that belong to the focused field, read-only or not.
bool isEditingKey(const QKeyEvent* key) {
    for (QKeySequence::StandardKey editing : {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut,
                                              QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll})
        if (key->matches(editing)) return true;
    return false;
}

MenuBar* rootOf(MenuItem* item) {
    while (item && item->parentItem()) item = item->parentItem();
    return qobject_cast<MenuBar*>(item);
}
}  // namespace

MenuItem::MenuItem(QObject* parent) : QObject(parent), action_(new QAction(this)) {
    action_->setEnabled(false);
    connect(action_, &QAction::triggered, this, [this] {
        // A checkable QAction toggles itself first; the model decides.
        applyChecked();
        choose();
    });
}

MenuItem::~MenuItem() { delete menu_; }

void MenuItem::setText(const QString& text) {
    text_ = text;
    if (text == "-") {
        action_->setSeparator(true);
        action_->setText(QString());
    } else {
        action_->setSeparator(false);
        action_->setText(captionFor(text));
    }
    if (menu_) menu_->setTitle(action_->text());
}

void MenuItem::setVisible(bool visible) {
    visible_ = visible;
    action_->setVisible(visible);
    applyEnabled();
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    applyEnabled();
}

void MenuItem::applyEnabled() {
    // Top-level menus are always enabled; the items inside follow the model.
    const bool topLevel = parentItem_ && !parentItem_->parentItem_;
    action_->setEnabled(topLevel || enabled_);
    if (menu_) menu_->setEnabled(topLevel || enabled_);
}

void MenuItem::setHasCheckMark(bool checked) {
    checked_ = checked;
    applyChecked();
}

void MenuItem::applyChecked() {
    action_->setCheckable(checked_);
    action_->setChecked(checked_);
}

void MenuItem::setShortcut(const QString& shortcut) {
    shortcut_ = shortcut;
    action_->setShortcut(sequenceFor(shortcut));
    action_->setShortcutContext(Qt::WindowShortcut);
}

QMenu* MenuItem::menu() {
    if (!menu_) {
        menu_ = new QMenu;
        menu_->setTitle(action_->text());
        menu_->setObjectName(Name);
        for (MenuItem* child : children_) menu_->addAction(child->action_);
        action_->setMenu(menu_);
        applyEnabled();
    }
    return menu_;
}

void MenuItem::append(MenuItem* child) { insert(Count(), child); }

void MenuItem::insert(int index, MenuItem* child) {
    index = std::clamp(index, 0, Count());
    child->setParent(this);
    child->parentItem_ = this;
    QAction* before = index < Count() ? children_.at(index)->action_ : nullptr;
    children_.insert(index, child);
    if (!parentItem_) {
        if (auto* bar = qobject_cast<MenuBar*>(this)) bar->attachTopLevel(child);
    } else {
        menu()->insertAction(before, child->action_);
    }
    child->applyEnabled();
}

void MenuItem::remove(int index) {
    if (index < 0 || index >= Count()) return;
    MenuItem* child = children_.takeAt(index);
    if (menu_) menu_->removeAction(child->action_);
    child->parentItem_ = nullptr;
    child->deleteLater();
}

MenuItem* MenuItem::Child(int index) const { return index >= 0 && index < Count() ? children_.at(index) : nullptr; }

MenuItem* MenuItem::find(const QString& name) const {
    for (MenuItem* child : children_) {
        if (child->Name == name) return child;
        if (MenuItem* found = child->find(name)) return found;
    }
    return nullptr;
}

MenuItem* MenuItem::find(const QString& name, int index) const {
    for (MenuItem* child : children_) {
        if (child->Name == name && child->Index == index) return child;
        if (MenuItem* found = child->find(name, index)) return found;
    }
    return nullptr;
}

MenuItem* MenuItem::PopUp(const QPoint& globalPosition) {
    if (children_.isEmpty()) return nullptr;
    // A context menu is built on a fresh item, which starts disabled.
    setEnabled(true);
    for (MenuItem* child : children_) child->setEnabled(true);
    QAction* chosen = Dialogs::instance().popUp(menu(), globalPosition);
    for (MenuItem* child : children_)
        if (chosen && child->action() == chosen) return child;
    return nullptr;
}

void MenuItem::choose() {
    if (MenuBar* bar = rootOf(this)) bar->dispatch(this);
}

// ---------------------------------------------------------------------------

MenuBar::MenuBar(QObject* parent) : MenuItem(parent) {
    if (qApp) qApp->installEventFilter(this);
}

MenuBar::~MenuBar() {
    if (qApp) qApp->removeEventFilter(this);
}

MenuItem* MenuBar::topLevel(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Child(i)->Name == name) return Child(i);
    return nullptr;
}

void MenuBar::attachTopLevel(MenuItem* item) {
    // A top-level menu starts enabled; only code that disables it changes that.
    item->setEnabled(true);
    QMenu* menu = item->menu();
    connect(menu, &QMenu::aboutToShow, this, [this] { runEnablingPass(); });
}

QMenuBar* MenuBar::createMenuBar(QWidget* parent) {
    auto* bar = new QMenuBar(parent);
    bar->setObjectName("MenuBar");
    for (int i = 0; i < Count(); ++i) bar->addAction(Child(i)->action());
    shownIn_.append(bar);
    return bar;
}

void MenuBar::registerHandler(QObject* owner, const QString& name, Handler handler) {
    if (!handlers_.contains(owner))
        connect(owner, &QObject::destroyed, this, [this, owner] { handlers_.remove(owner); });
    handlers_[owner][name] = std::move(handler);
}

bool MenuBar::hasHandler(QObject* owner, const QString& name) const {
    auto it = handlers_.constFind(owner);
    return it != handlers_.constEnd() && it->contains(name);
}

QWidget* MenuBar::commandWindow() const {
    QWidget* window =
        QApplication::focusWidget() ? QApplication::focusWidget()->window() : QApplication::activeWindow();
    // Windows with no menu handlers of their own (notes, find, history, help)
    // send the bar's commands to the main window, enabled as it enables them.
    if (window && (handlers_.contains(window) || dynamic_cast<MenuBarSelectedHandler*>(window))) return window;
    return defaultWindow_ ? defaultWindow_.data() : window;
}

void MenuBar::takeOpenEdits() {
    if (auto* handler = dynamic_cast<MenuBarSelectedHandler*>(commandWindow())) handler->takeOpenEdits();
}

bool MenuBar::dispatch(MenuItem* item) {
    return HandlerGuard::run([&]() -> bool {
        // Taking an edit runs the window's handlers: the item is used after
        // it only if it still exists.
        const QPointer<MenuItem> chosen = item;
        takeOpenEdits();
        if (!chosen) return false;
        // An item that handles itself is done once it has run.
        if (chosen->handlesItself()) return chosen->Event_MenuItemSelected();
        const QString name = chosen->Name;
        const int index = chosen->Index;
        // A handler may end the window it was chosen in (the notes close when
        // a document opens, the About box when a dialog takes the focus) and
        // the focused field with it (a name edited in place ends then too):
        // what was in reach before is used after it only if it still exists.
        const QPointer<QWidget> focus = QApplication::focusWidget();
        const QPointer<QWidget> window = commandWindow();
        bool handled = false;
        for (const QPointer<QWidget>& owner : {focus, window}) {
            if (!owner || !hasHandler(owner, name)) continue;
            // Its own copy: an owner that goes during the call takes its handlers along.
            const Handler handler = handlers_[owner][name];
            handled = true;
            if (handler(index)) return true;
        }
        if (handled) return false;
        // The standard editing commands act on the focused text widget where
        // the program binds nothing of its own.
        if (auto* plain = qobject_cast<QPlainTextEdit*>(focus)) {
            if (name == "EditCopy") plain->copy();
            if (name == "EditUndo") plain->undo();
            if (name == "EditCut") plain->cut();
        } else if (auto* rich = qobject_cast<QTextEdit*>(focus)) {
            if (name == "EditCopy") rich->copy();
            if (name == "EditUndo") rich->undo();
            if (name == "EditCut") rich->cut();
        } else if (auto* line = qobject_cast<QLineEdit*>(focus)) {
            if (name == "EditCopy") line->copy();
            if (name == "EditUndo") line->undo();
            if (name == "EditCut") line->cut();
        }
        return false;
    });
}

void MenuBar::enableRecursively(MenuItem* item, QWidget* focus, QWidget* window) {
    for (int i = 0; i < item->Count(); ++i) {
        MenuItem* child = item->Child(i);
        if (child->AutoEnabled && item != this)
            child->setEnabled(child->handlesItself() || hasHandler(focus, child->Name) ||
                              hasHandler(window, child->Name));
        enableRecursively(child, focus, window);
    }
}

void MenuBar::runEnablingPass() { enablingPass(true); }

void MenuBar::enablingPass(bool takeEdits) {
    if (inPass_) return;
    inPass_ = true;
    HandlerGuard::run([&] {
        // Before the states are read: a name taken from its editor marks the
        // sections changed, which enables Save.
        if (takeEdits) takeOpenEdits();
        QWidget* focus = QApplication::focusWidget();
        QWidget* window = commandWindow();
        enableRecursively(this, focus, window);
        if (MenuItem* undo = find("EditUndo")) {
            bool can = false;
            if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
                can = plain->document()->isUndoAvailable() && !plain->isReadOnly();
            else if (auto* rich = qobject_cast<QTextEdit*>(focus))
                can = rich->document()->isUndoAvailable() && !rich->isReadOnly();
            else if (auto* line = qobject_cast<QLineEdit*>(focus))
                can = line->isUndoAvailable();
            undo->setEnabled(can);
        }
        if (MenuItem* paste = find("EditPaste"))
            paste->setEnabled(hasHandler(focus, "EditPaste") && !SystemState::clipboardText().isEmpty());
        if (auto* handler = dynamic_cast<MenuBarSelectedHandler*>(window)) handler->Event_MenuBarSelected();
    });
    inPass_ = false;
}

MenuItem* MenuBar::itemForShortcut(int keyCombination) const {
    const QKeySequence pressed(keyCombination);
    std::function<MenuItem*(const MenuItem*)> walk = [&](const MenuItem* item) -> MenuItem* {
        for (int i = 0; i < item->Count(); ++i) {
            MenuItem* child = item->Child(i);
            if (!child->Shortcut().isEmpty() && sequenceFor(child->Shortcut()) == pressed) return child;
            if (MenuItem* found = walk(child)) return found;
        }
        return nullptr;
    };
    return walk(this);
}

bool MenuBar::chooseByShortcut(int keyCombination) {
    MenuItem* item = itemForShortcut(keyCombination);
    if (!item) return false;
    runEnablingPass();
    if (item->Enabled()) item->choose();
    return true;
}

namespace {
const char* const kShortcutsThrough = "menuShortcutsThrough";
}

void MenuBar::letShortcutsThrough(QWidget* modalWindow) { modalWindow->setProperty(kShortcutsThrough, true); }

bool MenuBar::showsBar(const QWidget* window) const {
    for (const QPointer<QMenuBar>& bar : shownIn_)
        if (bar && bar->window() == window) return true;
    return false;
}

bool MenuBar::takesShortcutIn(const QWidget* window, const QKeyEvent* key) const {
    // Where the bar is shown, its actions' own shortcuts serve it.
    if (showsBar(window)) return false;
    if (isEditingKey(key)) return false;
    // A command must not run under a question that a handler is waiting for,
    // nor over an open menu.
    if (QApplication::activePopupWidget()) return false;
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && !modal->property(kShortcutsThrough).toBool()) return false;
    // Without the main window on screen (the terms at first start) there is
    // nothing to command.
    return defaultWindow_ && defaultWindow_->isVisible();
}

bool MenuBar::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return MenuItem::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int combination = key->keyCombination().toCombined();
        if ((key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            itemForShortcut(combination)) {
            // The offer goes from the focused control up to its window; one
            // that reaches another window of the program unclaimed is the
            // bar's, and the key press that follows chooses the item.
            if (widget->isWindow() && takesShortcutIn(widget, key)) {
                claimedKey_ = combination;
                claimedIn_ = widget;
                key->accept();
                return true;
            }
            // Shortcuts must see fresh states: run the pass before one is matched.
            // An editing key may stay with the field being edited.
            enablingPass(!isEditingKey(key));
        }
    } else if (event->type() == QEvent::KeyPress && claimedIn_) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int combination = key->keyCombination().toCombined();
        const bool claimed = combination == claimedKey_ && widget->window() == claimedIn_;
        claimedKey_ = 0;
        claimedIn_ = nullptr;
        if (claimed) {
            key->accept();
            chooseByShortcut(combination);
            return true;
        }
    }
    return MenuItem::eventFilter(watched, event);
}
