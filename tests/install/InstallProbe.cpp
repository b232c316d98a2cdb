// Loaded by Qt into an installed reader (QT_QPA_GENERIC_PLUGINS, with this
// folder's plugins/ on QT_PLUGIN_PATH), so that the test watches the real
// program at work without the program knowing. Once the main window shows,
// it reports, one "probe: " line each on standard output, what the reader
// found in its folders: the window icon and the launcher it names, the
// toolbar's pictures, the help page (Help menu) and a document converted by
// textutil (the first History entry). Every message box that shows is reported and answered. Then it
// ends the process.
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
void report(const QString& line) {
    std::fprintf(stdout, "probe: %s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QWidget* shownWidget(const QString& name) {
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == name && w->isVisible()) return w;
    return nullptr;
}

// Chooses a menu item as a user would: the menu is about to show (the
// program enables its items then), then the item is chosen. That happens
// after this poll returns, so a modal message it brings does not run inside
// the poll.
bool choose(const QString& menuName, const std::function<bool(QAction*)>& which) {
    for (QWidget* w : QApplication::allWidgets()) {
        auto* menu = qobject_cast<QMenu*>(w);
        if (!menu || menu->objectName() != menuName) continue;
        for (QAction* action : menu->actions())
            if (which(action)) {
                QTimer::singleShot(0, action, [menu, action] {
                    emit menu->aboutToShow();
                    action->trigger();
                });
                return true;
            }
    }
    return false;
}

class Probe : public QObject {
public:
    Probe() {
        clock_.start();
        timer_.callOnTimeout(this, &Probe::poll);
        timer_.start(20);
    }

private:
    enum class Step { MainWindow, HelpPage, Document };

    void poll() {
        if (clock_.elapsed() > 100'000) finish(3, "timed out");
        answerMessages();
        switch (step_) {
            case Step::MainWindow:
                return lookAtMainWindow();
            case Step::HelpPage:
                return lookAtHelpPage();
            case Step::Document:
                return lookAtDocument();
        }
    }

    void answerMessages() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible() || answered_.contains(box)) continue;
            answered_.append(box);
            report("message: " + box->text().replace('\n', ' '));
            // Closed after this poll: it runs in the box's own loop.
            QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
            messageSeen_ = true;
        }
    }

    void lookAtMainWindow() {
        QWidget* main = shownWidget("Brindlecot");
        if (!main) return;
        QList<QSize> available = main->windowIcon().availableSizes();
        std::sort(available.begin(), available.end(),
                  [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
        QStringList sizes;
        for (const QSize& size : available) sizes << QString("%1x%2").arg(size.width()).arg(size.height());
        report("window icon: " + (sizes.isEmpty() ? QString("none") : sizes.join(' ')));
        report("launcher: " + QGuiApplication::desktopFileName() + ".desktop");
        QStringList without;
        int buttons = 0;
        for (QToolButton* button : main->findChildren<QToolButton*>()) {
            if (!button->objectName().startsWith("TB")) continue;
            ++buttons;
            if (button->icon().isNull()) without << button->objectName();
        }
        report(QString("toolbar buttons: %1").arg(buttons));
        report("toolbar buttons without a picture: " + (without.isEmpty() ? QString("none") : without.join(' ')));
        if (!choose("HelpMenu", [](QAction* a) { return a->text() == "Brindlecot Help"; }))
            finish(4, "no Help menu item");
        step_ = Step::HelpPage;
        messageSeen_ = false;
    }

    void lookAtHelpPage() {
        QWidget* help = shownWidget("HowToWindow");
        auto* view = help ? help->findChild<QTextBrowser*>("HTMLViewer1") : nullptr;
        if (view && !view->document()->isEmpty()) {
            report("help page: " + view->document()->metaInformation(QTextDocument::DocumentTitle));
            help->close();
        } else if (messageSeen_ && !help) {
            report("help page: none");
        } else {
            return;
        }
        if (!choose("HistoryMenu", [](QAction* a) { return !a->isSeparator() && !a->menu(); }))
            finish(4, "no History entry");
        step_ = Step::Document;
        messageSeen_ = false;
    }

    void lookAtDocument() {
        auto* text = qobject_cast<QPlainTextEdit*>(shownWidget("TextDisplay"));
        if (text && !text->document()->isEmpty()) {
            report("document: " + text->document()->firstBlock().text());
            finish(0, "done");
        } else if (messageSeen_ && !QApplication::activeModalWidget()) {
            report("document: none");
            finish(0, "done");
        }
    }

    [[noreturn]] void finish(int status, const QString& how) {
        report(how);
        // Ends here, whatever loop is running: nothing of the program's
        // shut-down is under test.
        ::_exit(status);
    }

    QTimer timer_;
    QElapsedTimer clock_;
    Step step_ = Step::MainWindow;
    QList<QPointer<QMessageBox>> answered_;
    bool messageSeen_ = false;
};
}  // namespace

class InstallProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "InstallProbe.json")
public:
    QObject* create(const QString& key, const QString&) override {
        return key.compare("brindlecotprobe", Qt::CaseInsensitive) == 0 ? new Probe : nullptr;
    }
};

#include "InstallProbe.moc"
