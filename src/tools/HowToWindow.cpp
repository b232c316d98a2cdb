#include "HowToWindow.h"

#include "DialogLook.h"
#include "Dialogs.h"
#include "Folders.h"
#include "HandlerGuard.h"
#include "ReaderLink.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QTextBrowser>
#include <QUrl>

namespace {
QString& resourcesOverride() {
    static QString folder;
    return folder;
}

// A floating window stays above the main window.
QWidget* floatsAbove() {
    ReaderLink* reader = ReaderLink::get();
    return reader ? reader->readerWindow() : nullptr;
}
}  // namespace

HowToWindow::HowToWindow() : QWidget(floatsAbove()) {
    claim(this);
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    _CreateControls0();
    HandlerGuard::run([this] { Event_Opening(); });
}

HowToWindow::~HowToWindow() { release(this); }

QString HowToWindow::pagePath() {
    const QString folder = resourcesOverride().isEmpty() ? Folders::bundleResources() : resourcesOverride();
    return folder + "/How to.html";
}

void HowToWindow::setResourcesFolderForTests(const QString& folder) { resourcesOverride() = folder; }

void HowToWindow::Layout() {
    setObjectName("HowToWindow");
    // No menu bar of its own: the view's own Ctrl+C and Ctrl+A reach it.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowTitle("Help");
    setFixedSize(667, 569);
}

void HowToWindow::_CreateControls0() {
    htmlViewer1_ = new QTextBrowser(this);
    htmlViewer1_->setObjectName("HTMLViewer1");
    htmlViewer1_->setGeometry(0, 0, 575, 518);
}

void HowToWindow::Event_Opening() {
    htmlViewer1_->resize(width(), height());
    const QString page = pagePath();
    if (!QFileInfo(page).isFile()) {
        Dialogs::instance().message("Unable to find How to help file");
        close();
        return;
    }
    htmlViewer1_->setSource(QUrl::fromLocalFile(page));
}

void HowToWindow::present() {
    show();
    raise();
    activateWindow();
}

void HowToWindow::paintEvent(QPaintEvent* event) {
    DialogLook::paintBackground(this);
    QWidget::paintEvent(event);
}

void HowToWindow::closeEvent(QCloseEvent* event) {
    // Released at once, so that a window that closed itself while it was
    // being made is never shown.
    event->accept();
    release(this);
}
