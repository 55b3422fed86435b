#pragma once

#include <QRasterWindow>

// The first splash, drawn on a plain window that is ready before the display
// layer: the background stretched to the screen height, the app logo in the
// upper part and the maker's logo near the bottom.
class FirstSplash : public QRasterWindow
{
public:
    explicit FirstSplash(double ratio);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double _ratio;
};
