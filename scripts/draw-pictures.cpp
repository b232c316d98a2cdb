// Draws the toolbar and About-box pictures, and the application's icon (the
// open book at the desktop's sizes) into icons/. Run from the project's top:
//   g++ -std=c++17 -fPIC scripts/draw-pictures.cpp -o /tmp/draw-pictures $(pkg-config --cflags --libs Qt6Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/draw-pictures resources
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <functional>

// Each picture gets a fresh image and painter, so pen, brush and transform settings never carry
// over from one picture to the next.
static void save(const QString& dir, const QString& name, int w, int h, const std::function<void(QPainter&)>& draw) {
    // Premultiplied ARGB filled with transparent keeps every pixel the drawing leaves untouched
    // fully transparent in the written PNG.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    // Painting is ended before the image is written, so the file holds the finished drawing.
    p.end();
    // QImage picks the file format from the name's suffix, so every name here ends in ".png".
    img.save(dir + "/" + name);
}

int main(int argc, char** argv) {
    // The application object has to exist before fonts and text can be drawn.
    QGuiApplication app(argc, argv);
    // The first argument is the output directory; all names below are relative to it.
    const QString dir = argv[1];
    const QColor ink(0x2B, 0x2B, 0x2B), paper(0xF7, 0xF4, 0xEA), accent(0x2F, 0x7D, 0xC1), green(0x3C, 0xA0, 0x55),
        red(0xC9, 0x3A, 0x3A), gold(0xE0, 0xA8, 0x2E);
    QPen outline(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // Drawn on a 64-pixel square, scaled for the icon.
    const auto book = [&](QPainter& p) {
        p.setPen(outline);
        p.setBrush(paper);
        QPainterPath left;
        // The two pages share the spine from (32,16) to (32,52); the right page mirrors the left
        // across x = 32 (6 becomes 58, 12 becomes 52, 24 becomes 40).
        left.moveTo(32, 16);
        left.cubicTo(24, 10, 12, 10, 6, 14);
        left.lineTo(6, 50);
        left.cubicTo(12, 46, 24, 46, 32, 52);
        left.closeSubpath();
        QPainterPath right;
        right.moveTo(32, 16);
        right.cubicTo(40, 10, 52, 10, 58, 14);
        right.lineTo(58, 50);
        right.cubicTo(52, 46, 40, 46, 32, 52);
        right.closeSubpath();
        p.drawPath(left);
        p.drawPath(right);
        p.setPen(QPen(accent, 2));
        // Each pair of text lines slopes 2 units down toward the spine, one line on each page.
        for (int y : {22, 29, 36}) {
            p.drawLine(12, y, 26, y + 2);
            p.drawLine(38, y + 2, 52, y);
        }
    };
    save(dir, "book_open.png", 64, 64, book);
    // The save helper does not create folders, so icons/ must exist before the icon sizes are
    // written.
    QDir(dir).mkpath("icons");
    for (int size : {48, 128, 256})
        save(dir, QString("icons/brindlecot-%1.png").arg(size), size, size, [&](QPainter& p) {
            // The scale maps the 64-unit drawing onto the icon, for example 48 / 64 = 0.75, and it
            // scales the pen too, so the 2.5 outline is 10 pixels wide at 256.
            p.scale(size / 64.0, size / 64.0);
            book(p);
        });
    save(dir, "newPageIcon.png", 64, 64, [&](QPainter& p) {
        p.setPen(outline);
        p.setBrush(paper);
        QPainterPath page;
        page.moveTo(14, 6);
        page.lineTo(40, 6);
        page.lineTo(52, 18);
        page.lineTo(52, 58);
        page.lineTo(14, 58);
        page.closeSubpath();
        p.drawPath(page);
        // These two strokes draw the fold of the corner cut off between (40,6) and (52,18).
        p.drawLine(40, 6, 40, 18);
        p.drawLine(40, 18, 52, 18);
        p.setPen(QPen(green, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(33, 30, 33, 48);
        p.drawLine(24, 39, 42, 39);
    });
    save(dir, "web_button.png", 64, 64, [&](QPainter& p) {
        p.setPen(outline);
        p.setBrush(QColor(0xD6, 0xEA, 0xF8));
        p.drawEllipse(QPointF(32, 32), 25, 25);
        p.setBrush(Qt::NoBrush);
        // The narrower ellipse, 11 wide and 25 tall, is the globe's meridian.
        p.drawEllipse(QPointF(32, 32), 11, 25);
        p.drawLine(7, 32, 57, 32);
        p.drawLine(12, 19, 52, 19);
        p.drawLine(12, 45, 52, 45);
        p.drawLine(32, 7, 32, 57);
    });
    save(dir, "web_whirl.png", 64, 64, [&](QPainter& p) {
        // Twelve strokes at 30-degree steps go once around the centre; the alpha rises from 40 at
        // i = 0 to 238 at i = 11, so the whirl fades around the circle.
        for (int i = 0; i < 12; ++i) {
            QColor c = accent;
            c.setAlpha(40 + i * 18);
            p.setPen(QPen(c, 5, Qt::SolidLine, Qt::RoundCap));
            p.save();
            p.translate(32, 32);
            p.rotate(i * 30);
            p.drawLine(0, -14, 0, -25);
            p.restore();
        }
    });
    // The open shackle is narrower and shifted right, and its right leg stops at y = 20, above the
    // body's top at 28. The closed shackle's legs run down to y = 30 and the body hides their
    // ends.
    auto lock = [&](QPainter& p, bool open) {
        p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        QPainterPath shackle;
        if (open) {
            shackle.moveTo(40, 28);
            shackle.lineTo(40, 16);
            shackle.arcTo(40, 4, 18, 22, 180, -180);
            shackle.lineTo(58, 20);
        } else {
            shackle.moveTo(20, 30);
            shackle.lineTo(20, 20);
            shackle.arcTo(20, 8, 24, 24, 180, -180);
            shackle.lineTo(44, 30);
        }
        // The shackle is drawn before the body so that the body covers its lower legs.
        p.drawPath(shackle);
        p.setPen(outline);
        p.setBrush(open ? green : gold);
        p.drawRoundedRect(QRectF(12, 28, 40, 30), 5, 5);
        // A round hole over a narrow bar forms the keyhole.
        p.setBrush(ink);
        p.drawEllipse(QPointF(32, 41), 4, 4);
        p.drawRect(QRectF(30.5, 42, 3, 9));
    };
    save(dir, "closedlock.png", 64, 64, [&](QPainter& p) { lock(p, false); });
    save(dir, "openLock.png", 64, 64, [&](QPainter& p) { lock(p, true); });
    save(dir, "fontsizeIcon.png", 64, 64, [&](QPainter& p) {
        p.setPen(ink);
        QFont f("DejaVu Serif");
        f.setBold(true);
        // Pixel sizes keep both letters the same size on the 64-pixel image whatever the screen's
        // resolution.
        f.setPixelSize(40);
        p.setFont(f);
        p.drawText(QRectF(2, 8, 38, 50), Qt::AlignCenter, "A");
        f.setPixelSize(24);
        p.setFont(f);
        p.drawText(QRectF(34, 22, 28, 36), Qt::AlignCenter, "A");
        p.setPen(QPen(accent, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(8, 60, 56, 60);
    });
    save(dir, "NOTES_blank.png", 64, 64, [&](QPainter& p) {
        p.setPen(outline);
        p.setBrush(QColor(0xFF, 0xF1, 0x9C));
        p.drawRect(QRectF(10, 10, 44, 48));
        p.setPen(QPen(QColor(0xC8, 0xB4, 0x5A), 2));
        // This loop draws ruled lines at y = 22, 29, 36, 43 and 50.
        for (int y = 22; y <= 50; y += 7) p.drawLine(16, y, 48, y);
        p.setPen(outline);
        p.setBrush(red);
        // Three dots sit on the note's top edge at y = 10.
        for (int x : {18, 32, 46}) p.drawEllipse(QPointF(x, 10), 3.5, 3.5);
    });
    save(dir, "document-save.png", 64, 64, [&](QPainter& p) {
        p.setPen(outline);
        p.setBrush(accent);
        QPainterPath disk;
        disk.moveTo(8, 8);
        disk.lineTo(48, 8);
        disk.lineTo(56, 16);
        disk.lineTo(56, 56);
        disk.lineTo(8, 56);
        disk.closeSubpath();
        p.drawPath(disk);
        p.setBrush(paper);
        p.drawRect(QRectF(16, 8, 28, 18));
        p.drawRect(QRectF(16, 36, 32, 20));
        p.setBrush(ink);
        p.drawRect(QRectF(35, 11, 6, 12));
    });
    // Add and delete draw the same ribbon outline; delete leaves out the vertical stroke, so its
    // plus becomes a minus.
    save(dir, "Add.png", 64, 64, [&](QPainter& p) {
        p.setPen(outline);
        p.setBrush(green);
        QPainterPath mark;
        mark.moveTo(18, 6);
        mark.lineTo(46, 6);
        mark.lineTo(46, 58);
        mark.lineTo(32, 46);
        mark.lineTo(18, 58);
        mark.closeSubpath();
        p.drawPath(mark);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(32, 16, 32, 34);
        p.drawLine(23, 25, 41, 25);
    });
    save(dir, "delete.png", 64, 64, [&](QPainter& p) {
        p.setPen(outline);
        p.setBrush(red);
        QPainterPath mark;
        mark.moveTo(18, 6);
        mark.lineTo(46, 6);
        mark.lineTo(46, 58);
        mark.lineTo(32, 46);
        mark.lineTo(18, 58);
        mark.closeSubpath();
        p.drawPath(mark);
        p.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(23, 25, 41, 25);
    });
    save(dir, "tqm2.png", 400, 300, [&](QPainter& p) {
        QLinearGradient g(0, 0, 0, 300);
        g.setColorAt(0, QColor(0x10, 0x18, 0x28));
        g.setColorAt(1, Qt::black);
        p.fillRect(0, 0, 400, 300, g);
        p.setPen(QPen(QColor(0x2F, 0x7D, 0xC1, 120), 2));
        // Nine lines start at x = 40 to 360 on y = 230 and meet at (200,120).
        for (int i = 0; i < 9; ++i) p.drawLine(40 + i * 40, 230, 200, 120);
        p.setPen(QColor(0xE0, 0xE0, 0xE0));
        QFont f("DejaVu Serif");
        f.setPixelSize(44);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 40, 400, 70), Qt::AlignCenter, "Brindlecot");
    });
    // No event loop runs, because all drawing is done synchronously above.
    return 0;
}
