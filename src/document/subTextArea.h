#pragma once
#include <QPlainTextEdit>
#include <functional>

class MenuItem;

// The reader's text view. Its events go to the main window's handlers,
// which are hooked in one place when the window makes its controls.
class subTextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit subTextArea(QWidget* parent = nullptr);

    std::function<bool(const QString& key)> KeyDown;
    std::function<bool(int x, int y)> MouseDown;
    std::function<void()> FocusLost;
    std::function<bool(MenuItem* base, int x, int y)> ConstructContextualMenu;
    std::function<bool(MenuItem* item)> ContextualMenuItemSelected;

    // The Edit menu's Paste while this view has the focus.
    virtual bool _EditPaste_Action();

    // Plain-text helpers in the program's terms: positions in UTF-16 units,
    // lines are logical lines counted from 0. Text() copies the whole text:
    // for saving it; the rest read the document in place.
    QString Text() const;
    void setText(const QString& text);
    bool hasText() const;
    QString SelText() const;
    bool selectionIsBlank() const;
    int SelStart() const;
    void setSelStart(int position);
    int SelLength() const;
    void setSelLength(int length);
    int LineNumber(int position) const;
    int CharPosAtLineNum(int line) const;
    int CharPosAtXY(int x, int y) const;
    int ScrollPosition() const;
    void setScrollPosition(int line);
    void setReadOnlyKeepingKeyboard(bool readOnly);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void showSelection(bool visible);
};
