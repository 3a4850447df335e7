#include <vnImaging/conversions.h>
#include <vnImaging/display.h>

#include "planes.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace vn {

QImage imageToQImage(const Image<unsigned char>& image) {
    if (image.size == 0)
        return {};
    const bool colour = image.channels == 3;
    QImage picture(image.width, image.height,
                   colour ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    // A picture too large for Qt is null, and has no rows.
    for (int y = 0; y < picture.height(); ++y)
        interleaveRow(image, y, colour ? 3 : 1, picture.scanLine(y));
    return picture;
}

QImage imageToQImage(const Image<unsigned short>& image) {
    return imageToQImage(convertTo8Bit(image));
}

void imshow(const Image<unsigned char>& image) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Exception(
            "QApplication instance must already be running to use the imshow function.");
    const QImage picture = imageToQImage(image);

    QDialog dialog; // owns the label and the layout
    dialog.setMinimumSize(500, 500);
    auto* label = new QLabel(&dialog);
    label->setBackgroundRole(QPalette::Base);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    label->setScaledContents(true);
    label->setPixmap(QPixmap::fromImage(picture));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(label);
    dialog.resize(picture.size());
    dialog.exec();
}

void imshow(const Image<unsigned short>& image) {
    imshow(convertTo8Bit(image));
}

} // namespace vn
