#pragma once
#include <QHash>
#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QAction;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QWidget;

// A menu item found by Name (and Index for item arrays). The model owns the
// enabled and checked state; the QAction only shows it.
class MenuItem : public QObject {
    Q_OBJECT
public:
    explicit MenuItem(QObject* parent = nullptr);
    ~MenuItem() override;

    QString Name;
    int Index = 0;
    bool AutoEnabled = false;

    QString Text() const { return text_; }
    void setText(const QString& text);
    bool Visible() const { return visible_; }
    void setVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool HasCheckMark() const { return checked_; }
    void setHasCheckMark(bool checked);
    // "Cmd+O", "Cmd+Shift+B": Command is Ctrl here.
    QString Shortcut() const { return shortcut_; }
    void setShortcut(const QString& shortcut);

    // Children, in menu order.
    void append(MenuItem* child);
    void insert(int index, MenuItem* child);
    void remove(int index);
    int Count() const { return static_cast<int>(children_.size()); }
    MenuItem* Child(int index) const;
    int indexOf(const MenuItem* child) const { return static_cast<int>(children_.indexOf(child)); }
    MenuItem* parentItem() const { return parentItem_; }
    // Depth-first look-up by Name, and by Name and Index for item arrays.
    MenuItem* find(const QString& name) const;
    MenuItem* find(const QString& name, int index) const;

    // Items that handle their own selection (History entries, Quit).
    virtual bool handlesItself() const { return static_cast<bool>(selfAction); }
    virtual bool Event_MenuItemSelected() { return selfAction ? selfAction() : false; }
    std::function<bool()> selfAction;

    // Chooses the item as the user would (through the menu system).
    void choose();
    // Shows the children as a pop-up menu at a screen position and returns
    // the one chosen, or null.
    MenuItem* PopUp(const QPoint& globalPosition);

    QAction* action() const { return action_; }
    QMenu* menu();  // the submenu, made when first needed

private:
    void applyEnabled();
    void applyChecked();

    QString text_;
    QString shortcut_;
    bool visible_ = true;
    bool enabled_ = false;
    bool checked_ = false;
    QAction* action_;
    QPointer<QMenu> menu_;
    MenuItem* parentItem_ = nullptr;
    QList<MenuItem*> children_;
    friend class MenuBar;
};

// The window (or control) side of the menu system.
class MenuBarSelectedHandler {
public:
    virtual ~MenuBarSelectedHandler() = default;
    virtual void Event_MenuBarSelected() = 0;
    // Before a command, and before the enabling pass shows what one would
    // do: an edit still open in a control of the window is taken, as Return
    // takes it, so that the command acts on what is on screen.
    virtual void takeOpenEdits() {}
};

// The menu bar: the root item, the handler registry, the enabling pass and
// the dispatch of commands.
class MenuBar : public MenuItem {
    Q_OBJECT
public:
    using Handler = std::function<bool(int index)>;

    explicit MenuBar(QObject* parent = nullptr);
    ~MenuBar() override;

    // A top-level menu among the bar's direct children.
    MenuItem* topLevel(const QString& name) const;

    // Handlers by item name, on a window or on a control.
    void registerHandler(QObject* owner, const QString& name, Handler handler);
    bool hasHandler(QObject* owner, const QString& name) const;

    // The window used when no window is active (a hidden or offscreen main window).
    void setDefaultWindow(QWidget* window) { defaultWindow_ = window; }

    // A command: the focused control's handler first, then the window's; a
    // handler's true ends it.
    bool dispatch(MenuItem* item);

    // Lets the window take its open edits, sets AutoEnabled items by the
    // handlers within reach, then lets the active window's
    // Event_MenuBarSelected set the rest.
    void runEnablingPass();

    // A QMenuBar showing this model (it does not own the model's actions).
    QMenuBar* createMenuBar(QWidget* parent);

    void attachTopLevel(MenuItem* item);  // called by append on the root
    // The item, at any depth, whose shortcut is this key combination; null if none.
    MenuItem* itemForShortcut(int keyCombination) const;
    // A key of the bar pressed: the enabling pass runs, then the item is
    // chosen when it is enabled. False when no item has this shortcut.
    bool chooseByShortcut(int keyCombination);

    // The bar's shortcuts work in every window of the program, but not while
    // a modal window is up, unless it is one that asks nothing (a sheet that
    // only shows and edits a list) and was marked here.
    static void letShortcutsThrough(QWidget* modalWindow);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* commandWindow() const;
    void takeOpenEdits();
    // The pass before a key that the focused field may keep for its editing
    // leaves its edit open.
    void enablingPass(bool takeEdits);
    void enableRecursively(MenuItem* item, QWidget* focus, QWidget* window);
    bool showsBar(const QWidget* window) const;
    bool takesShortcutIn(const QWidget* window, const QKeyEvent* key) const;

    QHash<QObject*, QHash<QString, Handler>> handlers_;
    QPointer<QWidget> defaultWindow_;
    QList<QPointer<QMenuBar>> shownIn_;
    // A key that reached another window unclaimed, chosen when it is pressed.
    int claimedKey_ = 0;
    QPointer<QWidget> claimedIn_;
    bool inPass_ = false;
};
