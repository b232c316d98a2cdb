#pragma once
#include <QString>

// Sections files and a history file kept in the old layout: the folder
// "Sections" and the file "History" in a base folder beside the program.
// They are moved into the places the program reads, once. Nothing here
// overwrites an item or stops the start: an item that cannot be renamed or
// moved stays where it is.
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

    // The bundle's Contents folder (the folder that holds bin/), unless a
    // test has set another.
    static QString defaultBase();
    static void setDefaultBaseForTests(const QString& base);  // "" restores
    static QString markerPath();

private:
    QString base_;
};
