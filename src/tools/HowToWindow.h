#pragma once
#include <QString>
#include <QWidget>

#include "SingleInstance.h"

class QTextBrowser;

// The help window: the page "How to.html" from the bundle's Resources
// folder in a view that fills the window. When the page is missing it says
// so and closes during its own creation, so instance() then gives null.
class HowToWindow : public QWidget, public SingleInstance<HowToWindow> {
    Q_OBJECT
public:
    HowToWindow();
    ~HowToWindow() override;

    QTextBrowser* HTMLViewer1() const { return htmlViewer1_; }

    void Event_Opening();

    // Shows the window in front, as the active window; the page is not loaded again.
    void present();

    // Resources/"How to.html" of the bundle.
    static QString pagePath();
    static void setResourcesFolderForTests(const QString& folder);  // "" restores

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Layout();
    void _CreateControls0();

    QTextBrowser* htmlViewer1_ = nullptr;
};
