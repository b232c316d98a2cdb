#include "DialogLook.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

double luminance(const QColor& colour) {
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

// Text reads at 4.5:1; a picture's strokes need 3:1.
constexpr double kReadable = 4.5;
constexpr double kVisible = 3.0;

QPalette systemPalette() { return QApplication::palette(); }

// Calls its function whenever the widget's colours change: a new application
// palette reaches a child widget as a palette change of its own. What the
// function sets is a change too, and is let pass.
class SystemColoursFollower : public QObject {
public:
    SystemColoursFollower(QWidget* widget, std::function<void()> apply) : QObject(widget), apply_(std::move(apply)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange) && !applying_) {
            applying_ = true;
            apply_();
            applying_ = false;
        }
        return false;
    }

private:
    std::function<void()> apply_;
    bool applying_ = false;
};
}  // namespace

namespace DialogLook {
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor& colour, const QColor& background, double ratio) {
    if (contrastRatio(colour, background) >= ratio) return colour;
    // Below this luminance white contrasts more than black does.
    const bool lighten = luminance(background) < 0.18;
    float h, s, l, a;
    colour.getHslF(&h, &s, &l, &a);
    for (int step = 1; step <= 100; ++step) {
        const float shade = lighten ? l + (1 - l) * step / 100.0f : l * (1 - step / 100.0f);
        const QColor candidate = QColor::fromHslF(h, s, shade, a);
        if (contrastRatio(candidate, background) >= ratio) return candidate;
    }
    return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

QColor textColour(const QColor& fixed) {
    if (!SystemState::isDarkMode()) return fixed;
    const QPalette system = systemPalette();
    const QColor background = system.color(QPalette::Window);
    if (contrastRatio(fixed, background) >= kReadable) return fixed;
    return readableOn(system.color(QPalette::WindowText), background);
}

void followSystemColours(QWidget* widget, const std::function<void()>& apply) {
    apply();
    new SystemColoursFollower(widget, apply);
}

void setTextColour(QWidget* label, const QColor& fixed) {
    followSystemColours(label, [label, fixed] {
        const QColor colour = textColour(fixed);
        if (label->palette().isBrushSet(QPalette::Active, QPalette::WindowText) &&
            label->palette().color(QPalette::WindowText) == colour)
            return;
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, colour);
        label->setPalette(p);
    });
}

void whiteField(QWidget* field) {
    QPalette p = field->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    // The system's hint colour suits the system's own field colour, which in
    // dark mode is dark: on the white it would vanish.
    p.setColor(QPalette::PlaceholderText, QColor(0x73, 0x73, 0x73));
    field->setPalette(p);
}

QPixmap toolbarPicture(const QPixmap& picture) {
    if (picture.isNull() || !SystemState::isDarkMode()) return picture;
    const QPalette system = systemPalette();
    const QColor bar = system.color(QPalette::Window);
    const QColor glow = readableOn(system.color(QPalette::WindowText), bar);

    QImage source = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();
    // Where a pixel hardly shows on the bar, a coloured one is lifted to a
    // lighter shade of itself; a grey or black one (the pictures' ink) keeps
    // its colour and is marked for a halo, as strongly as it is opaque.
    std::vector<int> faint(static_cast<size_t>(w) * h, 0);
    QHash<QRgb, QRgb> lifted;
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(source.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb pixel = line[x];
            if (!qAlpha(pixel) || contrastRatio(QColor::fromRgb(pixel), bar) >= kVisible) continue;
            const int chroma = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) -
                               std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
            if (chroma < 48) {
                faint[static_cast<size_t>(y) * w + x] = qAlpha(pixel);
                continue;
            }
            auto known = lifted.constFind(pixel);
            if (known == lifted.constEnd())
                known = lifted.insert(pixel, readableOn(QColor::fromRgb(pixel), bar, kVisible).rgba());
            line[x] = (*known & 0x00FFFFFF) | (pixel & 0xFF000000);
        }
    }
    // The halo reaches a twentieth of the picture's width, with a soft edge.
    const double radius = std::max(1.0, w / 20.0);
    const int reach = static_cast<int>(std::ceil(radius + 0.5));
    QImage halo(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(halo.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double alpha = 0;
            for (int dy = -reach; dy <= reach; ++dy) {
                const int ny = y + dy;
                if (ny < 0 || ny >= h) continue;
                for (int dx = -reach; dx <= reach; ++dx) {
                    const int nx = x + dx;
                    if (nx < 0 || nx >= w) continue;
                    const int strength = faint[static_cast<size_t>(ny) * w + nx];
                    if (!strength) continue;
                    const double weight = std::clamp(radius + 0.5 - std::hypot(dx, dy), 0.0, 1.0);
                    alpha = std::max(alpha, strength * weight);
                }
            }
            line[x] = qRgba(glow.red(), glow.green(), glow.blue(), static_cast<int>(alpha + 0.5));
        }
    }
    QImage result = halo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&result);
        painter.drawImage(0, 0, source);
    }
    QPixmap shown = QPixmap::fromImage(result);
    shown.setDevicePixelRatio(picture.devicePixelRatio());
    return shown;
}
}  // namespace DialogLook
