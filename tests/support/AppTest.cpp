/*
 * Shared fixture for the application tests. SetUp points HOME and the XDG folders at a new
 * temporary directory, creates the usual folders, resets the app's global state and installs the
 * fixture's dialogs through Dialogs::install. TearDown deletes leftover windows, settles events,
 * undoes the resets and checks that no dialog came unexpectedly and no prepared answer was left
 * unused, then removes the temporary home. The file helpers, the odd-file makers, settle and
 * useDictionary all work inside that home.
 */
#include "AppTest.h"
#include "SpellChecker.h"

#include "App.h"
#include "FileTypes.h"
#include "FirstRun.h"
#include "Globaly.h"
#include "LegacyMigration.h"
#include "Menu.h"
#include "Pictures.h"
#include "SystemState.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <sys/stat.h>

void AppTest::SetUp() {
    home_ = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(home_->isValid());
    const QByteArray h = home_->path().toUtf8();
    // These variables are set before anything reads a home path, so every file the code under test
    // touches lands in the temporary directory.
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
    for (const char* dir : {"Documents", ".config", ".local/share", "Music"}) QDir(home()).mkpath(dir);
    // A later run by default: the terms were agreed to (a first-run test
    // removes the marker), and legacy data is looked for in this HOME only.
    FirstRun::writeMarker();
    LegacyMigration::setDefaultBaseForTests(legacyBase());
    Globaly::reset();
    FileTypes::_Initialize();
    Menu::resetForTests();
    App::instance().setMenuBar(Menu::instance());
    Pictures::clearCacheForTests();
    SystemState::resetForcedKeys();
    SystemState::forceDarkMode(false);
    SystemState::resetQuitRequest();
    Dialogs::install(&dialogs);
}

void AppTest::TearDown() {
    // Windows only: the menus belong to the menu model.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!qobject_cast<QMenu*>(w)) windows << w;
    for (const QPointer<QWidget>& w : windows) delete w.data();
    TestSupport::settle();
    Dialogs::install(nullptr);
    Menu::resetForTests();
    SystemState::forceDarkMode(std::nullopt);
    SystemState::setInstalledFontsForTests(std::nullopt);
    SpellChecker::setDictionaryForTests(std::nullopt);
    SystemState::resetForcedKeys();
    SystemState::resetQuitRequest();
    LegacyMigration::setDefaultBaseForTests(QString());
    EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join("; ").toStdString();
    // A window or a menu answered in advance that never came is a fault too.
    EXPECT_TRUE(dialogs.modalAnswers.empty()) << dialogs.modalAnswers.size() << " modal answers left";
    EXPECT_TRUE(dialogs.popUpAnswers.empty()) << dialogs.popUpAnswers.size() << " context menu answers left";
    // The temporary home is removed last, after the windows and the reset state.
    home_.reset();
}

QString AppTest::writeFile(const QString& relativePath, const QByteArray& bytes) {
    const QString path = home() + "/" + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QByteArray AppTest::readFile(const QString& path) const {
    QFile f(path);
    // A missing or unreadable file reads as empty, just like an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

QString AppTest::scriptFile(const QString& relativePath, const QByteArray& body) {
    const QString path = writeFile(relativePath, "#!/bin/sh\n" + body + "\n");
    // Owner read, write and execute only, so the script can be run through its shebang line.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

namespace TestSupport {
// Each entry pairs a name with a maker that puts that kind of non-regular file at a path;
// largeBytes sets the size of the large one, which resize creates without writing data.
QList<OddFile> oddFiles(qint64 largeBytes) {
    return {
        {"a pipe", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"far too large",
         [largeBytes](const QString& p) {
             QFile f(p);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             ASSERT_TRUE(f.resize(largeBytes));
         }},
    };
}

void settle() {
    // Three rounds, because handling one event or deletion can post more deferred deletes.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}
}  // namespace TestSupport

void AppTest::useDictionary(const QByteArray& wordCharacters, const QStringList& words) {
    // Hunspell-style files: the .aff sets UTF-8 and extra word characters, and the .dic starts
    // with the word count followed by one word per line.
    writeFile("dict/en_US.aff", "SET UTF-8\nWORDCHARS " + wordCharacters + "\n");
    writeFile("dict/en_US.dic", QByteArray::number(words.size()) + "\n" + words.join('\n').toUtf8() + "\n");
    SpellChecker::setDictionaryForTests(home() + "/dict", QStringLiteral("en_US"));
}
