#pragma once
#include <QString>
#include <QWidget>

#include "SingleWindow.h"

class QTextBrowser;

// The help window: the page "How to.html" from the bundle's Resources
// folder in a view that fills the window. It floats above the main window
// and opens over it; present() brings it forward without loading the page
// again. When the page is missing it says so and closes during its own
// creation, so instance() then gives null.
class HowToWindow : public SingleWindow<HowToWindow> {
    Q_OBJECT
    friend SingleWindow;

public:
    HowToWindow();

    QTextBrowser* HTMLViewer1() const { return htmlViewer1_; }

    void Event_Opening();

    // Resources/"How to.html" of the bundle.
    static QString pagePath();
    static void setResourcesFolderForTests(const QString& folder);  // "" restores

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    void _CreateControls0();

    QTextBrowser* htmlViewer1_ = nullptr;
};
