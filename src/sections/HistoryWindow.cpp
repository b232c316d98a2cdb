#include "HistoryWindow.h"

#include "Brindlecot.h"
#include "DialogLook.h"
#include "Dialogs.h"
#include "Globaly.h"
#include "HandlerGuard.h"
#include "ListBox.h"
#include "OpenRecentMenuItem.h"
#include "SystemState.h"
#include "subTextArea.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& frame, int size, bool bold,
                  const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->setGeometry(frame);
    label->setFont(DialogLook::timesFont(size, bold));
    return label;
}
}  // namespace

HistoryWindow::HistoryWindow(QWidget* parent) : QDialog(parent) {
    claim(this);
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
}

HistoryWindow::~HistoryWindow() {
    historyBox_->DoublePressed = nullptr;
    release(this);
}

void HistoryWindow::Layout() {
    setObjectName("HistoryWindow");
    setWindowFlags(Qt::Sheet | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::WindowModal);
    setWindowTitle("History");
    setFixedSize(689, 506);
}

void HistoryWindow::_CreateControls0() {
    staticText3_ = makeLabel(this, "StaticText3", "History:", QRect(18, 0, 49, 20), 12, true, QColor(0xCC, 0xCC, 0xCC));
    locationText_ = makeLabel(this, "LocationText", " ", QRect(19, 14, 649, 11), 10, false, QColor(0, 0, 0));
    historyBox_ = new DesktopListBox(QString(), this);
    historyBox_->setObjectName("HistoryBox");
    historyBox_->setHeaderHidden(true);
    historyBox_->setGeometry(18, 27, 651, 440);
    historyBox_->setFont(DialogLook::timesFont(12, true));
    historyBox_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyBox_->setDragEnabled(false);
    historyBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    staticText2_ = makeLabel(this, "StaticText2", "Command +  DoubleClick To Delete", QRect(369, 480, 138, 20), 9,
                             false, QColor(0, 0, 0));
    staticText2_->setEnabled(false);
    staticText2_->hide();
    deleteButton_ = DialogLook::pushButton(this, "DeleteButton", "Delete", QRect(519, 479, 69, 20));
    deleteButton_->setEnabled(false);
    close_ = DialogLook::pushButton(this, "Close", "Close", QRect(600, 480, 69, 20));

    auto* list = historyBox_;
    connect(list, &QTreeWidget::itemSelectionChanged, this,
            [this, list] { HandlerGuard::run([&] { HistoryBox_SelectionChanged(list); }); });
    list->DoublePressed = [this, list] { HandlerGuard::run([&] { HistoryBox_DoublePressed(list); }); };
    connect(deleteButton_, &QPushButton::clicked, this,
            [this] { HandlerGuard::run([this] { DeleteButton_Pressed(deleteButton_); }); });
    connect(close_, &QPushButton::clicked, this, [this] { HandlerGuard::run([this] { Close_Pressed(close_); }); });
}

void HistoryWindow::HistoryBox_SelectionChanged(DesktopListBox* list) {
    // The first click of a Command-double-click shows nothing.
    if (SystemState::commandKeyDown()) return;
    const int row = list->SelectedRowIndex();
    Brindlecot* w = Brindlecot::existing();
    if (row < 0 || !w || row >= w->HistoryLocation.size()) return;
    locationText_->setText(QDir::toNativeSeparators(w->HistoryLocation.at(row)));
    deleteButton_->setEnabled(true);
}

void HistoryWindow::HistoryBox_DoublePressed(DesktopListBox* list) {
    if (SystemState::commandKeyDown()) Remove(list->SelectedRowIndex());
}

void HistoryWindow::DeleteButton_Pressed(QPushButton*) {
    const int row = historyBox_->SelectedRowIndex();
    if (row < 0) return;
    Remove(row);
    deleteButton_->setEnabled(false);
}

void HistoryWindow::Close_Pressed(QPushButton*) {
    closing_ = true;
    close();
}

void HistoryWindow::Remove(int index) {
    Brindlecot* w = Brindlecot::instance();
    const bool inRange = index >= 0 && index < w->HistoryLocation.size();
    if (inRange) {
        // Emptying the reader would lose unsaved changes: ask first.
        const qsizetype before = w->HistoryLocation.size();
        const bool goOn = w->RunSaveProtocol(OpenRecentMenuItem::savePolicy());
        Globaly::Ok = false;
        if (!goOn) return;
        // A text saved on Yes may have entered the history.
        for (qsizetype i = before; i < w->HistoryLocation.size(); ++i)
            historyBox_->AddRow(QFileInfo(w->HistoryLocation.at(i)).fileName());
    }
    w->ChangeLock("lock");
    if (!inRange) {
        Dialogs::instance().message("Out of bounds in History.Remove  " + QString::number(index));
        return;
    }
    w->HistoryLocation.removeAt(index);
    historyBox_->RemoveRowAt(index);
    // No row stays selected behind a disabled Delete button: the next click
    // selects afresh.
    historyBox_->setCurrentItem(nullptr);
    historyBox_->clearSelection();
    w->Parent->remove(index);
    w->TesselListBox()->RemoveAllRows();
    w->TextDisplay()->setText(QString());
    w->setWindowTitle("Brindlecot");
    w->SaveHistory();
    locationText_->setText(QString());
}

void HistoryWindow::paintEvent(QPaintEvent* event) {
    DialogLook::paintBackground(this);
    QDialog::paintEvent(event);
}

void HistoryWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        event->ignore();
        return;
    }
    event->accept();
    release(this);
}
