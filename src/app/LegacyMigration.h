#pragma once
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

// Sections files and a history file kept in the old layout: the folder
// "Sections" and the file "History" in a base folder beside the program.
// They are moved into the places the program reads, once. Nothing here
// overwrites an item or stops the start: an item that cannot be renamed or
// moved stays where it is, is named once in a message, and is tried again
// at every start.
class LegacyMigration {
public:
    explicit LegacyMigration(QString base = defaultBase());

    // Renames the legacy sections files to <name up to the first dot>.brc and
    // writes the marker Preferences/".Update_brc" once every rename is made.
    void UpdateBRC();
    // Moves the visible legacy sections files into Documents/Brindlecot/Sections.
    void MoveFiles();
    // Moves the legacy history file into Application Support/Brindlecot.
    void MoveHistory();
    // After the three steps: one message naming each item that stayed
    // behind and why, leaving out those named at an earlier start.
    void reportLeftBehind();

    // An item that stayed where it was: its path and why, as the message says it.
    struct LeftBehind {
        QString path;
        QString reason;
    };
    const QList<LeftBehind>& leftBehind() const { return leftBehind_; }

    // The bundle's Contents folder (the folder that holds bin/), unless a
    // test has set another.
    static QString defaultBase();
    static void setDefaultBaseForTests(const QString& base);  // "" restores
    static QString markerPath();
    // Preferences/".Brindlecot left behind": the items already named, so that
    // the message names each of them once.
    static QString reportedPath();

private:
    void leave(const QString& path, const QString& reason);

    QString base_;
    QList<LeftBehind> leftBehind_;
    // Names the renaming pass could not rename in this run; moving them
    // under their old names would only hide them where nothing reads them.
    QSet<QByteArray> unrenamed_;
};
