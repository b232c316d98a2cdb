#include "HowToWindow.h"

#include "BinaryFile.h"
#include "DialogLook.h"
#include "Dialogs.h"
#include "Errors.h"
#include "Folders.h"
#include "ReaderLink.h"
#include "SystemState.h"

#include <QApplication>
#include <QMainWindow>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>

namespace {
// Our page is under 10 KB; a page or picture of megabytes is not ours and
// would only keep the view laying it out.
constexpr qint64 kLargestHelpFile = 1024 * 1024;

// The view asks for the page and for whatever it refers to; local files
// come through the data-file reader, never straight from the disk, so a
// pipe or a huge file in their place cannot hang the window.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // Shows `html`, read already, as the page at `url`: links and anchors
    // resolve against that address.
    void showPage(const QUrl& url, const QByteArray& html) {
        pending_ = {url, html};
        setSource(url, QTextDocument::HtmlResource);
        pending_ = {};
    }
    QVariant loadResource(int type, const QUrl& name) override {
        if (!pending_.first.isEmpty() && name == pending_.first) return pending_.second;
        if (!name.isLocalFile()) return QTextBrowser::loadResource(type, name);
        try {
            return BinaryFile::readDataFile(name.toLocalFile(), kLargestHelpFile);
        } catch (const IOError&) {
            return {};
        }
    }

private:
    std::pair<QUrl, QByteArray> pending_;
};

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

HowToWindow::HowToWindow() : SingleWindow(floatsAbove()) {
    openWindow(WhenClosed::Deleted, &HowToWindow::Event_Opening);
}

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
    // Left to the window manager, it may open partly off the screen.
    placeWindow(this, parentWidget());
}

void HowToWindow::_CreateControls0() {
    htmlViewer1_ = new HelpBrowser(this);
    htmlViewer1_->setObjectName("HTMLViewer1");
    htmlViewer1_->setGeometry(0, 0, 575, 518);
    // The page's text takes the system's colours, but its links keep a blue
    // meant for light pages: in dark mode they get a shade that reads.
    DialogLook::followSystemColours(htmlViewer1_, [this] {
        // The application's colours: the view may not have taken them on yet.
        const QPalette p = QApplication::palette();
        QColor link = p.color(QPalette::Link);
        if (SystemState::isDarkMode()) link = DialogLook::readableOn(link, p.color(QPalette::Base));
        // For the page when it loads, and for a page already shown.
        QTextDocument* page = htmlViewer1_->document();
        page->setDefaultStyleSheet(QString("a { color: %1; }").arg(link.name()));
        QList<QTextFragment> links;
        for (QTextBlock block = page->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor()) links << it.fragment();
        QTextCharFormat colour;
        colour.setForeground(link);
        for (const QTextFragment& piece : links) {
            QTextCursor cursor(page);
            cursor.setPosition(piece.position());
            cursor.setPosition(piece.position() + piece.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(colour);
        }
    });
}

void HowToWindow::Event_Opening() {
    htmlViewer1_->resize(width(), height());
    const QString page = pagePath();
    QByteArray html;
    try {
        html = BinaryFile::readDataFile(page, kLargestHelpFile);
    } catch (const IOError&) {
        // Missing, not a file, unreadable or far too large: no page to show.
        Dialogs::instance().message("Unable to find How to help file");
        close();
        return;
    }
    static_cast<HelpBrowser*>(htmlViewer1_)->showPage(QUrl::fromLocalFile(page), html);
}

void HowToWindow::paintEvent(QPaintEvent* event) {
    DialogLook::paintBackground(this);
    QWidget::paintEvent(event);
}
