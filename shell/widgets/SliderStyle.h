#pragma once

#include <QProxyStyle>

class QStyleOptionSlider;

// Draws sliders from the artwork: groove, handle, and for the stick kind a
// red mark at 0 and a centre handle near 0. Everything but sliders keeps the
// Fusion look. One style object per kind; pages give it to their sliders with
// QWidget::setStyle.
class SliderStyle : public QProxyStyle {
    Q_OBJECT
public:
    enum Kind {
        Plain = 0,       // ordinary handle
        Centred = 1,     // red tick at 0, centre handle while |value| <= 19
        Calibration = 2, // calibration handle
    };

    explicit SliderStyle(int kind);

    // Size of the handle's box; the image fills it less a margin of 6/7 px
    // horizontally and 2/3 px vertically, which is what the artwork is cut for.
    static constexpr int kHandleLength = 33;
    static constexpr int kHandleThickness = 27;
    static constexpr int kCentreRange = 19;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;

private:
    void drawTickMarks(const QStyleOptionSlider *slider, QPainter *painter,
                       const QWidget *widget) const;

    const int nKind;
};
