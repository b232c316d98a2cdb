// The file dialogs draw a folder without reading any file in it: a file whose
// read blocks (a device, a stalled network mount) must not stall them.
#include "AppTest.h"
#include "Dialogs.h"
#include "FileKindIconProvider.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tells whether anything opened the files it watches. A write lease on a
// file makes the kernel signal its holder at the first open, before that
// open goes on; the holder gives the lease up at once, so the opener waits
// for nothing (and were the signal lost, the kernel breaks the lease itself
// after /proc/sys/fs/lease-break-time).
class OpenAlarm {
public:
    explicit OpenAlarm(const QStringList& paths) {
        opened = 0;
        struct sigaction action{};
        action.sa_sigaction = onOpen;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigaction(SIGIO, &action, &previous_);
        for (const QString& path : paths) {
            const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            leases.push_back(fd);
            // SIGIO with the file's descriptor in its information.
            if (fcntl(fd, F_SETSIG, SIGIO) != 0 || fcntl(fd, F_SETOWN, getpid()) != 0 ||
                fcntl(fd, F_SETLEASE, F_WRLCK) != 0)
                failed_ = path + ": " + QString::fromLocal8Bit(strerror(errno));
        }
    }
    ~OpenAlarm() {
        for (int fd : leases) {
            fcntl(fd, F_SETLEASE, F_UNLCK);
            ::close(fd);
        }
        leases.clear();
        sigaction(SIGIO, &previous_, nullptr);
    }
    OpenAlarm(const OpenAlarm&) = delete;
    OpenAlarm& operator=(const OpenAlarm&) = delete;

    // Why a file could not be watched ("" when all are).
    QString failure() const { return failed_; }
    int opens() const { return opened; }

private:
    static void onOpen(int, siginfo_t* info, void*) {
        ++opened;
        fcntl(info->si_fd, F_SETLEASE, F_UNLCK);
    }
    static inline std::atomic<int> opened{0};
    static inline std::vector<int> leases;
    struct sigaction previous_{};
    QString failed_;
};

class FileKindIconProviderTest : public AppTest {
protected:
    // A folder as the dialogs meet it: files whose bytes say something else
    // than their names, one without an extension, a pipe, links, a folder.
    QString makeFolder() {
        const QString folder = home() + "/shown";
        writeFile("shown/stalled", "%PDF-1.4\n");  // no extension: Qt would read it to guess
        writeFile("shown/letter.txt", "{\\rtf1 a letter}");
        writeFile("shown/picture", "\x89PNG\r\n\x1a\n");
        EXPECT_TRUE(QDir().mkpath(folder + "/sub"));
        EXPECT_EQ(::mkfifo(QFile::encodeName(folder + "/pipe").constData(), 0600), 0);
        EXPECT_TRUE(QFile::link(folder + "/letter.txt", folder + "/to letter.txt"));
        EXPECT_TRUE(QFile::link(folder + "/sub", folder + "/to sub"));
        EXPECT_TRUE(QFile::link(folder + "/gone", folder + "/to nothing"));
        return folder;
    }
    QStringList regularFiles(const QString& folder) const {
        return {folder + "/stalled", folder + "/letter.txt", folder + "/picture"};
    }
};

QImage picture(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

TEST_F(FileKindIconProviderTest, IconsAndTypesComeFromNamesAndKindsOnly) {
    const QString folder = makeFolder();
    OpenAlarm alarm(regularFiles(folder));
    if (!alarm.failure().isEmpty()) GTEST_SKIP() << "no file leases here: " << alarm.failure().toStdString();

    FileKindIconProvider provider;
    const QString plainText = QMimeDatabase().mimeTypeForName("text/plain").comment();
    const QString unknown = QMimeDatabase().mimeTypeForName("application/octet-stream").comment();
    struct Case {
        const char* name;
        QString path;
        QStyle::StandardPixmap icon;
        QString type;
    };
    const Case cases[] = {
        {"a folder", folder + "/sub", QStyle::SP_DirIcon, "Folder"},
        {"a file by its extension, whatever its bytes", folder + "/letter.txt", QStyle::SP_FileIcon, plainText},
        {"a file without extension", folder + "/stalled", QStyle::SP_FileIcon, unknown},
        {"bytes of a picture, no extension", folder + "/picture", QStyle::SP_FileIcon, unknown},
        {"a pipe", folder + "/pipe", QStyle::SP_FileIcon, "Unknown"},
        {"a link to a file", folder + "/to letter.txt", QStyle::SP_FileLinkIcon, plainText},
        {"a link to a folder", folder + "/to sub", QStyle::SP_DirLinkIcon, "Folder"},
        {"a link to nothing", folder + "/to nothing", QStyle::SP_FileLinkIcon, "Shortcut"},
        {"the root", "/", QStyle::SP_DriveHDIcon, "Drive"},
    };
    for (const Case& c : cases) {
        const QFileInfo info(c.path);
        EXPECT_EQ(provider.type(info).toStdString(), c.type.toStdString()) << c.name;
        EXPECT_EQ(picture(provider.icon(info)), picture(QApplication::style()->standardIcon(c.icon))) << c.name;
    }
    EXPECT_EQ(picture(provider.icon(QAbstractFileIconProvider::Folder)),
              picture(QApplication::style()->standardIcon(QStyle::SP_DirIcon)));
    EXPECT_EQ(alarm.opens(), 0);
}

TEST_F(FileKindIconProviderTest, TheOpenAndSaveDialogsReadNoFileOfTheFolderTheyShow) {
    const QString folder = makeFolder();
    OpenAlarm alarm(regularFiles(folder));
    if (!alarm.failure().isEmpty()) GTEST_SKIP() << "no file leases here: " << alarm.failure().toStdString();

    QtDialogs real;
    struct Case {
        const char* name;
        std::function<QString()> show;
    };
    const Case cases[] = {
        {"open", [&] { return real.openFile({"All files (*)"}, folder); }},
        // Suggesting a name that exists looks that file up at once.
        {"save", [&] { return real.saveFile("Save text as...", folder, "stalled", {}, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool used = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* model = dialog->findChild<QFileSystemModel*>();
            auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_TRUE(model && nameBox);
            // Listed, with the Type column drawn.
            dialog->setViewMode(QFileDialog::Detail);
            ASSERT_TRUE(QTest::qWaitFor([&] { return model->index(folder + "/stalled").isValid(); }, 10000));
            for (const QString& path : regularFiles(folder)) {
                const QModelIndex typeCell = model->index(path).siblingAtColumn(2);
                EXPECT_FALSE(model->data(typeCell).toString().isEmpty()) << path.toStdString();
                EXPECT_FALSE(model->data(typeCell.siblingAtColumn(0), Qt::DecorationRole).isNull());
            }
            // The completer offers the files as a name is typed, then takes a whole path.
            for (auto* view : dialog->findChildren<QAbstractItemView*>()) view->clearSelection();
            nameBox->clear();
            QTest::keyClicks(nameBox, "st");
            EXPECT_TRUE(QTest::qWaitFor([&] { return nameBox->completer()->completionCount() > 0; }, 10000))
                << nameBox->text().toStdString();
            nameBox->clear();
            QTest::keyClicks(nameBox, folder + "/pic");
            EXPECT_TRUE(QTest::qWaitFor([&] { return nameBox->completer()->completionCount() > 0; }, 10000))
                << nameBox->text().toStdString();
            dialog->selectFile(folder + "/picture");
            used = true;
            dialog->reject();
        });
        EXPECT_EQ(c.show(), QString());
        EXPECT_TRUE(used);
    }
    EXPECT_EQ(alarm.opens(), 0);
}

}  // namespace
