#pragma once
#include <QString>

#include "SingleInstance.h"

class ReaderLink;

// The window size kept per History entry, in the settings folder under the
// entry's name. The main window owns the one instance.
class WindowSize : public SingleInstance<WindowSize> {
public:
    explicit WindowSize(ReaderLink& reader);
    ~WindowSize();

    // Set by the user's resizes; the program's own never count.
    bool SkipResize = true;
    // The History entry whose document is shown.
    QString SelectedHistoryMenuItem;

    void SaveWindow(const QString& name, int width, int height, int fontIndex);
    // Resizes the window to the size kept for `name`, if any.
    void GetWindow(const QString& name);

private:
    ReaderLink& reader_;
};
