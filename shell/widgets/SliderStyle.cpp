/*
 * Draws sliders from pictures on top of the Fusion style and passes other complex controls through
 * to it. For a slider, drawComplexControl paints the tick marks, then the groove, then the handle,
 * so that later parts cover earlier ones. The sizes returned by pixelMetric feed both the handle's
 * rectangle and the tick positions, which keeps them in line. nKind selects the handle picture and
 * whether the tick at zero is red.
 */
#include "SliderStyle.h"

#include "qResources.h"

#include <QPainter>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOptionSlider>

namespace {
const char *const kGroove = ":/mult/res/mult/slider_groove.png";
const char *const kHandle = ":/mult/res/mult/slider_handler.png";
const char *const kCentre = ":/mult/res/mult/slider_center.png";
const char *const kCali = ":/mult/res/mult/slider_cali.png";

} // namespace

// QProxyStyle takes ownership of the Fusion style created here.
SliderStyle::SliderStyle(int kind)
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), nKind(kind)
{
}

int SliderStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                             const QWidget *widget) const
{
    switch (metric) {
    case PM_SliderLength:
        return kHandleLength;
    case PM_SliderThickness:
    case PM_SliderControlThickness:
        return kHandleThickness;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void SliderStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                     QPainter *painter, const QWidget *widget) const
{
    if (control != CC_Slider) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (!slider)
        return;

    if (slider->subControls & SC_SliderTickmarks)
        drawTickMarks(slider, painter, widget);

    if (slider->subControls & SC_SliderGroove) {
        // The groove picture spans the slider's width: its rounded ends are
        // drawn as they are, the straight middle stretched between them.
        const QPixmap groove = cachedPixmap(QString::fromLatin1(kGroove));
        // At most half the picture, so the two ends cannot overlap in a narrow one. With a picture
        // 100 wide and a slider 200 wide, the ends take 8 pixels each and the 84 columns between
        // them are stretched to 184.
        const int cap = qMin(8, groove.width() / 2);
        const int width = slider->rect.width();
        const int h = groove.height();
        painter->drawPixmap(QRect(0, 4, cap, h), groove, QRect(0, 0, cap, h));
        painter->drawPixmap(QRect(cap, 4, qMax(0, width - 2 * cap), h), groove,
                            QRect(cap, 0, groove.width() - 2 * cap, h));
        painter->drawPixmap(QRect(qMax(cap, width - cap), 4, cap, h), groove,
                            QRect(groove.width() - cap, 0, cap, h));
    }

    if (slider->subControls & SC_SliderHandle) {
        const QRect h = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
        // The picture is inset in the handle's rectangle by 6 pixels left, 7 right, 2 above and 3
        // below: 30 x 20 leaves 17 x 15.
        const QRect target(h.left() + 6, h.top() + 2, h.width() - 13, h.height() - 5);
        const char *image = kHandle;
        if (nKind == Centred && slider->sliderValue >= -kCentreRange
            && slider->sliderValue <= kCentreRange)
            image = kCentre;
        else if (nKind == Calibration)
            image = kCali;
        painter->drawPixmap(target, cachedPixmap(QString::fromLatin1(image)));
    }
}

void SliderStyle::drawTickMarks(const QStyleOptionSlider *slider, QPainter *painter,
                                const QWidget *widget) const
{
    const int tickOffset = proxy()->pixelMetric(PM_SliderTickmarkOffset, slider, widget);
    const int thickness = proxy()->pixelMetric(PM_SliderControlThickness, slider, widget);
    const int length = proxy()->pixelMetric(PM_SliderLength, slider, widget);
    const int available = proxy()->pixelMetric(PM_SliderSpaceAvailable, slider, widget);
    const int minimum = slider->minimum;
    const int maximum = slider->maximum;

    int interval = slider->tickInterval;
    // Without a set interval the single step is used, unless its ticks would be less than 3 pixels
    // apart. For 0 to 1000 over 200 pixels, a step of 1 maps to 0 pixels, so the page step is
    // taken.
    if (interval <= 0) {
        interval = slider->singleStep;
        if (sliderPositionFromValue(minimum, maximum, interval, available)
                - sliderPositionFromValue(minimum, maximum, 0, available)
            < 3)
            interval = slider->pageStep;
    }
    // A zero interval would keep the loop below from advancing.
    if (interval == 0)
        interval = 1;
    if (interval < 0)
        return;

    // Half the handle's length, so a tick lines up with the middle of the handle at that value.
    const int fudge = length / 2;
    painter->save();
    painter->translate(slider->rect.x(), slider->rect.y());

    const bool both = (slider->tickPosition & QSlider::TicksAbove)
        && (slider->tickPosition & QSlider::TicksBelow);
    const int a = tickOffset - 1 - (both ? 1 : 0);
    const int b = thickness + tickOffset + (both ? 1 : 0);

    QPen redPen(Qt::red, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    QPen blackPen(Qt::black, 0);
    blackPen.setCosmetic(true);

    auto drawTick = [&](int value, int clipped) {
        const int tickLength = (clipped == minimum || clipped >= maximum) ? 4 : 3;
        const int pos = sliderPositionFromValue(minimum, maximum, clipped, available, false) + fudge;
        // Red appears only if a tick falls exactly on zero: -100 to 100 in steps of 50 has one, in
        // steps of 30 it goes from -10 to 20 and has none.
        painter->setPen(nKind == Centred && value == 0 ? redPen : blackPen);
        if (slider->orientation == Qt::Horizontal) {
            if (slider->tickPosition & QSlider::TicksAbove)
                painter->drawLine(pos, a, pos, a - tickLength);
            else if (slider->tickPosition & QSlider::TicksBelow)
                painter->drawLine(pos, b, pos, b + tickLength);
        } else {
            if (slider->tickPosition & QSlider::TicksLeft)
                painter->drawLine(a, pos, a - tickLength, pos);
            else if (slider->tickPosition & QSlider::TicksRight)
                painter->drawLine(b, pos, b + tickLength, pos);
        }
    };

    // 64-bit so that a range near INT_MAX cannot wrap around.
    qint64 v = minimum;
    int lastDrawn = minimum - 1;
    bool drewAny = false;
    // Runs one past the maximum, and such a tick is clipped back: 0 to 99 in steps of 2 reaches
    // 100 and draws at 99. With an interval of 1 that would draw the maximum twice, hence the
    // break. For 0 to 10 in steps of 4 the loop stops after 8, and the tick at 10 is added
    // afterwards.
    while (v <= qint64(maximum) + 1) {
        if (v == qint64(maximum) + 1 && interval == 1)
            break;
        const int clipped = int(qMin<qint64>(v, maximum));
        drawTick(int(v), clipped);
        lastDrawn = clipped;
        drewAny = true;
        v += interval;
    }
    // The scale always ends with a tick at the maximum, also when the range
    // is not a whole number of intervals.
    if (drewAny && lastDrawn < maximum)
        drawTick(maximum, maximum);

    painter->restore();
}
