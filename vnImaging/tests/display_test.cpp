#include "images.h"

#include <vnImaging/conversions.h>
#include <vnImaging/display.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace vn {
namespace {

TEST(Display, ShowsColourOrPlane0ByPosition) {
    for (const Shape s : inEveryOrder({{5, 3, 1}, {3, 5, 2}, {7, 2, 3}, {2, 2, 4}})) {
        const Image<Byte> image = mixedImage<Byte>(s);
        const QImage picture = imageToQImage(image);
        const int colour = s.channels == 3;
        EXPECT_EQ(picture.format(), colour ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
        ASSERT_EQ(picture.size(), QSize(s.width, s.height));
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                EXPECT_EQ(picture.pixel(x, y), qRgb(image.at(x, y, 0), image.at(x, y, colour),
                                                    image.at(x, y, 2 * colour)))
                    << s;

        const Image<Word> words = mixedImage<Word>(s);
        EXPECT_TRUE(imageToQImage(words) == imageToQImage(convertTo8Bit(words)));
    }
    for (const Shape s : {Shape{0, 3}, {3, 0, 3}, {3, 3, 0}})
        EXPECT_TRUE(imageToQImage(imageOf<Byte>(s)).isNull());
}

char program[] = "test", option[] = "-platform", platform[] = "offscreen";

QApplication offscreenApplication() {
#if defined(__SANITIZE_ADDRESS__)
    const __lsan::ScopedDisabler platformLeaksItsScreen;
#endif
    static int argc = 3;
    static char* argv[] = {program, option, platform, nullptr};
    return {argc, argv};
}

TEST(Preview, NeedsAWidgetApplication) {
    const char* message =
        "QApplication instance must already be running to use the imshow function.";
    EXPECT_THROW_TEXT(imshow(rowOf<Byte>({1})), Exception, message);
    int argc = 1;
    char* argv[] = {program, nullptr};
    const QCoreApplication application(argc, argv);
    EXPECT_THROW_TEXT(imshow(rowOf<Word>({1})), Exception, message);
}

TEST(Preview, IsAModalDialogFilledWithThePicture) {
    const QApplication application = offscreenApplication();
    for (const auto& [shape, expected] :
         {std::pair(Shape{100, 50, 3}, QSize(500, 500)), {{640, 520, 3}, {640, 520}}}) {
        QSize size;
        QImage shown;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                size = dialog->size();
                shown = dialog->findChild<QLabel*>()->grab().toImage();
            }
            QApplication::closeAllWindows();
        });
        // Red on the left and blue on the right.
        const int half = shape.width / 2;
        imshow(drawn<Word>(shape,
                           [&](int x, int, int c) { return c == (x < half ? 0 : 2) ? 65535 : 0; }));

        ASSERT_EQ(size, expected);
        EXPECT_GT(shown.height(), size.height() - 40);
        EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(shown.pixel(shown.rect().bottomRight()), qRgb(0, 0, 255));
        EXPECT_TRUE(QApplication::allWidgets().empty());
    }
}

} // namespace
} // namespace vn
